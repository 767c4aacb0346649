// STAND-IN: see HomeScene.h.
#include "HomeScene.h"

#include <new>

#include "Audio.h"
#include "MainScene.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

eng::Scene* HomeScene::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = HomeScene::create()) scene->addChild(layer);
    return scene;
}

HomeScene* HomeScene::create() {
    auto* layer = new (std::nothrow) HomeScene();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

bool HomeScene::init() {
    if (!eng::Layer::init()) return false;
    eng::log("HomeScene::init");
    Audio::getInstance()->playBGM();

    auto* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    auto* background = eng::Sprite::create("public/homeShow.png");
    background->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(background);

    auto* running = eng::Label::createWithSystemFont("Torvane: the home screen is running", "Arial", 48);
    running->setName("running");
    running->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 4);
    addChild(running);
    scheduleOnce(&HomeScene::updateOnce, 2.0f);
    return true;
}

void HomeScene::updateOnce(float) {
    eng::log("MainScene::onStart");
    eng::Director::getInstance()->replaceScene(MainScene::createScene());
}
