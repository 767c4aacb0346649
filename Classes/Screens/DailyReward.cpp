// STAND-IN: see DailyReward.h.
#include "DailyReward.h"

eng::Scene* DailyReward::createScene() { return wrap(create()); }

DailyReward* DailyReward::create() { return make<DailyReward>("DailyReward::createScene"); }
