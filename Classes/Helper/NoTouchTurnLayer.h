// The touch blocker held while the board is rebuilt after the turns ran
// out: the same behaviour as NoTouchLayer, as a class of its own so that it
// is put up and taken down apart from the move blocker.
#pragma once

#include "scene/Layer.h"

namespace eng {
class EventListenerTouchOneByOne;
}

class NoTouchTurnLayer : public eng::Layer {
public:
    static NoTouchTurnLayer* create();
    ~NoTouchTurnLayer() override;
    bool init() override;

protected:
    NoTouchTurnLayer() = default;

    eng::EventListenerTouchOneByOne* touchListener = nullptr;
};
