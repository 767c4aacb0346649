// The program end to end: a first headless run on an empty data directory
// makes the database from the shipped file, runs the first scene and saves
// on exit; a second run finds what was saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "GameTestSupport.h"
#include "MainScene.h"
#include "RunProgram.h"
#include "StopSignals.h"
#include "TempDir.h"
#include "base/MainThreadQueue.h"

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

// The random numbers are seeded at every start, not only when a random
// board is dealt: two starts at once, each resuming a board whose tier-1
// box a knife opens, draw the box's reward from seeds of their own; a third
// start with TORVANE_RANDOM_SEED draws from that seed.
TEST(StartupProgram, TwoStartsAtOnceDrawFromSeedsOfTheirOwn) {
    test::TempDir tmp[3];
    const std::string script = tmp[0].path() + "open-box.txt";
    // The box at cell (2, 3) offers a knife; its open button stands above it.
    std::ofstream(script) << test::tapLines(200, 345, 1025) << test::tapLines(230, 365, 1131);
    const std::string seedSetting[3] = {"TORVANE_RANDOM_SEED=", "TORVANE_RANDOM_SEED=", "TORVANE_RANDOM_SEED=12345"};
    pid_t pids[3];
    for (int i = 0; i < 3; ++i) {
        const std::string data = gametest::shippedDataDir(tmp[i]);
        ASSERT_FALSE(data.empty());
        gametest::skipTutorialAndDailyReward(data + "/KELVData.db");
        gametest::Sql sql(data + "/KELVData.db");
        sql.exec("update user_info set read_cards_matrix = 1, now_level_score = 30, now_level_turn = 20");
        sql.exec("update cards_matrix set card_type = 2 + ((card_column + card_row) % 2) * 2, card_number = 1, "
                 "card_box_type = 0");
        sql.exec("update cards_matrix set card_type = 7 where card_column = 2 and card_row = 3");
    }
    for (int i = 0; i < 3; ++i)
        pids[i] = test::startProgram({"--headless", "--frames", "300", "--data-dir", tmp[i].path() + "data",
                                      "--touch-script", script},
                                     tmp[i].path() + "out.txt", {seedSetting[i]});
    long seeds[3];
    for (int i = 0; i < 3; ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(pids[i], &status, 0), pids[i]);
        const std::string output = test::readFile(tmp[i].path() + "out.txt");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        std::smatch seed, draw;
        ASSERT_TRUE(std::regex_search(output, seed, std::regex("random numbers seeded with (-?[0-9]+)"))) << output;
        ASSERT_TRUE(std::regex_search(output, draw, std::regex("randomNumOpenBox = ([0-9]+)"))) << output;
        seeds[i] = std::stol(seed[1]);
        // The box's draw is the first of the generator so seeded.
        srand48(seeds[i]);
        EXPECT_EQ(std::stoi(draw[1]), MainScene::getRandomNumber(1, 100)) << output;
    }
    EXPECT_NE(seeds[0], seeds[1]);
    EXPECT_EQ(seeds[2], 12345);
}

namespace {

// Waits at most `seconds` for the program to end; kills it when it does
// not. The wait status, -1 when it had to be killed; `took` the seconds.
int waitAtMost(pid_t pid, double seconds, double& took) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return status;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            took = seconds;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A stop that the main thread does not act on: the signals, sent 200 ms
// apart, the exit status that ends the process, and the least and most
// seconds from the first signal to the end.
struct BlockedStop {
    const char* name;
    std::vector<int> signals;
    int status;
    double least, most;
};

// Sends the signals of `stop` to a started process and waits at most 15 s
// for its end; the wait status, -1 when it had to be killed; `took` the
// seconds from the first signal to the end.
int signalAndWait(pid_t pid, const BlockedStop& stop, double& took) {
    const auto first = std::chrono::steady_clock::now();
    for (int sig : stop.signals) {
        EXPECT_EQ(::kill(pid, sig), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const int status = waitAtMost(pid, 15, took);
    took = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    return status;
}

}  // namespace

TEST(StartupProgram, SignalsStopTheProgramAfterTheBackgroundSave) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        test::TempDir tmp;
        std::string out = tmp.path() + "out.txt";
        std::string data = tmp.path() + "data";
        pid_t pid = test::startProgram({"--headless", "--data-dir", data}, out);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(test::waitForOutput(out, "HomeScene::init", 20) >= 0);
        // Changed behind the game's back: the save writes the record's value over it.
        gametest::Sql(data + "/KELVData.db").exec("update user_info set higher_score = 424242");
        ASSERT_EQ(::kill(pid, sig), 0);
        double took = 0;
        int status = waitAtMost(pid, 20, took);
        std::string output = test::readFile(out);
        EXPECT_EQ(status, 0) << output;
        std::size_t save = output.find("background save");
        EXPECT_NE(save, std::string::npos) << output;
        EXPECT_NE(output.find("stopped after", save), std::string::npos) << output;
        EXPECT_EQ(gametest::queryOne(data + "/KELVData.db", "select higher_score from user_info"),
                  gametest::queryOne(gametest::shippedDatabase(), "select higher_score from user_info"));
        EXPECT_EQ(gametest::queryOne(data + "/KELVData.db", "select count(*) from cards_matrix"), "56");
    }
}

