// STAND-IN home screen: the least the start-up needs to run a first scene.
// It starts the background music as the real home screen does, shows the
// home artwork and a label (named "running") saying that it runs, and 2.0 s
// later goes on to the battle (no login request, no daily reward). The
// menus and level-flow work replaces this file with the real home screen
// under the same name.
#pragma once

#include "scene/Layer.h"

namespace eng {
class Scene;
}

class HomeScene : public eng::Layer {
public:
    // A new scene holding a fresh home screen.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static HomeScene* create();
    bool init() override;
    // The routing step, once, 2.0 s after the start: the battle scene.
    void updateOnce(float dt);

protected:
    HomeScene() = default;
};
