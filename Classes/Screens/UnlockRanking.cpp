// STAND-IN: see UnlockRanking.h.
#include "UnlockRanking.h"

eng::Scene* UnlockRanking::createScene() { return wrap(create()); }

UnlockRanking* UnlockRanking::create() { return make<UnlockRanking>("UnlockRanking::createScene"); }