// A FIFO named KELVData.db once blocked the start for good; now it is not
// taken for the database and a stop signal stops the program.
TEST(StartupProgram, AFifoAsTheDatabaseFileNeitherBlocksNorKeepsTheSignalsOut) {
    test::TempDir tmp;
    std::string out = tmp.path() + "out.txt";
    std::string data = tmp.path() + "data";
    fs::create_directory(data);
    ASSERT_EQ(::mkfifo((data + "/KELVData.db").c_str(), 0600), 0);
    pid_t pid = test::startProgram({"--headless", "--data-dir", data}, out);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::waitForOutput(out, "HomeScene::init", 20) >= 0) << test::readFile(out);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    double took = 0;
    int status = waitAtMost(pid, 5, took);
    std::string output = test::readFile(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("is not a regular file"), std::string::npos) << output;
    EXPECT_NE(output.find("this session is not saved"), std::string::npos) << output;
    EXPECT_NE(output.find("background save"), std::string::npos) << output;
}

// A main thread that does not act on a stop signal (here: stuck in the
// start-up reads while another program keeps the file locked) is ended
// after the grace period, or at once by a second signal, with status
// 128 + the signal.
TEST(StartupProgram, ABlockedProgramEndsAfterTheGraceOrAtASecondSignal) {
    const BlockedStop cases[] = {
        {"one signal", {SIGTERM}, 128 + SIGTERM, 4.5, 8},
        {"a second signal", {SIGTERM, SIGINT}, 128 + SIGINT, 0, 2},
        {"a hang-up, then an interrupt", {SIGHUP, SIGINT}, 128 + SIGINT, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        std::string out = tmp.path() + "out.txt";
        std::string data = gametest::shippedDataDir(tmp);
        gametest::Sql lock(data + "/KELVData.db");
        lock.exec("begin exclusive");
        pid_t pid = test::startProgram({"--headless", "--data-dir", data}, out);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(test::waitForOutput(out, data + "/KELVData.db", 20) >= 0) << test::readFile(out);  // opening it
        double took = 0;
        int status = signalAndWait(pid, c, took);
        std::string output = test::readFile(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status << "\n" << output;
        EXPECT_GE(took, c.least) << output;
        EXPECT_LE(took, c.most) << output;
        EXPECT_NE(output.find("stopped at once with status " + std::to_string(c.status)), std::string::npos)
            << output;
        lock.exec("rollback");
    }
}

// Once the main thread has taken a stop signal the grace period is over:
// an exit save slowed past it (another program holds the file for a write
// and each statement waits its busy timeout) still finishes, and the
// program exits 0.
TEST(StartupProgram, AnExitSaveSlowedPastTheGraceStillFinishes) {
    test::TempDir tmp;
    const std::string out = tmp.path() + "out.txt";
    const std::string data = tmp.path() + "data";
    const std::string db = data + "/KELVData.db";
    pid_t pid = test::startProgram({"--headless", "--data-dir", data}, out);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::waitForOutput(out, "HomeScene::init", 20) >= 0) << test::readFile(out);
    gametest::Sql holder(db);
    // Changed behind the game's back: the save writes its board over it.
    holder.exec("update cards_matrix set card_number = 99");
    holder.exec("begin immediate");
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(test::waitForOutput(out, "signal 15, stopping", 5) >= 0) << test::readFile(out);
    // The save's first statements wait and fail meanwhile; the file is let
    // go of while one still waits, before the board is saved.
    std::this_thread::sleep_until(signalled + std::chrono::milliseconds(StopSignals::kGraceSeconds * 1000 + 2000));
    holder.exec("rollback");
    double waited = 0;
    const int status = waitAtMost(pid, 20, waited);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    const std::string output = test::readFile(out);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output;
    EXPECT_GT(took, StopSignals::kGraceSeconds + 1) << output;
    EXPECT_EQ(output.find("stopped at once"), std::string::npos) << output;
    EXPECT_NE(output.find("stopped after"), std::string::npos) << output;
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from cards_matrix where card_number = 99"), "0") << output;
}

namespace eng {
struct MainThreadQueueLock {
    static std::mutex& of(MainThreadQueue& queue) { return queue._mutex; }
};
}  // namespace eng

// The stop watcher in a process whose main thread holds the main-thread
// queue's lock and never lets go (as one stuck inside a post would): the
// grace period and a second signal still end the process, with status
// 128 + the signal and the line saying why.
TEST(StopSignals, AMainThreadHoldingTheQueueLockKeepsNeitherTheGraceNorASecondSignalOut) {
    const BlockedStop cases[] = {
        {"one signal", {SIGTERM}, 128 + SIGTERM, 4.5, 8},
        {"a second signal", {SIGHUP, SIGINT}, 128 + SIGINT, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        const std::string err = tmp.path() + "stderr.txt";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
            StopSignals watcher;
            std::lock_guard<std::mutex> hold(eng::MainThreadQueueLock::of(*eng::MainThreadQueue::getInstance()));
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) _exit(3);
            for (;;) ::pause();  // the stop signals are blocked here: only the watcher takes them
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        double took = 0;
        const int status = signalAndWait(pid, c, took);
        const std::string output = test::readFile(err);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status << "\n" << output;
        EXPECT_GE(took, c.least) << output;
        EXPECT_LE(took, c.most) << output;
        const char* why =
            c.signals.size() == 1 ? "not acted on within the grace period" : "after an earlier stop signal";
        EXPECT_EQ(output, "torvane: signal " + std::to_string(c.signals.back()) + " " + why +
                              ", stopped at once with status " + std::to_string(c.status) + "\n");
    }
}
