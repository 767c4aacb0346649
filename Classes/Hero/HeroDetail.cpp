// STAND-IN: see HeroDetail.h.
#include "HeroDetail.h"

#include "base/Log.h"

HeroDetail* HeroDetail::create() { return make<HeroDetail>("HeroDetail::create"); }

void HeroDetail::initWithUI(int heroNumber, std::string costText, int mode) {
    eng::log("HeroDetail::initWithUI %d %s %d", heroNumber, costText.c_str(), mode);
}
