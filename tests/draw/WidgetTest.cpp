// Nine-slice sprites and progress timers on pixels.
#include "DrawFixture.h"

using namespace eng;
using drawtest::near;
using drawtest::Rgba;

namespace {

// Draws nine-slice sprites and progress timers and samples single pixels just inside and just
// outside the edges that their geometry predicts. A test puts its node in the fixture's scene,
// calls draw() and reads the result with pixel(), where y grows upwards; after a property changes,
// it has to draw again before sampling. The last test checks no pixels: it advances actions with
// step() and reads the timer's percentage.
class WidgetTest : public drawtest::DrawTest {};

// 30 x 30: a 10-pixel red border around a green centre.
Texture2D* framedTexture() {
    // In this format the bytes lie in memory as red, green, blue, alpha on any machine, which the
    // writes through p rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            auto* p = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
            bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
            p[0] = centre ? 0 : 255, p[1] = centre ? 255 : 0, p[2] = 0, p[3] = 255;
        }
    return Texture2D::createWithSurface(s, "framed");
}

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

TEST_F(WidgetTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // The last rectangle is the part that stretches: 10 to 20 each way, leaving 10 pixels of
    // border on every side. The zero rectangle before it leaves the natural size at the whole 30 x
    // 30 texture.
    auto* s9 = Scale9Sprite::createWithTexture(framedTexture(), Rect::zero(), Rect(10, 10, 10, 10));
    EXPECT_EQ(s9->getContentSize(), Size(30, 30));
    // The sprite will cover x 100 to 400 and y 100 to 300, with green from (110, 110) to (390,
    // 290). Plain scaling would make the left border 100 wide, and the sample at (115, 115) would
    // be red.
    s9->setContentSize(Size(300, 200));
    s9->setAnchorPoint(Vec2(0, 0));
    s9->setPosition(100, 100);
    scene->addChild(s9);
    draw();
    EXPECT_TRUE(near(pixel(105, 105), kRed));
    EXPECT_TRUE(near(pixel(250, 105), kRed));  // bottom edge, stretched along
    EXPECT_TRUE(near(pixel(105, 200), kRed));  // left edge
    EXPECT_TRUE(near(pixel(395, 295), kRed));  // top-right corner
    EXPECT_TRUE(near(pixel(115, 115), kGreen));  // corners stay 10 wide
    EXPECT_TRUE(near(pixel(250, 200), kGreen));
    EXPECT_TRUE(near(pixel(385, 285), kGreen));
    EXPECT_TRUE(near(pixel(405, 200), kBlack));

    // Smaller than its corners: they shrink, nothing spills out.
    s9->setContentSize(Size(10, 10));
    draw();
    EXPECT_TRUE(near(pixel(105, 105), kRed));
    // The sprite now ends at 110 both ways, although two corners side by side would need 20 units.
    EXPECT_TRUE(near(pixel(112, 105), kBlack));
    EXPECT_TRUE(near(pixel(105, 112), kBlack));

    // The default insets are the middle third.
    auto* plain = Scale9Sprite::createWithTexture(framedTexture());
    EXPECT_EQ(plain->getCapInsets(), Rect(10, 10, 10, 10));
}

