// Kills during play: the program is started on a save and SIGKILLed at a
// random moment, again and again. After each kill the database as the kill
// left it (read from a copy with the journal or write-ahead log beside it,
// so the next start still finds them beside the file) holds one whole
// board, the last one the run's log shows
// saved in full or the one before the run; then the next start opens the
// file, which passes the integrity check, holds that board again and has
// no copy's ".part" file beside it.
//
// The moments: during random play, a few milliseconds after a stop signal
// (in the middle of the exit's save), during the start-up, and during the
// first start's copy of the database. Each shard's last run is stopped
// and killed only once it has ended, so that every shard has a run whose
// own board must have reached the file. The kills are shared among shards
// that CTest runs side by side; TORVANE_SOAK_KILLS (default 50) sets how
// many there are in all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "SoakSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShards = 5;

enum Moment { DURING_PLAY, DURING_THE_EXIT_SAVE, DURING_START_UP, DURING_THE_FIRST_COPY, AFTER_THE_EXIT, kMoments };
const char* const kMomentNames[kMoments] = {"during play", "during the exit save", "during the start-up",
                                            "during the first copy", "after the exit"};

Moment pickMoment(std::mt19937_64& rnd) {
    const int p = int(rnd() % 100);
    return p < 50 ? DURING_PLAY : p < 80 ? DURING_THE_EXIT_SAVE : p < 92 ? DURING_START_UP : DURING_THE_FIRST_COPY;
}

