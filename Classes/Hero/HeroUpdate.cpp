// STAND-IN: see HeroUpdate.h.
#include "HeroUpdate.h"

#include "base/Log.h"

HeroUpdate* HeroUpdate::create() { return make<HeroUpdate>("HeroUpdate::create"); }

void HeroUpdate::initUI(int heroNumber, int gradeBefore, int gradeAfter) {
    eng::log("HeroUpdate::initUI %d %d %d", heroNumber, gradeBefore, gradeAfter);
}
