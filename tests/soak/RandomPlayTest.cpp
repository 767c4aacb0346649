// Random play through the real program: a long touch script of random
// gestures (tools/soak) from a crafted save, then the save checked and a
// second start that resumes its board. In the sanitizer build the program
// runs under AddressSanitizer and UndefinedBehaviorSanitizer, and any
// report fails the run.
//
// TORVANE_SOAK_MOVES (default 2000) and TORVANE_SOAK_SEEDS (default "1", a
// list "1,2,3") choose longer runs by hand; each run's peak memory is
// printed and recorded as a test property.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SoakSupport.h"

namespace {

struct SoakRun {
    test::ProgramRun program;
    std::string db, log;
    std::string boardBefore;  // the saved board the run started from
};

// Plays `moves` random moves of `seed` on the crafted save in `tmp`.
SoakRun playRandomly(const test::TempDir& tmp, unsigned long seed, int moves) {
    SoakRun run;
    const std::string dir = soaktest::craftedDataDir(tmp);
    run.db = dir + "/KELVData.db";
    run.log = tmp.path() + "log.txt";
    run.boardBefore = soaktest::savedBoard(run.db);
    soak::Options options;
    options.seed = seed;
    options.moves = moves;
    const std::string script = tmp.path() + "script.txt";
    const long long last = soaktest::writeScript(script, options);
    // The back key at the end stops the run; the frame limit is a backstop.
    run.program = test::runProgram({"--headless", "--data-dir", dir, "--draw-every",
                                    std::to_string(soaktest::kDrawEvery), "--frames", std::to_string(last + 600),
                                    "--log", run.log, "--touch-script", script},
                                   tmp.path() + "out.txt");
    return run;
}

// A second start of the program on the same data directory: a tap where
// the daily reward's OK would be (the date may have changed since the
// crafted save), then the battle resumes the saved board; the exit saves
// it again.
test::ProgramRun startAgain(const test::TempDir& tmp, const std::string& db, const std::string& log) {
    const std::string script = tmp.path() + "again.txt";
    std::ofstream(script) << test::tapLines(150, 540, 96);
    return test::runProgram({"--headless", "--data-dir", std::filesystem::path(db).parent_path().string(), "--frames",
                             "240", "--log", log, "--touch-script", script},
                            tmp.path() + "again-out.txt");
}

// Everything a run of random play must leave behind.
void checkAfterRandomPlay(const test::TempDir& tmp, const SoakRun& run) {
    ASSERT_EQ(run.program.status, 0) << run.program.output;
    EXPECT_FALSE(soaktest::hasSanitizerReport(run.program.output)) << run.program.output;
    EXPECT_EQ(gametest::queryOne(run.db, "pragma integrity_check"), "ok");
    EXPECT_EQ(soaktest::boardProblems(run.db), "");
    EXPECT_EQ(soaktest::negativeCounters(run.db), "");
    const std::string log = test::readFile(run.log);
    EXPECT_NE(log.find("call int exit() succeed"), std::string::npos) << "the back key stopped the run";

    // The settling taps bring the play back to a battle, whose board the
    // back key saved: the next start resumes it.
    ASSERT_EQ(gametest::queryOne(run.db, "select read_cards_matrix from user_info"), "1");
    const std::string board = soaktest::savedBoard(run.db);
    // The board in the file is the run's own: the last one it saved, not
    // the one it started from.
    EXPECT_EQ(board, soaktest::lastBoardSavedInFull(log));
    EXPECT_NE(board, run.boardBefore) << "the run's board never reached the file";
    const std::string againLog = tmp.path() + "again-log.txt";
    const test::ProgramRun again = startAgain(tmp, run.db, againLog);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_FALSE(soaktest::hasSanitizerReport(again.output)) << again.output;
    const std::string second = test::readFile(againLog);
    EXPECT_NE(second.find("MainScene::onStart"), std::string::npos) << "the battle was reached";
    EXPECT_EQ(second.find("saved board not resumed"), std::string::npos) << second;
    EXPECT_EQ(soaktest::savedBoard(run.db), board) << "the board was resumed, not dealt anew";
    EXPECT_EQ(gametest::queryOne(run.db, "pragma integrity_check"), "ok");
}

// Every row of every table of the database file at `db`, as text.
std::string everyRow(const std::string& db) {
    gametest::Sql sql(db);
    std::string dump;
    for (const auto& table : sql.rows("select name from sqlite_master where type = 'table' order by name")) {
        dump += table[0] + ":\n";
        for (const auto& row : sql.rows("select * from \"" + table[0] + "\" order by rowid")) {
            for (const std::string& cell : row) dump += cell + "|";
            dump += "\n";
        }
    }
    return dump;
}

}  // namespace

// After a normal exit the database file alone holds the whole save: a copy
// of it made without the files beside it (as players and backup tools
// copy it) reads as the file does with its write-ahead log.
TEST(RandomPlay, AfterANormalExitTheFileAloneHoldsTheWholeSave) {
    test::TempDir tmp;
    const SoakRun run = playRandomly(tmp, 7, 60);
    ASSERT_EQ(run.program.status, 0) << run.program.output;
    ASSERT_TRUE(std::filesystem::exists(run.db + "-wal")) << "the game wrote through its log";
    const std::string alone = tmp.path() + "alone/";
    std::filesystem::create_directory(alone);
    std::filesystem::copy_file(run.db, alone + "KELVData.db");
    EXPECT_EQ(gametest::queryOne(alone + "KELVData.db", "pragma journal_mode"), "wal");
    const std::string copied = everyRow(alone + "KELVData.db");
    const std::string withItsLog = everyRow(run.db);
    EXPECT_EQ(copied, withItsLog);
    EXPECT_NE(soaktest::savedBoard(run.db), run.boardBefore) << "the run saved a board of its own";
    EXPECT_EQ(soaktest::savedBoard(run.db), soaktest::lastBoardSavedInFull(test::readFile(run.log)));
}

TEST(RandomPlay, ThousandsOfMovesLeaveAWholeSaveThatTheNextStartResumes) {
    const int moves = int(soaktest::envNumber("TORVANE_SOAK_MOVES", 2000));
    for (unsigned long seed : soaktest::envList("TORVANE_SOAK_SEEDS", {1})) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(moves) + " moves");
        test::TempDir tmp;
        const SoakRun run = playRandomly(tmp, seed, moves);
        std::printf("random play: seed %lu, %d moves, exit %d, peak memory %ld kB\n", seed, moves,
                    run.program.status, run.program.peakKilobytes);
        ::testing::Test::RecordProperty("peak_kB_seed_" + std::to_string(seed), std::to_string(run.program.peakKilobytes));
        checkAfterRandomPlay(tmp, run);
    }
}