void sleepMs(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long between(std::mt19937_64& rnd, long lo, long hi) { return lo + long(rnd() % std::uint64_t(hi - lo + 1)); }

class KillDuringPlay : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(KillDuringPlay, EveryStartAfterAKillFindsOneWholeBoard) {
    const int shard = GetParam();
    const long total = soaktest::envNumber("TORVANE_SOAK_KILLS", 50);
    const long kills = (total + kShards - 1 - shard) / kShards;  // the shards' shares add up to the total
    std::mt19937_64 rnd(std::uint64_t(1000 + shard));

    test::TempDir tmp;
    const std::string dir = soaktest::craftedDataDir(tmp);
    ASSERT_FALSE(dir.empty());
    const std::string db = dir + "/KELVData.db";
    const std::string crafted = tmp.path() + "crafted.db";
    fs::copy_file(db, crafted);
    const std::string shippedBoard = soaktest::savedBoard(gametest::shippedDatabase());
    const std::string killedLog = tmp.path() + "killed-log.txt", nextLog = tmp.path() + "next-log.txt";

    // How many kills: of each moment, by SIGKILL (a stop signal's run may
    // have ended first), leaving a journal beside the file, leaving commits
    // in the write-ahead log beside it, after the run's exit save had ended,
    // and leaving a board that the killed run had saved.
    int moments[kMoments] = {}, killed = 0, journals = 0, logs = 0, exitSaved = 0, savedByTheRun = 0;
    for (long i = 0; i < kills; ++i) {
        const Moment moment = i + 1 == kills ? AFTER_THE_EXIT : pickMoment(rnd);
        SCOPED_TRACE("kill " + std::to_string(i) + " of shard " + std::to_string(shard) + ", " + kMomentNames[moment]);
        ++moments[moment];
        std::string before = soaktest::savedBoard(db);
        if (moment == DURING_THE_FIRST_COPY) {
            fs::remove(db);
            before = shippedBoard;
        }

        // The killed run: random play from the battle on, until the kill.
        soak::Options options;
        options.seed = std::uint64_t(shard) * 100000 + std::uint64_t(i);
        options.moves = 400;
        options.finish = false;
        const std::string script = tmp.path() + "script.txt";
        soaktest::writeScript(script, options);
        const pid_t pid = test::startProgram({"--headless", "--data-dir", dir, "--draw-every",
                                              std::to_string(soaktest::kDrawEvery), "--frames", "100000", "--log",
                                              killedLog, "--touch-script", script},
                                             tmp.path() + "killed-out.txt");
        switch (moment) {
            case DURING_PLAY: sleepMs(between(rnd, 500, 6000)); break;
            case DURING_THE_EXIT_SAVE:
                sleepMs(between(rnd, 1000, 5000));
                ::kill(pid, SIGTERM);
                sleepMs(between(rnd, 0, 40));
                break;
            case DURING_START_UP:
            case DURING_THE_FIRST_COPY: sleepMs(between(rnd, 0, 600)); break;
            case AFTER_THE_EXIT: {
                // Long enough to play, then a stop whose exit save ends.
                sleepMs(6000);
                ::kill(pid, SIGTERM);
                int ended = 0;
                ASSERT_EQ(::waitpid(pid, &ended, 0), pid);
                ASSERT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << test::readFile(tmp.path() + "killed-out.txt");
                break;
            }
            default: break;
        }
        if (moment != AFTER_THE_EXIT) {
            ::kill(pid, SIGKILL);
            int wstatus = 0;
            ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
            if (WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) ++killed;
        }
        const std::string killedOutput = test::readFile(tmp.path() + "killed-out.txt");
        EXPECT_FALSE(soaktest::hasSanitizerReport(killedOutput)) << killedOutput;

        // The file as the kill left it, read from a copy: SQLite rolls a
        // hot journal back into the copy or reads the commits of the log
        // beside it, and the original stays for the next start.
        std::string left;
        std::string leftFlag;
        if (fs::exists(db)) {
            const std::string look = tmp.path() + "look/";
            fs::remove_all(look);
            fs::create_directory(look);
            fs::copy_file(db, look + "KELVData.db");
            if (fs::exists(db + "-journal")) {
                ++journals;
                fs::copy_file(db + "-journal", look + "KELVData.db-journal");
            }
            if (fs::exists(db + "-wal")) {
                if (fs::file_size(db + "-wal") > 0) ++logs;
                fs::copy_file(db + "-wal", look + "KELVData.db-wal");
            }
            EXPECT_EQ(gametest::queryOne(look + "KELVData.db", "pragma integrity_check"), "ok");
            EXPECT_EQ(soaktest::boardProblems(look + "KELVData.db"), "");
            left = soaktest::savedBoard(look + "KELVData.db");
            leftFlag = gametest::queryOne(look + "KELVData.db", "select read_cards_matrix from user_info");
            const std::string killedText = test::readFile(killedLog);
            const std::set<std::string> saved = soaktest::boardsSavedInFull(killedText);
            EXPECT_TRUE(left == before || saved.count(left) == 1)
                << "a board that was never saved in full: " << left;
            if (left != before && saved.count(left) == 1) ++savedByTheRun;
            // A run killed after its exit save had ended left the board it
            // saved last: its own once it had played.
            if (killedText.find("torvane: stopped after") != std::string::npos) {
                ++exitSaved;
                EXPECT_EQ(left, soaktest::lastBoardSavedInFull(killedText))
                    << "the exit save's board is not in the file";
            }
        }

        // The next start.
        const test::ProgramRun next = test::runProgram(
            {"--headless", "--data-dir", dir, "--frames", "160", "--log", nextLog}, tmp.path() + "next-out.txt");
        ASSERT_EQ(next.status, 0) << next.output;
        EXPECT_FALSE(soaktest::hasSanitizerReport(next.output)) << next.output;
        const std::string nextText = test::readFile(nextLog);
        EXPECT_EQ(nextText.find("cannot be read as a database"), std::string::npos) << nextText;
        EXPECT_EQ(nextText.find("this session is not saved"), std::string::npos) << nextText;
        EXPECT_EQ(gametest::queryOne(db, "pragma integrity_check"), "ok");
        EXPECT_EQ(soaktest::boardProblems(db), "");
        EXPECT_EQ(soaktest::negativeCounters(db), "");
        EXPECT_FALSE(fs::exists(db + ".part")) << "the copy's temporary file was left behind";
        if (leftFlag == "1") {
            EXPECT_EQ(nextText.find("saved board not resumed"), std::string::npos) << nextText;
            EXPECT_EQ(soaktest::savedBoard(db), left) << "the next start kept the board the kill left";
        }
        if (::testing::Test::HasFailure()) break;

        // After a first start the crafted save comes back, so the play goes on from the battle.
        if (moment == DURING_THE_FIRST_COPY) fs::copy_file(crafted, db, fs::copy_options::overwrite_existing);
    }
    std::printf("kills in shard %d: %ld (%d during play, %d during the exit save, %d during the start-up, %d during "
                "the first copy, %d after the exit); %d by SIGKILL, %d left a journal, %d left commits in the log, "
                "%d came after the exit save, %d left a board the run had saved\n",
                shard, kills, moments[DURING_PLAY], moments[DURING_THE_EXIT_SAVE], moments[DURING_START_UP],
                moments[DURING_THE_FIRST_COPY], moments[AFTER_THE_EXIT], killed, journals, logs, exitSaved,
                savedByTheRun);
    // At least the shard's last run played and saved a board of its own.
    if (!::testing::Test::HasFailure()) {
        EXPECT_GT(savedByTheRun, 0) << "no run's own board reached the file";
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, KillDuringPlay, ::testing::Range(0, kShards));
