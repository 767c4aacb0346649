// The bottom bar of the battle screen: the throwing knives (the free pool as
// knives in five slots, at most five drawn, the bought pool as a number) and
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
    // The knife slots; at most this many free knives are drawn, whatever the count.
    static constexpr int kKnifeSlots = 5;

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
