#include "NoTouchLightningLayer.h"

#include <new>

#include "NoTouchLayer.h"
#include "base/Ref.h"
#include "input/EventListener.h"

NoTouchLightningLayer* NoTouchLightningLayer::create() {
    auto* layer = new (std::nothrow) NoTouchLightningLayer();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

NoTouchLightningLayer::~NoTouchLightningLayer() { overlay::unregister(touchListener); }

bool NoTouchLightningLayer::init() {
    if (!eng::Layer::init()) return false;
    // The shared swallowing listener, with the overlay's own handlers.
    touchListener = overlay::registerSwallowingListener(this);
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    return true;
}

bool NoTouchLightningLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void NoTouchLightningLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void NoTouchLightningLayer::onTouchEnded(eng::Touch*, eng::Event*) {
    eng::Node* parent = getParent();
    if (!parent) return;
    // The parent may hold the last reference; keep this layer alive until
    // the dispatch that called us is over.
    retain();
    autorelease();
    if (eng::Node* closed = parent->getChildByTag(kClosedTag)) closed->removeFromParentAndCleanup(true);
    if (getParent()) removeFromParentAndCleanup(true);
}
