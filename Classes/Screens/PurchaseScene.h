// STAND-IN knife shop: logs its factory's name and goes back to a new battle
// scene on a tap. The real screen replaces this file under the same name.
#pragma once

#include "StandInScreen.h"

class PurchaseScene : public StandInScreen {
public:
    // A new scene holding a fresh PurchaseScene.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static PurchaseScene* create();
};
