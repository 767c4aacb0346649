// STAND-IN weapon-found page: logs its factory's name and goes back to a new
// battle scene on a tap. The real page replaces this file under the same
// name.
#pragma once

#include "StandInScreen.h"

class HeroWeapon : public StandInScreen {
public:
    // Null when the initialisation fails.
    static HeroWeapon* create();
    // Builds the page for hero `heroNumber` and the weapon kind found.
    void initWithUI(int heroNumber, int kind);
};
