// The daily reward, opened by the home screen on the first start of a
// calendar day: a greeting, the note that the free knives are refilled and
// an OK button that sets the free knife pool to 5 and opens the battle.
#pragma once

#include "scene/Layer.h"

namespace eng {
class Ref;
class Scale9Sprite;
class Scene;
}  // namespace eng

class DailyReward : public eng::LayerColor {
public:
    // A new scene holding a fresh daily reward.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static DailyReward* create();
    ~DailyReward() override;
    bool init() override;

    // The OK button: free pool set to 5, two sounds, then the battle.
    void closeFun(eng::Ref* sender);

protected:
    DailyReward() = default;

    // The nine-slice panel under the title bar (initialisation only).
    eng::Scale9Sprite* panel = nullptr;
};
