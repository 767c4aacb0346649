// A touch blocker under a pop-up menu or a knife offer that is dismissed by
// touching it: when a touch it claimed ends, it removes its parent's child
// tagged 7 (the pop-up or offer) and then itself. Touches on the nodes
// drawn above it (the pop-up's own buttons) never reach it.
#pragma once

#include "scene/Layer.h"

namespace eng {
class EventListenerTouchOneByOne;
}

class NoTouchLightningLayer : public eng::Layer {
public:
    // The tag of the node the overlay closes.
    static constexpr int kClosedTag = 7;

    static NoTouchLightningLayer* create();
    ~NoTouchLightningLayer() override;
    bool init() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

protected:
    NoTouchLightningLayer() = default;

    eng::EventListenerTouchOneByOne* touchListener = nullptr;
};
