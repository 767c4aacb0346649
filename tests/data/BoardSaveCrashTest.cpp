// A child process saves boards in a loop and is killed at random moments;
// after every kill the file, read with its write-ahead log beside it, must
// be sound and hold one whole board.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "DataTestSupport.h"
#include "base/Log.h"

using datatest::Sql;

namespace {

const char* const kChildDirEnv = "TORVANE_BOARD_SAVE_CHILD_DIR";
const char* const kChildFdEnv = "TORVANE_BOARD_SAVE_CHILD_FD";

// Save number k writes number 100 + k, type k % 9 + 1 and box mode k % 3 in
// every cell, so a stored board tells which save it came from.
void fillBoard(RowTable& board, int k) {
    for (auto& row : board) {
        row[3] = std::to_string(k % 9 + 1);
        row[4] = std::to_string(100 + k);
        row[5] = std::to_string(k % 3);
    }
}

// Runs in the child (the test program started again with the variables set)
// before any test: saves boards forever, reporting each finished save with
// one byte on the pipe.
class BoardSaveChild : public ::testing::Environment {
public:
    void SetUp() override {
        const char* dir = std::getenv(kChildDirEnv);
        const char* fd = std::getenv(kChildFdEnv);
        if (!dir || !fd) return;
        eng::setLogSink([](const std::string&) {});
        eng::FileUtils::getInstance()->setWritablePath(dir);
        DBManager::shareManager()->initAllDB();
        DBManager::shareManager()->getCardsMatrix();
        RowTable& board = GameRecord::shared()->cardsMatrix;
        const int out = std::atoi(fd);
        for (int k = 1;; ++k) {
            fillBoard(board, k);
            DBManager::shareManager()->updateCardsMatrix();
            char done = 1;
            if (write(out, &done, 1) != 1) _exit(3);
        }
    }
};

const auto* const kChildEnvironment = ::testing::AddGlobalTestEnvironment(new BoardSaveChild);

}  // namespace

TEST(BoardSaveCrash, KilledSavesLeaveOneWholeBoard) {
    (void)kChildEnvironment;
    char pattern[] = "/tmp/torvane-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string db = dir + "/KELVData.db";
    std::filesystem::copy_file(datatest::shippedDatabase(), db);

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(0, 6000);  // microseconds after a save
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            setenv(kChildDirEnv, dir.c_str(), 1);
            setenv(kChildFdEnv, std::to_string(pipeFds[1]).c_str(), 1);
            execl("/proc/self/exe", "board-save-child", "--gtest_filter=BoardSaveCrash.*",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // Wait for the first finished save, then kill somewhere in the loop.
        char byte = 0;
        ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "the child saved nothing";
        usleep(static_cast<useconds_t>(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        int acknowledged = 1;
        while (read(pipeFds[0], &byte, 1) == 1) ++acknowledged;
        close(pipeFds[0]);

        // The file as the kill left it, read with the write-ahead log
        // beside it, which the saves went through.
        ASSERT_TRUE(std::filesystem::exists(db + "-wal")) << "round " << round;
        Sql sql(db);
        ASSERT_EQ(sql.value("pragma journal_mode"), "wal") << "round " << round;
        ASSERT_EQ(sql.value("pragma integrity_check"), "ok") << "round " << round;
        const auto rows = sql.rows("select card_type, card_number, card_box_type from cards_matrix");
        ASSERT_EQ(rows.size(), 56u);
        const int k = std::atoi(rows[0][1].c_str()) - 100;
        // Every committed save is kept; at most the one in flight is added.
        EXPECT_GE(k, acknowledged) << "round " << round;
        EXPECT_LE(k, acknowledged + 1) << "round " << round;
        for (const auto& row : rows) {
            ASSERT_EQ(row, (std::vector<std::string>{std::to_string(k % 9 + 1),
                                                     std::to_string(100 + k),
                                                     std::to_string(k % 3)}))
                << "a mix of two saves in round " << round;
        }
    }
    std::filesystem::remove_all(dir);
}
