// STAND-IN: see AboutPage.h.
#include "AboutPage.h"

eng::Scene* AboutPage::createScene() { return wrap(create()); }

AboutPage* AboutPage::create() { return make<AboutPage>("AboutPage::createScene"); }
