// The program reaches the battle from the home screen, shows it in a
// screenshot, and a key released in the battle saves and stops it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// The mean colour of a rectangle of a picture (x, y from the top left).
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean meanColour(SDL_Surface* s, int x0, int y0, int w, int h) {
    Mean m;
    const auto* px = static_cast<const Uint8*>(s->pixels);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Uint8* p = px + y * s->pitch + x * 4;
            m.r += p[0], m.g += p[1], m.b += p[2];
        }
    double n = double(w) * h;
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}

}  // namespace

TEST(BattleProgram, HomeLeadsToTheBattleWhichShowsAndSavesOnAKeyRelease) {
    test::TempDir tmp;
    std::string dir = tmp.path() + "data";
    ASSERT_TRUE(fs::create_directory(dir));
    std::string db = dir + "/KELVData.db";
    std::string shot = tmp.path() + "battle.png";
    // The first start of the day shows the daily reward: its OK button leads
    // to the battle. Later starts that day go straight to the battle.
    std::string firstScript = tmp.path() + "first.txt";
    std::ofstream(firstScript) << "150 down 540 85\n151 up 540 85\n230 key back\n";
    std::string script = tmp.path() + "keys.txt";
    std::ofstream(script) << "170 key back\n";
    std::string out = tmp.path() + "out.txt";
    std::string log = tmp.path() + "log.txt";

    // A fresh data directory: the tutorial battle.
    test::ProgramRun first = test::runProgram({"--headless", "--data-dir", dir, "--frames", "2000", "--server",
                                               "127.0.0.1:1", "--log", log, "--touch-script", firstScript,
                                               "--screenshot", "220:" + shot},
                                              out);
    std::string text = test::readFile(log);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(text.find("call int exit() succeed"), std::string::npos) << text;
    EXPECT_EQ(gametest::queryOne(db, "select fixed_lightning from lightning"), "5") << "the daily reward's OK";
    EXPECT_NE(text.find("stopped after 231 frames"), std::string::npos) << "well before the frame limit";
    EXPECT_EQ(gametest::queryOne(db, "select now_level_score from user_info"), "3");
    // The key release and the exit both save: two boards of 56 cells.
    EXPECT_EQ(test::occurrences(text, "update cards_matrix"), 112u);

    // The picture: the boss, the board of tiles, both bars and the seats.
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* raw = IMG_Load(shot.c_str());
    ASSERT_NE(raw, nullptr) << text;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(s->w, 1080);
    ASSERT_EQ(s->h, 1920);
    // Tiles, sampled low in the cell away from the tutorial pointer: the
    // cell (c, r) has its top left at (20 + 130c, 1220 - 130r) from the top.
    auto tile = [s](int c, int r) { return meanColour(s, 20 + 130 * c + 95, 1220 - 130 * r + 95, 20, 20); };
    Mean sword = tile(4, 0), fish = tile(0, 6), crane = tile(1, 0), horse = tile(0, 0);
    EXPECT_GT(sword.r, sword.g + 60) << "a red sword";
    EXPECT_GT(fish.b, fish.r + 60) << "a blue fish";
    EXPECT_GT(crane.g, crane.r + 60) << "a green crane";
    EXPECT_GT(horse.r, horse.b + 60) << "an orange horse";
    Mean face = meanColour(s, 700, 110, 20, 20);  // the tutorial boss, swayed to the left
    EXPECT_GT(face.r, 180);
    Mean badge = meanColour(s, 100, 90, 20, 20);  // the top bar's purple level badge
    EXPECT_GT(badge.b, badge.g + 40);
    Mean grade = meanColour(s, 67, 1638, 20, 20);  // seat 1's red grade badge
    EXPECT_GT(grade.r, grade.g + 60);
    Mean knives = meanColour(s, 340, 1882, 20, 20);  // the bottom bar's knife button
    EXPECT_GT(knives.b, knives.r + 10);
    SDL_FreeSurface(s);
    IMG_Quit();

    // After the tutorial: a random board that the key release saves with
    // the top bar's numbers and the saved-board flag.
    gametest::Sql(db).exec("update user_info set new_guide_flag = 1");
    test::ProgramRun second = test::runProgram({"--headless", "--data-dir", dir, "--frames", "2000", "--server",
                                                "127.0.0.1:1", "--log", log, "--touch-script", script},
                                               out);
    text = test::readFile(log);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(text.find("MainScene::onStart"), std::string::npos) << text;
    EXPECT_NE(text.find("stopped after 171 frames"), std::string::npos) << text;
    EXPECT_EQ(gametest::queryOne(db, "select read_cards_matrix from user_info"), "1");
    EXPECT_EQ(gametest::queryOne(db, "select now_level_score from user_info"), "30");
    EXPECT_EQ(gametest::queryOne(db, "select now_level_turn from user_info"), "20");
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from cards_matrix where card_number = 1"), "56");
    const std::string board = "select group_concat(card_type, '') from cards_matrix";
    EXPECT_NE(gametest::queryOne(db, board), gametest::queryOne(gametest::shippedDatabase(), board))
        << "a new board, not the shipped placeholder";
}

// The first key release saves and asks the host to exit; the host ends the
// program after that frame, and the releases it still delivers do nothing.
TEST(BattleProgram, ABurstOfBackKeysSavesOnce) {
    test::TempDir tmp;
    const std::string dir = gametest::shippedDataDir(tmp);
    ASSERT_FALSE(dir.empty());
    gametest::skipTutorialAndDailyReward(dir + "/KELVData.db");
    std::string keys;
    for (int i = 0; i < 50; ++i) keys += "170 key back\n";
    const std::string script = tmp.path() + "keys.txt", log = tmp.path() + "log.txt";
    std::ofstream(script) << keys;
    test::ProgramRun r = test::runProgram({"--headless", "--data-dir", dir, "--frames", "2000", "--server",
                                           "127.0.0.1:1", "--log", log, "--touch-script", script},
                                          tmp.path() + "out.txt");
    const std::string text = test::readFile(log);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(text.find("stopped after 171 frames"), std::string::npos) << text;
    EXPECT_EQ(test::occurrences(text, "script line 50, frame 170: key"), 1u) << "all 50 delivered";
    EXPECT_EQ(test::occurrences(text, "call int exit() succeed"), 1u);
    // The key release's board and the exit's: two boards of 56 cells.
    EXPECT_EQ(test::occurrences(text, "update cards_matrix"), 112u);
}
