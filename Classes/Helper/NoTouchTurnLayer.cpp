/*
 * Blocks touches by taking the shared swallowing listener in init and handing it back in the
 * destructor, which copes with a failed init.
 */
#include "NoTouchTurnLayer.h"

#include <new>

#include "NoTouchLayer.h"
#include "base/Ref.h"

NoTouchTurnLayer* NoTouchTurnLayer::create() {
    auto* layer = new (std::nothrow) NoTouchTurnLayer();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

NoTouchTurnLayer::~NoTouchTurnLayer() { overlay::unregister(touchListener); }

bool NoTouchTurnLayer::init() {
    if (!eng::Layer::init()) return false;
    touchListener = overlay::registerSwallowingListener(this);
    return true;
}
