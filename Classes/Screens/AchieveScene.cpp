// STAND-IN: see AchieveScene.h.
#include "AchieveScene.h"

eng::Scene* AchieveScene::createScene() { return wrap(create()); }

AchieveScene* AchieveScene::create() { return make<AchieveScene>("AchieveScene::createScene"); }
