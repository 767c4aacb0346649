// The about page: the game's name and version, the studio's contact lines
// and a credit line, with a close button back to the battle.
#pragma once

#include "scene/Layer.h"

namespace eng {
class Scene;
}

class AboutPage : public eng::Layer {
public:
    // A new scene holding a fresh AboutPage.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static AboutPage* create();
    bool init() override;

    // Close button: back to a new battle scene.
    void closeFun(eng::Ref* sender);

protected:
    AboutPage() = default;
};
