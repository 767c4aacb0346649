#include "NoTouchTurnLayer.h"

#include <new>

#include "NoTouchLayer.h"

NoTouchTurnLayer* NoTouchTurnLayer::create() {
    auto* layer = new (std::nothrow) NoTouchTurnLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

NoTouchTurnLayer::~NoTouchTurnLayer() { overlay::unregister(touchListener); }

bool NoTouchTurnLayer::init() {
    if (!eng::Layer::init()) return false;
    touchListener = overlay::registerSwallowingListener(this);
    return true;
}
