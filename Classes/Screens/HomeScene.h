// STAND-IN home screen: the least the start-up needs to run a first scene.
// It starts the background music as the real home screen does, shows the
// home artwork and a label (named "running") saying that it runs, and does
// nothing else (no login request, no routing). The menus and level-flow
// work replaces this file with the real home screen under the same name.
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

protected:
    HomeScene() = default;
};
