// STAND-IN battle scene: the least the other screens need to return to the
// battle (a new scene holding a battle layer) and the game's random
// integers. The battle screen replaces this file under the same name.
#pragma once

#include "scene/Layer.h"

namespace eng {
class Scene;
}

class MainScene : public eng::Layer {
public:
    // A new scene holding a new battle scene.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static MainScene* create();
    bool init() override;

    // A uniform random integer from a to b - 1 (a when a = b), drawn with lrand48.
    static int getRandomNumber(int a, int b);

protected:
    MainScene() = default;
};
