// STAND-IN: see BottomMenu.h.
#include "BottomMenu.h"

#include <new>

#include "base/Ref.h"

BottomMenu* BottomMenu::create() {
    auto* bar = new (std::nothrow) BottomMenu();
    return eng::autoreleaseIfInitialized(bar, bar && bar->init());
}

bool BottomMenu::init() {
    if (!eng::Layer::init()) return false;
    initUI();
    return true;
}

void BottomMenu::initUI() { removeAllChildrenWithCleanup(true); }
