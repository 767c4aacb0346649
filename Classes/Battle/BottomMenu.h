// The bottom bar of the battle screen: the throwing knives (the free pool as
// knives in five slots and on to their right, the bought pool as a number) and
// the buttons of the knife shop, the hero list, the achievements, sharing and
// the main menu, each of which leaves the battle for its screen. Whoever
// changes a knife count calls `initUI` to rebuild the bar.
#pragma once

#include "scene/Layer.h"

namespace eng {
class Menu;
class Ref;
}  // namespace eng

class BottomMenu : public eng::Layer {
public:
    // The button tags, which `menuClick` dispatches on.
    enum ButtonTag { KNIFE_SHOP = 1, HERO_LIST = 2, ACHIEVEMENTS = 3, SHARE = 4, MAIN_MENU = 5 };
    // The knife slots, which the first free knives cover.
    static constexpr int kKnifeSlots = 5;
    // How many free-knife places lie on a screen `screenWidth` wide (the
    // design width, 1080) when the first knife's left edge is `firstLeft`
    // from the screen's left and the knives are 3/5 of `knifeWidth` apart:
    // ceil((screenWidth - firstLeft) / spacing), 37 with the stand-in 48-wide
    // knife 21 in from the edge. Without a knife picture, the slots' count.
    static int freeKnivesOnScreen(float screenWidth, float firstLeft, float knifeWidth);

    // Null when the initialisation fails.
    static BottomMenu* create();
    ~BottomMenu() override = default;
    // Builds the bar; always true once the layer is made.
    bool init() override;
    // Builds the bar anew from the current knife counts: exactly one bar
    // remains, whatever was built before.
    void initUI();
    // The call-back of every button: replaces the running scene with the
    // screen of the sender's tag.
    void menuClick(eng::Ref* sender);

    eng::Menu* knifeMenu = nullptr;   // holds the knife button
    eng::Menu* buttonMenu = nullptr;  // holds the four screen buttons

protected:
    BottomMenu() = default;
};
