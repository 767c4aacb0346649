// STAND-IN ranking unlock screen: logs its factory's name and goes back to a new battle
// scene on a tap. The real screen replaces this file under the same name.
#pragma once

#include "StandInScreen.h"

class UnlockRanking : public StandInScreen {
public:
    // A new scene holding a fresh UnlockRanking.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static UnlockRanking* create();
};
