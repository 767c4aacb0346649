// The program's --screenshot option, run on the real binary, and its parsing.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <set>
#include <string>

#include "DrawFixture.h"
#include "RunProgram.h"
#include "platform/HostConfig.h"

namespace {

// Distinct colours among a grid of samples: a blank picture has one.
std::size_t distinctColours(SDL_Surface* img) {
    // The conversion fixes the byte order to red, green, blue, alpha, so the reads below hold for
    // the PNG and the JPEG alike.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    std::set<unsigned> colours;
    // One sample every 16 pixels each way: a 1080 x 1920 picture gives 68 x 120 = 8160 samples.
    for (int y = 0; y < s->h; y += 16)
        for (int x = 0; x < s->w; x += 16) {
            const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
        }
    SDL_FreeSurface(s);
    return colours.size();
}

TEST(ScreenshotProgram, HeadlessRunSavesNonBlankPicturesOfTheAskedFrames) {
    std::string dir = drawtest::tempDir();
    // The frames are asked for out of order, 30 before 5, and frame 30 is also the last of the
    // run, so its picture has to be on disk before the program exits.
    test::ProgramRun r = test::runProgram({"--headless", "--frames", "30", "--data-dir", dir + "/data",
                                           "--screenshot", "30:" + dir + "/last.png", "--screenshot",
                                           "5:" + dir + "/early.jpg"},
                                          dir + "/log.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* name : {"/last.png", "/early.jpg"}) {
        SDL_Surface* img = IMG_Load((dir + name).c_str());
        ASSERT_TRUE(img) << name;
        EXPECT_EQ(img->w, 1080);
        EXPECT_EQ(img->h, 1920);
        EXPECT_GT(distinctColours(img), 8u) << name << " looks blank";
        SDL_FreeSurface(img);
    }
}

TEST(ScreenshotProgram, OptionRepeats) {
    eng::HostConfig c;
    std::string error;
    ASSERT_TRUE(eng::parseHostArguments({"--screenshot", "3:/a.png", "--screenshot", "7:/b.jpg"}, c, error)) << error;
    // Each repeat adds an entry, in command-line order, and does not replace the one before. The
    // value splits at the colon: "3:/a.png" gives frame 3 and path "/a.png".
    ASSERT_EQ(c.screenshots.size(), 2u);
    EXPECT_EQ(c.screenshots[0], std::make_pair(3LL, std::string("/a.png")));
    EXPECT_EQ(c.screenshots[1], std::make_pair(7LL, std::string("/b.jpg")));
}

}  // namespace
