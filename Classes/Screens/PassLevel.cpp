// STAND-IN: see PassLevel.h.
#include "PassLevel.h"

eng::Scene* PassLevel::createScene() { return wrap(create()); }

PassLevel* PassLevel::create() { return make<PassLevel>("PassLevel::createScene"); }
