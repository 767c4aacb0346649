// STAND-IN online ranking screen: logs its factory's name and goes back to a new battle
// scene on a tap. The real screen replaces this file under the same name.
#pragma once

#include "StandInScreen.h"

class RankingScene : public StandInScreen {
public:
    // A new scene holding a fresh RankingScene.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static RankingScene* create();
};
