// STAND-IN: see MainScene.h.
#include "MainScene.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "base/Log.h"
#include "base/Ref.h"
#include "scene/Scene.h"

eng::Scene* MainScene::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = MainScene::create()) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() {
    auto* layer = new (std::nothrow) MainScene();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

bool MainScene::init() {
    if (!eng::Layer::init()) return false;
    eng::log("MainScene::init (stand-in)");
    return true;
}

int MainScene::getRandomNumber(int a, int b) {
    // lrand48 / 2^31 in single precision rounds the largest draws up to 1.0;
    // such a draw counts as the largest float below 1, so b is never returned.
    float u = static_cast<float>(lrand48()) / 2147483648.0f;
    if (u >= 1.0f) u = std::nextafter(1.0f, 0.0f);
    int value = static_cast<int>(u * static_cast<float>(b - a) + static_cast<float>(a));
    // Single precision can still round up to b on very wide ranges.
    return (a < b && value >= b) ? b - 1 : value;
}
