// A small application of the program's own, run until the game's delegate
// takes its place: a stand-in backdrop with a Chinese title and a tile, a
// square that drifts up and down,
// jumps to each touch, and logs the touches and key releases it gets.
#pragma once

#include "platform/Application.h"

class DemoApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};
