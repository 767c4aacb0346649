#include "NoTouchTurnLayer.h"

#include <new>

#include "NoTouchLayer.h"
#include "TwoPhaseCreate.h"

NoTouchTurnLayer* NoTouchTurnLayer::create() {
    return initAutoreleased(new (std::nothrow) NoTouchTurnLayer());
}

NoTouchTurnLayer::~NoTouchTurnLayer() { overlay::unregister(touchListener); }

bool NoTouchTurnLayer::init() {
    if (!eng::Layer::init()) return false;
    touchListener = overlay::registerSwallowingListener(this);
    return true;
}
