// The program end to end: a first headless run on an empty data directory
// makes the database from the shipped file, runs the first scene and saves
// on exit; a second run finds what was saved.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome runProgram(const std::string& args) {
    Outcome r;
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(TORVANE_BINARY) + "' " + args +
                      " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    r.status = ::pclose(p);
    return r;
}


void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

}  // namespace

TEST(StartupProgram, FirstRunCopiesLoadsRunsAndSavesSecondRunFindsTheSavedValues) {
    char pattern[] = "/tmp/torvane-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::string db = dir + "/KELVData.db";

    Outcome first = runProgram("--headless --frames 120 --data-dir '" + dir + "'");
    EXPECT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(db)) << first.output;
    EXPECT_NE(first.output.find("HomeScene::init"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("background save"), std::string::npos) << first.output;
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from game_levels"), "53");
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from cards_matrix"), "56");
    EXPECT_EQ(gametest::queryOne(db, "pragma integrity_check"), "ok");

    // What the player's game left behind is loaded and saved again.
    exec(db, "update user_info set now_level_score = 55, read_cards_matrix = 1, higher_score = 31337");
    Outcome second = runProgram("--headless --frames 5 --data-dir '" + dir + "'");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("read_cards_matrix = 1, now_level_score = 55"), std::string::npos)
        << second.output;
    EXPECT_EQ(gametest::queryOne(db, "select higher_score from user_info"), "31337");
    EXPECT_EQ(gametest::queryOne(db, "select now_level_score from user_info"), "55");

    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(StartupProgram, SignalsStopTheProgramAfterTheBackgroundSave) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        char pattern[] = "/tmp/torvane-signal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        std::string dir = pattern;
        std::string out = dir + "/out.txt";
        std::string data = dir + "/data";
        pid_t pid = fork();
        if (pid == 0) {
            FILE* f = std::freopen(out.c_str(), "w", stdout);
            if (!f || dup2(fileno(stdout), 2) < 0) _exit(126);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(TORVANE_BINARY, TORVANE_BINARY, "--headless", "--data-dir", data.c_str(), (char*)nullptr);
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        auto readOut = [&] {
            std::ifstream in(out);
            std::stringstream ss;
            ss << in.rdbuf();
            return ss.str();
        };
        // Wait (at most 20 s) until the first scene runs, then stop it.
        for (int i = 0; i < 2000 && readOut().find("HomeScene::init") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(::kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        std::string output = readOut();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        std::size_t save = output.find("background save");
        EXPECT_NE(save, std::string::npos) << output;
        EXPECT_NE(output.find("stopped after", save), std::string::npos) << output;
        EXPECT_EQ(gametest::queryOne(data + "/KELVData.db", "select count(*) from cards_matrix"), "56");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}
