// The program end to end: a first headless run on an empty data directory
// makes the database from the shipped file, runs the first scene and saves
// on exit; a second run finds what was saved.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "GameTestSupport.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace fs = std::filesystem;

TEST(StartupProgram, FirstRunCopiesLoadsRunsAndSavesSecondRunFindsTheSavedValues) {
    test::TempDir tmp;
    std::string dir = tmp.path() + "data";  // empty
    ASSERT_TRUE(fs::create_directory(dir));
    std::string db = dir + "/KELVData.db";
    std::string out = tmp.path() + "out.txt";

    test::ProgramRun first = test::runProgram({"--headless", "--frames", "120", "--data-dir", dir}, out);
    EXPECT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(db)) << first.output;
    EXPECT_NE(first.output.find("HomeScene::init"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("background save"), std::string::npos) << first.output;
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from game_levels"), "53");
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from cards_matrix"), "56");
    EXPECT_EQ(gametest::queryOne(db, "pragma integrity_check"), "ok");

    // What the player's game left behind is loaded and saved again.
    gametest::Sql(db).exec("update user_info set now_level_score = 55, read_cards_matrix = 1, higher_score = 31337");
    test::ProgramRun second = test::runProgram({"--headless", "--frames", "5", "--data-dir", dir}, out);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("read_cards_matrix = 1, now_level_score = 55"), std::string::npos)
        << second.output;
    EXPECT_EQ(gametest::queryOne(db, "select higher_score from user_info"), "31337");
    EXPECT_EQ(gametest::queryOne(db, "select now_level_score from user_info"), "55");
}

TEST(StartupProgram, SignalsStopTheProgramAfterTheBackgroundSave) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        test::TempDir tmp;
        std::string out = tmp.path() + "out.txt";
        std::string data = tmp.path() + "data";
        pid_t pid = test::startProgram({"--headless", "--data-dir", data}, out);
        ASSERT_GT(pid, 0);
        // Wait (at most 20 s) until the first scene runs, then stop it.
        test::waitForOutput(out, "HomeScene::init", 20);
        int status = test::stopProgram(pid, sig);
        std::string output = test::readFile(out);
        EXPECT_EQ(status, 0) << output;
        std::size_t save = output.find("background save");
        EXPECT_NE(save, std::string::npos) << output;
        EXPECT_NE(output.find("stopped after", save), std::string::npos) << output;
        EXPECT_EQ(gametest::queryOne(data + "/KELVData.db", "select count(*) from cards_matrix"), "56");
    }
}
