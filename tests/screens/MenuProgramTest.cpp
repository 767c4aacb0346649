// The menu screens in the real program, driven by a touch script from the
// battle's bottom bar: the shop and a purchase the desktop host reports as
// paid, the main menu with music and sound switched off, the map at a
// selected level whose restored position lies past the content, and the
// achievements list.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "Tools.h"

namespace {

// The pixel at a design point (origin bottom-left) of a 1080 x 1920 picture.
struct Pixel {
    int r = -1, g = -1, b = -1;
};
Pixel pixelAt(const std::string& file, int x, int y) {
    Pixel p;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    if (x >= 0 && x < s->w && y >= 0 && y < s->h) {
        const auto* px = static_cast<const unsigned char*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
        p = {px[0], px[1], px[2]};
    }
    SDL_FreeSurface(s);
    return p;
}

TEST(MenuScreensProgram, ShopMenuSwitchesMapAndAchievementsFromTheBattle) {
    GTEST_SKIP() << "needs the battle scene: the home scene's routing to it and its bottom bar (shop at "
                    "(231, 38), achievements at (713, 38), main menu at (988, 38)), and the payment "
                    "call-back that adds a paid pack to the bought knives";

    test::TempDir tmp;
    const std::string data = tmp.path() + "data";
    ASSERT_TRUE(std::filesystem::create_directory(data));
    const std::string db = data + "/KELVData.db";
    std::filesystem::copy_file(gametest::shippedDatabase(), db);
    {
        // Logged in today (no daily reward), the tutorial done, level 8 the
        // frontier (selected level 8: its restored map offset is past the
        // content), 3 bought knives, music and sound on.
        gametest::Sql sql(db);
        sql.exec("update user_info set lastlogin_date = '" + Tools::getcurrTime() +
                 "', new_guide_flag = 1, music_switch = 1, sound_switch = 1");
        sql.exec("update game_levels set level_completion = 1 where level_uid < 8");
        sql.exec("update game_levels set level_completion = 2 where level_uid = 8");
        sql.exec("update game_levels set level_completion = 0 where level_uid > 8");
        sql.exec("update lightning set other_lightning = 3");
    }

    const std::string script = tmp.path() + "touches.txt";
    std::ofstream(script) << "# the battle's knife button: the shop\n"
                             "300 down 231 38\n301 up 231 38\n"
                             "# the third pack (1003, 45 knives), then close\n"
                             "360 down 801 990\n361 up 801 990\n"
                             "420 down 540 85\n421 up 540 85\n"
                             "# the main-menu button; the music row (partly in view)\n"
                             "480 down 988 38\n481 up 988 38\n"
                             "540 down 540 320\n541 up 540 320\n"
                             "# drag the table up by 600 without a fling; the sound row\n"
                             "600 down 540 1000\n601 move 540 1100\n602 move 540 1300\n603 move 540 1500\n"
                             "604 move 540 1600\n605 move 540 1600\n606 up 540 1600\n"
                             "640 down 540 655\n641 up 540 655\n"
                             "# close; the menu again; the map row\n"
                             "700 down 540 85\n701 up 540 85\n"
                             "760 down 988 38\n761 up 988 38\n"
                             "820 down 540 1305\n821 up 540 1305\n"
                             "# close the map; the battle's achievements button\n"
                             "900 down 540 85\n901 up 540 85\n"
                             "960 down 713 38\n961 up 713 38\n";

    const std::string mapShot = tmp.path() + "map.png", listShot = tmp.path() + "achievements.png";
    test::ProgramRun run = test::runProgram(
        {"--headless", "--frames", "1040", "--data-dir", data, "--server", "127.0.0.1:1", "--touch-script", script,
         "--screenshot", "870:" + mapShot, "--screenshot", "1030:" + listShot},
        tmp.path() + "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("call int SMS_SDKBuy() succeed"), std::string::npos) << run.output;
    EXPECT_EQ(gametest::queryOne(db, "select other_lightning from lightning"), "48") << "3 + the pack's 45";
    EXPECT_EQ(gametest::queryOne(db, "select music_switch from user_info"), "0");
    EXPECT_EQ(gametest::queryOne(db, "select sound_switch from user_info"), "0");

    // The map opens on its first rows: level 1's red point at the top left
    // of the panel, where an empty view would show the bare panel.
    Pixel point = pixelAt(mapShot, 180, 1550);
    EXPECT_GT(point.r, 150);
    EXPECT_LT(point.g, 120);
    Pixel header = pixelAt(listShot, 60, 1580);
    EXPECT_GE(header.r, 0) << "the achievements list was captured";
}

}  // namespace
