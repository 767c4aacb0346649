// Shared fixture of the engine core tests: a clean director before and
// after every test, a scene running, and frame stepping with a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { eng::Director::getInstance()->reset(); }

    // Steps `n` frames of `dt` seconds each.
    static void step(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(dt);
    }
    static eng::EventDispatcher* input() { return eng::Director::getInstance()->getEventDispatcher(); }
    static void tap(const eng::Vec2& p) {
        input()->dispatchTouchBegan(p);
        input()->dispatchTouchEnded(p);
    }

    eng::Scene* scene = nullptr;
};

// Writes a solid RGBA PNG of the given size into a temporary directory and
// returns its absolute path.
std::string writePng(const std::string& name, int w, int h, unsigned char r = 200, unsigned char g = 100,
                     unsigned char b = 50);

}  // namespace enginetest