TEST_F(WidgetTest, RadialTimerAtAQuarterShowsTheTopRightQuadrant) {
    auto* timer = ProgressTimer::create(Sprite::createWithTexture(drawtest::solidTexture(200, 200, Color4B(255, 255, 255, 255))));
    EXPECT_EQ(timer->getContentSize(), Size(200, 200));
    timer->setPosition(540, 960);
    // A quarter is a 90 degree sweep clockwise from 12 o'clock. The samples at (90, 10) and (10,
    // 90) from the centre lie near the two edges of that sector, at about 84 and 6 degrees.
    timer->setPercentage(25);
    scene->addChild(timer);
    draw();
    EXPECT_TRUE(near(pixel(540 + 50, 960 + 50), kWhite));
    EXPECT_TRUE(near(pixel(540 + 90, 960 + 10), kWhite));
    EXPECT_TRUE(near(pixel(540 + 10, 960 + 90), kWhite));
    EXPECT_TRUE(near(pixel(540 - 50, 960 + 50), kBlack));
    EXPECT_TRUE(near(pixel(540 + 50, 960 - 50), kBlack));
    EXPECT_TRUE(near(pixel(540 - 50, 960 - 50), kBlack));

    // Reversed: the top-left quadrant instead.
    timer->setReverseDirection(true);
    draw();
    EXPECT_TRUE(near(pixel(540 - 50, 960 + 50), kWhite));
    EXPECT_TRUE(near(pixel(540 + 50, 960 + 50), kBlack));

    // 60 %: past 6 o'clock, the lower-left quadrant is partly covered.
    timer->setReverseDirection(false);
    // 60 % sweeps 216 degrees. The point (-20, -90) from the centre lies at about 193 degrees and
    // is covered; (-90, -20) lies at about 257 and is not.
    timer->setPercentage(60);
    draw();
    EXPECT_TRUE(near(pixel(540 + 50, 960 - 50), kWhite));
    EXPECT_TRUE(near(pixel(540 - 20, 960 - 90), kWhite));
    EXPECT_TRUE(near(pixel(540 - 90, 960 - 20), kBlack));
    EXPECT_TRUE(near(pixel(540 - 50, 960 + 50), kBlack));

    timer->setPercentage(0);
    draw();
    EXPECT_TRUE(near(pixel(540 + 50, 960 + 50), kBlack));
    timer->setPercentage(150);  // clamped
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
}

TEST_F(WidgetTest, BarTimerFillsFromItsMidpointAlongItsChangeRate) {
    auto* timer =
        ProgressTimer::create(Sprite::createWithTexture(drawtest::splitTexture(200, 40, Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255))));
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(Vec2(0, 0));
    // Only the width follows the percentage; with 0 for y the bar keeps its full height.
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setAnchorPoint(Vec2(0, 0));
    timer->setPosition(100, 100);
    // 75 % of 200 is 150, so the bar covers x 100 to 250. The picture turns from red to green at
    // 200, where it would with the bar full.
    timer->setPercentage(75);
    scene->addChild(timer);
    draw();
    EXPECT_TRUE(near(pixel(105, 120), kRed));
    EXPECT_TRUE(near(pixel(245, 120), kGreen));  // the picture is not squeezed: its own right half
    EXPECT_TRUE(near(pixel(255, 120), kBlack));
    EXPECT_TRUE(near(pixel(105, 138), kRed));    // full height

    // From the right end instead.
    timer->setMidpoint(Vec2(1, 0));
    draw();
    EXPECT_TRUE(near(pixel(145, 120), kBlack));
    EXPECT_TRUE(near(pixel(155, 120), kRed));
    EXPECT_TRUE(near(pixel(295, 120), kGreen));
}

TEST_F(WidgetTest, ProgressActionsDriveTheTimer) {
    auto* timer = ProgressTimer::create(Sprite::createWithTexture(drawtest::solidTexture(10, 10, Color4B(255, 255, 255, 255))));
    scene->addChild(timer);
    timer->runAction(ProgressFromTo::create(1.0f, 20, 100));
    step(1, 0);  // the action starts
    // Halfway through: 20 + 80 * 0.5 = 60.
    step(1, 0.5f);
    EXPECT_NEAR(timer->getPercentage(), 60, 1);
    // This brings the total to 1.1 seconds, past the action's length, and the value must stop at
    // exactly 100.
    step(1, 0.6f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    // Only the target is given, so the action starts from the current 100, and halfway to 50 is
    // 75.
    timer->runAction(ProgressTo::create(1.0f, 50));
    step(1, 0);
    step(1, 0.5f);
    EXPECT_NEAR(timer->getPercentage(), 75, 1);
}

}  // namespace
