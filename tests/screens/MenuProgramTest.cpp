// The menu screens in the real program, driven by a touch script from the
// battle's bottom bar: the shop and a purchase the desktop host reports as
// paid, the main menu with music and sound switched off, the map at a
// selected level whose restored position lies past the content, and the
// achievements list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "RunProgram.h"
#include "ScreenshotPixel.h"
#include "TempDir.h"

namespace {

TEST(MenuScreensProgram, ShopMenuSwitchesMapAndAchievementsFromTheBattle) {
    test::TempDir tmp;
    const std::string data = gametest::shippedDataDir(tmp);
    ASSERT_FALSE(data.empty());
    const std::string db = data + "/KELVData.db";
    {
        // Logged in today (no daily reward), the tutorial done, level 9 the
        // frontier (the battle plays it and makes it the selected level),
        // 3 bought knives, music and sound on.
        gametest::skipTutorialAndDailyReward(db);
        gametest::Sql sql(db);
        sql.exec("update user_info set music_switch = 1, sound_switch = 1");
        sql.exec("update game_levels set level_completion = 1 where level_uid < 9");
        sql.exec("update game_levels set level_completion = 2 where level_uid = 9");
        sql.exec("update game_levels set level_completion = 0 where level_uid > 9");
        sql.exec("update lightning set other_lightning = 3");
    }

    // Design points, from the layouts. The bottom bar's buttons centre at
    // y 38: the knives at x 231, achievements 713, main menu 988. Every close
    // button: (540, 85). The shop's third buy button: (801, 990). The tables
    // of the menu and the map show y 300..1680, rows top down: the menu's
    // rows are 250 high (the map row at 1180..1430, the music row at
    // 180..430, in view above 300, and the sound row at 530..780 after a
    // drag of 600); the map's rows are 180 high, levels 5 and 7 400 (tall,
    // boss levels), so level 8 lies at 400..580 after a drag of 600 from the
    // top. The enter dialog's OK: (540, 903).
    // A drag of 600 up from (540, y) that ends at rest (no fling), at `frame`.
    auto drag = [](int frame, int y) {
        std::string lines = std::to_string(frame) + " down 540 " + std::to_string(y) + "\n";
        for (int i = 1; i <= 4; ++i)
            lines += std::to_string(frame + i) + " move 540 " + std::to_string(y + 150 * i) + "\n";
        lines += std::to_string(frame + 5) + " move 540 " + std::to_string(y + 600) + "\n";
        return lines + std::to_string(frame + 6) + " up 540 " + std::to_string(y + 600) + "\n";
    };
    using test::tapLines;
    const std::string script = tmp.path() + "touches.txt";
    std::ofstream(script) << "# the battle's knife button: the shop; the third pack (1003, 45 knives); close\n"
                          << tapLines(300, 231, 38) << tapLines(360, 801, 990) << tapLines(420, 540, 85)
                          << "# the main-menu button; the music row (partly in view); the sound row\n"
                          << tapLines(480, 988, 38) << tapLines(540, 540, 320) << drag(600, 1000) << tapLines(640, 540, 655)
                          << "# close; the menu again; the map, at its top (selected level 9, clamped)\n"
                          << tapLines(700, 540, 85) << tapLines(760, 988, 38) << tapLines(820, 540, 1305)
                          << "# level 8 and the enter dialog's OK: level 8 becomes the selected level\n"
                          << drag(880, 700) << tapLines(920, 540, 490) << tapLines(980, 540, 903)
                          << "# the map again shows the rows it stored; its close forgets them\n"
                          << tapLines(1040, 988, 38) << tapLines(1100, 540, 1305) << tapLines(1160, 540, 85)
                          << "# and the map once more: selected level 8 gives an offset past the content\n"
                          << tapLines(1220, 988, 38) << tapLines(1280, 540, 1305)
                          << "# close the map; the battle's achievements button\n"
                          << tapLines(1360, 540, 85) << tapLines(1420, 713, 38);

    const std::string mapShot = tmp.path() + "map.png", listShot = tmp.path() + "achievements.png";
    test::ProgramRun run = test::runProgram(
        {"--headless", "--frames", "1500", "--data-dir", data, "--server", "127.0.0.1:1", "--touch-script", script,
         "--screenshot", "1330:" + mapShot, "--screenshot", "1480:" + listShot},
        tmp.path() + "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_LT(run.output.find("MainScene::onStart"), run.output.find("script line 1,"))
        << "the battle is up before the first touch\n"
        << run.output;
    EXPECT_NE(run.output.find("call int SMS_SDKBuy() succeed"), std::string::npos) << run.output;
    EXPECT_EQ(gametest::queryOne(db, "select other_lightning from lightning"), "48") << "3 + the pack's 45";
    EXPECT_EQ(gametest::queryOne(db, "select music_switch from user_info"), "0");
    EXPECT_EQ(gametest::queryOne(db, "select sound_switch from user_info"), "0");
    // Entering level 8 made it the frontier and passed the old one.
    EXPECT_EQ(gametest::queryOne(db, "select level_completion from game_levels where level_uid = 8"), "2");
    EXPECT_EQ(gametest::queryOne(db, "select level_completion from game_levels where level_uid = 9"), "1");

    // The map opens on its first rows: level 1's red point at the top left
    // of the panel, where an empty view would show the bare panel.
    test::Pixel point = test::pixelAt(mapShot, 180, 1550);
    EXPECT_GT(point.r, 150);
    EXPECT_LT(point.g, 120);
    // The achievements list shows its header row (the dark brown panel) at the top.
    test::Pixel header = test::pixelAt(listShot, 120, 1570);
    EXPECT_GT(header.r - header.g, 50);
    EXPECT_LT(header.b, 20);
}

}  // namespace
