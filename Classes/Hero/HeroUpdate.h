// STAND-IN hero level-up page: logs its factory's name and goes back to a
// new battle scene on a tap. The real page replaces this file under the
// same name.
#pragma once

#include "StandInScreen.h"

class HeroUpdate : public StandInScreen {
public:
    // Null when the initialisation fails.
    static HeroUpdate* create();
    // Fills the page of hero `heroNumber` whose grade went from gradeBefore to gradeAfter.
    void initUI(int heroNumber, int gradeBefore, int gradeAfter);
};
