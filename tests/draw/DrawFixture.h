// Shared fixture of the drawing tests: a clean director with a running scene
// and a headless 1080 x 1920 software renderer, frame stepping with a manual
// clock, and pixel reads in design coordinates (origin bottom-left).
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine.h"

namespace drawtest {

struct Rgba {
    int r, g, b, a;
};

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps `n` frames of `dt` seconds (each one draws).
    void step(int n = 1, float dt = 1.0f / 60);
    // Draws the running scene once without advancing time.
    void draw();
    // The pixel at a design point of the last frame drawn.
    Rgba pixel(float x, float y) const;

    static eng::EventDispatcher* input() { return eng::Director::getInstance()->getEventDispatcher(); }

    eng::Scene* scene = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer;
};

// A texture of one colour made in memory.
eng::Texture2D* solidTexture(int w, int h, eng::Color4B color);
// A texture whose pixel (x, y), counted from the top left, is colourAt(x, y).
eng::Texture2D* paintedTexture(int w, int h, const std::function<eng::Color4B(int x, int y)>& colourAt);
// A texture whose left half is `left` and right half `right`.
eng::Texture2D* splitTexture(int w, int h, eng::Color4B left, eng::Color4B right);
// A fresh empty directory, removed with the others when the test program ends.
std::string tempDir();

// Channel-wise comparison with a tolerance.
::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 8);

}  // namespace drawtest
