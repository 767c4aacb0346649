// STAND-IN support for the screens that are not built yet. A stand-in
// screen is a full-window layer that logs the name of the factory that made
// it and goes back to a new battle scene when it is tapped, so every route
// of the game leads somewhere while the real screens are written. Each real
// screen replaces its stand-in under the same name; this file goes with the
// last of them.
#pragma once

#include <new>

#include "base/Ref.h"
#include "scene/Layer.h"

namespace eng {
class Scene;
}

class StandInScreen : public eng::LayerColor {
public:
    // Logs `name` and starts taking touches. False when the layer cannot be made.
    bool initStandIn(const char* name);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    // Replaces the running scene with a new battle scene.
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // A new scene holding `layer` (null layers are left out).
    static eng::Scene* wrap(eng::Layer* layer);

    // The factory of a stand-in of type T: allocate, log `name`, autorelease;
    // null when the initialisation fails.
    template <typename T>
    static T* make(const char* name) {
        auto* layer = new (std::nothrow) T();
        return eng::autoreleaseIfInitialized(layer, layer && layer->initStandIn(name));
    }

protected:
    StandInScreen() = default;
};
