// The ranking unlock screen, shown when the player continues after winning
// level 12: a congratulation that the online ranking is open, and an OK
// button that goes straight to the ranking (which then closes to the battle).
#pragma once

#include "scene/Layer.h"

namespace eng {
class Ref;
class Scale9Sprite;
class Scene;
}  // namespace eng

class UnlockRanking : public eng::LayerColor {
public:
    // A new scene holding a fresh ranking unlock screen.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static UnlockRanking* create();
    ~UnlockRanking() override;
    bool init() override;

    // The OK button: two sounds, ranking return flag 1, the ranking screen.
    void closeFun(eng::Ref* sender);

protected:
    UnlockRanking() = default;

    // The nine-slice panel under the title bar.
    eng::Scale9Sprite* panel = nullptr;
};
