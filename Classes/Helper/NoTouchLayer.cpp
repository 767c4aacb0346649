/*
 * Blocks touches by registering a listener that claims and swallows them for an owner node; the
 * layer registers it in init and gives it back in its destructor.
 */
#include "NoTouchLayer.h"

#include <new>

#include "base/Ref.h"
#include "director/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"

namespace overlay {

eng::EventListenerTouchOneByOne* registerSwallowingListener(eng::Node* owner) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // This reference belongs to the owner, so its pointer stays valid until unregister releases
    // it.
    listener->retain();
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->setSwallowTouches(true);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    return listener;
}

void unregister(eng::EventListenerTouchOneByOne*& listener) {
    // Null when init failed before registering, so the destructor can call this either way.
    if (!listener) return;
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener->release();
    listener = nullptr;
}

}  // namespace overlay

NoTouchLayer* NoTouchLayer::create() {
    auto* layer = new (std::nothrow) NoTouchLayer();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

NoTouchLayer::~NoTouchLayer() { overlay::unregister(touchListener); }

bool NoTouchLayer::init() {
    if (!eng::Layer::init()) return false;
    touchListener = overlay::registerSwallowingListener(this);
    return true;
}
