// STAND-IN: see HeroWeapon.h.
#include "HeroWeapon.h"

#include "base/Log.h"

HeroWeapon* HeroWeapon::create() { return make<HeroWeapon>("HeroWeapon::create"); }

void HeroWeapon::initWithUI(int heroNumber, int kind) { eng::log("HeroWeapon::initWithUI %d %d", heroNumber, kind); }
