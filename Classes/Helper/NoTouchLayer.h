// Full-screen overlay that claims and swallows every touch reaching it, so
// nothing drawn below it reacts while nodes drawn above it keep working.
// The battle scene puts it up during moves, falls and other animations.
#pragma once

#include "scene/Layer.h"

namespace eng {
class EventListenerTouchOneByOne;
}

namespace overlay {

// A swallowing one-by-one listener whose touch-began handler claims every
// touch, registered at the scene-graph priority of `owner`; an overlay with
// handlers of its own sets them on the returned listener. The listener is
// returned retained; the owner releases it with `unregister`.
eng::EventListenerTouchOneByOne* registerSwallowingListener(eng::Node* owner);
// Removes the listener from the dispatcher and drops the owner's reference.
void unregister(eng::EventListenerTouchOneByOne*& listener);

}  // namespace overlay

class NoTouchLayer : public eng::Layer {
public:
    static NoTouchLayer* create();
    ~NoTouchLayer() override;
    bool init() override;

protected:
    NoTouchLayer() = default;

    eng::EventListenerTouchOneByOne* touchListener = nullptr;
};
