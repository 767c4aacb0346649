// STAND-IN: see MainMenu.h.
#include "MainMenu.h"

eng::Scene* MainMenu::createScene() { return wrap(create()); }

MainMenu* MainMenu::create() { return make<MainMenu>("MainMenu::createScene"); }
