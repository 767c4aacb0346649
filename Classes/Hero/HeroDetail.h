// STAND-IN hero detail page: logs its factory's name and goes back to a new
// battle scene on a tap. The real page replaces this file under the same
// name.
#pragma once

#include <string>

#include "StandInScreen.h"

// The modes of the detail page.
enum HeroDetailMode { DETAIL_LIST = 1, DETAIL_NEW_HERO = 2, DETAIL_IN_WAR = 3 };

class HeroDetail : public StandInScreen {
public:
    // Null when the initialisation fails.
    static HeroDetail* create();
    // Builds the page of hero `heroNumber` in `mode`; costText is the price
    // shown in mode 1.
    void initWithUI(int heroNumber, std::string costText, int mode);
};
