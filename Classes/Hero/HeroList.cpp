// STAND-IN: see HeroList.h.
#include "HeroList.h"

eng::Scene* HeroList::createScene() { return wrap(create()); }

HeroList* HeroList::create() { return make<HeroList>("HeroList::createScene"); }
