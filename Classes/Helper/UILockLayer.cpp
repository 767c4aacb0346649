/*
 * Builds the overlay's picture and touch handling: init centres an endlessly turning sprite and
 * registers the listener, which the destructor passes back to overlay.
 */
#include "UILockLayer.h"

#include <new>

#include "NoTouchLayer.h"
#include "actions/Actions.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "scene/Sprite.h"

UILockLayer* UILockLayer::create() {
    auto* layer = new (std::nothrow) UILockLayer();
    // The allocation may yield null; the short-circuit then skips init.
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

// touchListener stays null until init's last step, so a layer destroyed before that passes null
// here.
UILockLayer::~UILockLayer() { overlay::unregister(touchListener); }

bool UILockLayer::init() {
    if (!eng::Layer::init()) return false;

    auto* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    auto* spinner = eng::Sprite::create("public/common_screenLock_rotate.png");
    addChild(spinner);
    spinner->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    spinner->setScale(2.0f);
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360.0f)));

    touchListener = overlay::registerSwallowingListener(this);
    return true;
}
