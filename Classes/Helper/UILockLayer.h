// The touch blocker shown while a network request runs: swallows every
// touch below it and shows a lock picture turning once a second at the
// centre of the visible area.
#pragma once

#include "scene/Layer.h"

namespace eng {
class EventListenerTouchOneByOne;
}

class UILockLayer : public eng::Layer {
public:
    static UILockLayer* create();
    ~UILockLayer() override;
    bool init() override;

protected:
    UILockLayer() = default;

    eng::EventListenerTouchOneByOne* touchListener = nullptr;
};
