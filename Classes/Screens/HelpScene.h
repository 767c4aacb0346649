// STAND-IN paged help layer: logs its factory's name and goes back to a new
// battle scene on a tap. The real help pages replace this file under the
// same name.
#pragma once

#include "StandInScreen.h"

class HelpScene : public StandInScreen {
public:
    // Null when the initialisation fails.
    static HelpScene* create();
    // Fills the pages of `mode`.
    void initWithUI(int mode);
};
