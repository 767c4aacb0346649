// Playing through the real program: touch scripts on prepared databases
// (logged in today, so the home screen leads straight to the battle; the
// tutorial done; a crafted board to resume), checked in the database after
// the background save of the last frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "LogOrder.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace {

// The scene point of the centre of cell (column, row) of the board, as a
// touch script writes it.
std::string cell(int column, int row) { return std::to_string(85 + 130 * column) + " " + std::to_string(635 + 130 * row); }

std::string tapAt(int frame, const std::string& at) {
    return std::to_string(frame) + " down " + at + "\n" + std::to_string(frame + 1) + " up " + at + "\n";
}

// A data directory holding a copy of the shipped database.
class PreparedData {
public:
    PreparedData() { gametest::shippedDataDir(tmp); }
    std::string dir() const { return tmp.path() + "data"; }
    std::string db() const { return dir() + "/KELVData.db"; }
    void exec(const std::string& sql) { gametest::Sql(db()).exec(sql); }
    // Level 1 after the tutorial, logged in today, health 30 and 20 turns,
    // resuming a checkerboard of cranes and horses, every number 1; then
    // the edits of `cells`.
    void resumeBoard(const std::string& cells) {
        gametest::skipTutorialAndDailyReward(db());
        exec("update user_info set read_cards_matrix = 1, now_level_score = 30, now_level_turn = 20");
        exec("update cards_matrix set card_type = 2 + ((card_column + card_row) % 2) * 2, card_number = 1, "
             "card_box_type = 0");
        exec(cells);
    }
    std::string value(const std::string& sql) const { return gametest::queryOne(db(), sql); }
    std::string board() const { return value("select group_concat(card_type || ':' || card_number, ',') from "
                                             "(select * from cards_matrix order by card_column, card_row)"); }

    // Runs the program headless for `frames` frames with the touch script.
    test::ProgramRun run(const std::string& script, int frames, const std::string& extra = "") {
        const std::string scriptFile = tmp.path() + "script.txt";
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args{"--headless", "--data-dir", dir(), "--frames", std::to_string(frames),
                                      "--log", log(), "--touch-script", scriptFile};
        if (!extra.empty()) {
            args.push_back("--screenshot");
            args.push_back(extra);
        }
        return test::runProgram(args, tmp.path() + "out.txt");
    }
    std::string log() const { return tmp.path() + "log.txt"; }
    std::string logText() const { return test::readFile(log()); }
    const std::string& path() const { return tmp.path(); }

private:
    test::TempDir tmp;
};

// The three swords of row 0, columns 0 to 2, numbered `n`.
std::string swordsInRowZero(int n) {
    return "update cards_matrix set card_type = 1, card_number = " + std::to_string(n) +
           " where card_row = 0 and card_column < 3";
}

}  // namespace

TEST(PlayProgram, SwordTapLowersTheHealthAndUsesATurn) {
    PreparedData data;
    data.resumeBoard(swordsInRowZero(5));
    test::ProgramRun run = data.run(tapAt(200, cell(0, 0)), 400);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(data.value("select now_level_score || ',' || now_level_turn from user_info"), "15,19")
        << data.logText();
    EXPECT_EQ(data.value("select higher_score from user_info"), "15") << "the swords in flight";
    EXPECT_EQ(data.value("select count(*) from cards_matrix where card_type = 1 and card_number = 5"), "0");
    EXPECT_EQ(data.value("select read_cards_matrix from user_info"), "1");
}

TEST(PlayProgram, LongPressStacksTheGroupIntoTheTouchedTile) {
    PreparedData data;
    data.resumeBoard(swordsInRowZero(1));
    test::ProgramRun run = data.run("200 down " + cell(0, 0) + "\n250 up " + cell(0, 0) + "\n", 400);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(data.value("select card_type || ':' || card_number from cards_matrix where card_column = 0 and "
                         "card_row = 0"),
              "1:9")
        << data.logText();
    EXPECT_EQ(data.value("select count(*) from cards_matrix where card_row = 0 and card_column in (1, 2) and "
                         "card_type = 1"),
              "0")
        << "the other two went into it";
    EXPECT_EQ(data.value("select now_level_score || ',' || now_level_turn from user_info"), "30,19");
}

TEST(PlayProgram, KnifeDestroysABlank) {
    PreparedData data;
    data.resumeBoard("update cards_matrix set card_type = 5 where card_column = 2 and card_row = 3");
    // The blank opens the offer at once; its destroy button stands above the
    // flag over the cell.
    test::ProgramRun run = data.run(tapAt(200, cell(2, 3)) + tapAt(230, "365 1131"), 400);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(data.value("select fixed_lightning || ',' || other_lightning from lightning"), "4,10")
        << data.logText();
    EXPECT_EQ(data.value("select count(*) from cards_matrix where card_type = 5"), "0");
    EXPECT_EQ(data.value("select now_level_turn from user_info"), "19");
    EXPECT_NE(data.logText().find("Destroy"), std::string::npos);
}

