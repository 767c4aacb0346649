// STAND-IN: see StandInScreen.h.
#include "StandInScreen.h"

#include "MainScene.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Scene.h"

bool StandInScreen::initStandIn(const char* name) {
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), eng::Director::getInstance()->getWinSize().width,
                                        eng::Director::getInstance()->getWinSize().height))
        return false;
    eng::log("%s", name);
    // Touches are switched on only after the layer exists; a failed initialisation returns earlier
    // and logs no name.
    setTouchEnabled(true);
    return true;
}

// Claiming the touch is what makes its end arrive at onTouchEnded, where the screen is left; with
// false a tap would do nothing.
bool StandInScreen::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void StandInScreen::onTouchEnded(eng::Touch*, eng::Event*) {
    eng::Director::getInstance()->replaceScene(MainScene::createScene());
}

eng::Scene* StandInScreen::wrap(eng::Layer* layer) {
    auto* scene = eng::Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}
