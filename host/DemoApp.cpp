/*
 * Builds one scene with a single full-size layer and starts the director on it; from then on the
 * layer reacts to input by itself. The host asks for the context attributes first, then calls the
 * start-up handler, which sets the design resolution before the layer places its children in 1080
 * x 1920 coordinates. Touches move the square that init created, while the background and
 * foreground handlers stop and restart the director's animation.
 */
#include "DemoApp.h"

#include "actions/Actions.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "draw/Label.h"
#include "scene/Sprite.h"
#include "input/Touch.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

namespace {

class DemoLayer : public eng::LayerColor {
public:
    // Construction and init are separate so that a failed init can be reported: the half-built
    // layer is deleted and the caller gets null. Only a layer that passed init is handed to
    // autorelease.
    static DemoLayer* create() {
        auto* layer = new DemoLayer();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    bool init() override {
        if (!initWithColor(eng::Color4B(32, 48, 72, 255), 1080, 1920)) return false;
        auto* backdrop = eng::Sprite::create("public/background.png");
        backdrop->setPosition(540, 960);
        addChild(backdrop);
        auto* title = eng::Label::createWithSystemFont("托凡 · 演示", "黑体", 90);
        title->enableOutline(eng::Color4B(0, 0, 0, 255));
        title->setPosition(540, 1700);
        addChild(title);
        auto* tile = eng::Sprite::create("sword_piece.png");
        tile->setPosition(540, 1300);
        addChild(tile);
        _square = eng::LayerColor::create(eng::Color4B(230, 180, 60, 255), 160, 160);
        _square->setPosition(460, 880);
        addChild(_square);
        // The two moves cancel out, 200 up and then 200 down in a second each, so repeating them
        // adds no lasting shift.
        auto* drift = eng::Sequence::create(eng::MoveBy::create(1.0f, eng::Vec2(0, 200)),
                                            eng::MoveBy::create(1.0f, eng::Vec2(0, -200)));
        _square->runAction(eng::RepeatForever::create(drift));
        setTouchEnabled(true);
        setKeyboardEnabled(true);
        return true;
    }

    bool onTouchBegan(eng::Touch* touch, eng::Event*) override {
        eng::Vec2 p = touch->getLocation();
        eng::log("demo: touch began at (%.1f, %.1f)", p.x, p.y);
        // 80 is half the square's side of 160: a touch at (540, 960) gives (460, 880), the
        // position set in init.
        _square->setPosition(p.x - 80, p.y - 80);
        return true;
    }
    void onTouchMoved(eng::Touch* touch, eng::Event*) override {
        eng::Vec2 p = touch->getLocation();
        _square->setPosition(p.x - 80, p.y - 80);
    }
    void onTouchEnded(eng::Touch* touch, eng::Event*) override {
        eng::Vec2 p = touch->getLocation();
        eng::log("demo: touch ended at (%.1f, %.1f)", p.x, p.y);
    }
    void onKeyReleased(eng::KeyCode key, eng::Event*) override {
        eng::log("demo: key %d released", static_cast<int>(key));
    }

private:
    // Set in init and used unchecked by the touch handlers, which therefore need an init that ran
    // to its end.
    eng::LayerColor* _square = nullptr;
};

}  // namespace

void DemoApp::initGLContextAttrs() { setGLContextAttrs(eng::GLContextAttrs()); }

bool DemoApp::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    if (auto* view = director->getOpenGLView())
        view->setDesignResolutionSize(1080, 1920, eng::ResolutionPolicy::FIXED_HEIGHT);
    setAnimationInterval(1.0 / 60);
    auto* scene = eng::Scene::create();
    scene->addChild(DemoLayer::create());
    director->runWithScene(scene);
    eng::log("demo: started");
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::log("demo: background");
}

void DemoApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::log("demo: foreground");
}