TEST(PlayProgram, WonLevelIsPassedAndTheNextLevelIsTheFrontier) {
    PreparedData data;
    data.resumeBoard(swordsInRowZero(20));
    test::ProgramRun run = data.run(tapAt(200, cell(0, 0)), 800);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = data.logText();
    EXPECT_NE(log.find("PassLevel::init"), std::string::npos) << log;
    EXPECT_EQ(data.value("select group_concat(level_completion, '') from game_levels where level_uid <= 3"), "120");
    EXPECT_EQ(data.value("select level_score from game_levels where level_uid = 1"), "100");
    EXPECT_EQ(data.value("select read_cards_matrix from user_info"), "0") << "the next battle deals a new board";
}

// Escape while the win's word shows saves as at any time and quits; the
// level is not recorded, so the next start plays it again on a new board,
// and winning it there brings the level result and its reward. Level 5 (87
// health, 27 turns) rewards hero 17.
TEST(PlayProgram, EscapeDuringTheWinRecordsNoLevelAndTheRestartWinsItAgain) {
    PreparedData data;
    auto craftLevelFive = [&data] {
        data.exec("update cards_matrix set card_type = 2 + ((card_column + card_row) % 2) * 2, card_number = 1, "
                  "card_box_type = 0");
        data.exec(swordsInRowZero(30));
    };
    data.resumeBoard("update game_levels set level_completion = 1 where level_uid < 5");
    data.exec("update game_levels set level_completion = 2 where level_uid = 5");
    data.exec("update user_info set now_level_score = 87, now_level_turn = 27");
    craftLevelFive();
    const std::string levels = "select group_concat(level_completion, '') from game_levels where level_uid in (5, 6)";
    const std::string hero17 = "select hero_is_had from game_heros where hero_uid = 17";
    ASSERT_EQ(data.value(hero17), "0");

    // The swords of the tap reach the boss near frame 290; the word floats
    // for 1.5 s, then the sweep opens the result near frame 600.
    test::ProgramRun run = data.run(tapAt(200, cell(0, 0)) + "330 key back\n", 900);
    ASSERT_EQ(run.status, 0) << run.output;
    std::string log = data.logText();
    EXPECT_NE(log.find("call int exit() succeed"), std::string::npos) << log;
    EXPECT_NE(log.find("stopped after 331 frames"), std::string::npos);
    EXPECT_EQ(log.find("PassLevel::init"), std::string::npos);
    EXPECT_EQ(data.value(levels), "20") << "level 5 is still the frontier";
    EXPECT_EQ(data.value("select read_cards_matrix from user_info"), "0");
    EXPECT_EQ(data.value(hero17), "0");

    // The next start: level 5 again, on a new board with its full health
    // and turns, which the key release saves.
    const std::string crafted = data.board();
    run = data.run("200 key back\n", 400);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(data.value("select read_cards_matrix || ':' || now_level_score || ',' || now_level_turn from user_info"),
              "1:87,27")
        << data.logText();
    EXPECT_NE(data.board(), crafted);
    EXPECT_EQ(data.value(levels), "20");

    // Won on that start (its board crafted again): the level result, whose
    // continue grants hero 17 and shows its seat choice.
    craftLevelFive();
    run = data.run(tapAt(200, cell(0, 0)) + tapAt(700, "540 120"), 900);
    ASSERT_EQ(run.status, 0) << run.output;
    log = data.logText();
    EXPECT_TRUE(test::inOrder(log, {"PassLevel::init", "frame 700: down", "get hero EMBERHOOF", "detail:17,2"}))
        << log;
    EXPECT_EQ(data.value(levels), "12");
    EXPECT_EQ(data.value(hero17), "1");
}

TEST(PlayProgram, LostTurnCountDealsANewBoard) {
    PreparedData data;
    data.resumeBoard("update cards_matrix set card_type = 3 where card_row = 0 and card_column < 3");
    data.exec("update user_info set now_level_turn = 1");
    const std::string crafted = data.board();
    // The last turn taps fish (no hero seated, no damage): the board is
    // cleared tile by tile and dealt anew with full health and turns.
    test::ProgramRun run = data.run(tapAt(200, cell(0, 0)), 600);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(data.value("select now_level_score || ',' || now_level_turn from user_info"), "30,20")
        << data.logText();
    EXPECT_NE(data.board(), crafted);
    EXPECT_EQ(data.value("select count(*) from cards_matrix where card_number = 1"), "56");
    EXPECT_EQ(data.value("select level_completion from game_levels where level_uid = 1"), "2");
}

TEST(PlayProgram, TutorialFromTheFirstTapToTheLevelResult) {
    PreparedData data;
    // A first start: the daily reward (its OK), then the tutorial battle:
    // stack the three swords at (3, 0), push the row up, tap the swords.
    const std::string script = tapAt(150, "540 85") + "300 down " + cell(3, 0) + "\n345 up " + cell(3, 0) + "\n" +
                               tapAt(440, "540 504") + tapAt(480, cell(3, 0));
    test::ProgramRun run = data.run(script, 1000, "990:" + data.path() + "result.png");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = data.logText();
    EXPECT_NE(log.find("##select up  one!!"), std::string::npos) << log;
    EXPECT_NE(log.find("PassLevel::init"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(data.path() + "result.png"));
    EXPECT_EQ(data.value("select level_completion from game_levels where level_uid = 1"), "2")
        << "the tutorial records no passed level";
    EXPECT_EQ(data.value("select max(remain_skill_cooling) from game_heros"), "0");
}
