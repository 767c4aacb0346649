// STAND-IN bottom bar of the battle screen: an empty layer whose initUI
// the knife-count changes call to rebuild the bar. The battle screen
// replaces this file under the same name.
#pragma once

#include "scene/Layer.h"

class BottomMenu : public eng::Layer {
public:
    // Null when the initialisation fails.
    static BottomMenu* create();
    bool init() override;
    // Rebuilds the bar from the current knife counts.
    void initUI();

protected:
    BottomMenu() = default;
};
