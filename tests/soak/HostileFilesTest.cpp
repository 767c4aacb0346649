// Files from outside through the real program: an installation id of
// gigabytes in the data directory, and pictures named by an edited save
// that are far larger than any picture, or claim to be. Each run reaches
// the battle with a bounded peak of memory and logs the refused picture
// once; a server password file without a line end stops the start at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "PngFile.h"
#include "SoakSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr long kPeakKilobytes = 300 * 1024;
constexpr std::uintmax_t kGiB = std::uintmax_t(1) << 30;

// Under AddressSanitizer freed blocks wait in a quarantine (256 MB by
// default) that the peak would count; the runs hold it at 16 MB.
std::vector<std::string> environment() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return {"ASAN_OPTIONS=" + std::string(options && *options ? std::string(options) + ":" : "") +
            "quarantine_size_mb=16"};
}

// A file of `bytes` that takes no disk: `head`, then a hole.
void sparseFile(const std::string& path, const std::string& head, std::uintmax_t bytes) {
    std::ofstream(path, std::ios::binary) << head;
    fs::resize_file(path, bytes);
}

using test::pngClaiming;

// A BMP header claiming `w` x `h` pixels of 32 bits, and no pixels.
std::string bmpClaiming(unsigned w, unsigned h) {
    auto le32 = [](unsigned v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
        return s;
    };
    return "BM" + le32(54) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) + std::string("\x01\x00\x20\x00", 4) +
           le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
}

struct Case {
    const char* name;
    // Makes the file in the data directory `dir`; the statements that make
    // the save name it (none for the installation id).
    std::vector<std::string> (*make)(const std::string& dir);
    std::string logged;  // stands in the log exactly once
};

std::string quoted(const std::string& path) { return "'" + path + "'"; }

std::vector<Case> cases() {
    return {
        {"InstallationIdOf1GiB",
         [](const std::string& dir) {
             sparseFile(dir + "/installation-id", "0123", kGiB);
             return std::vector<std::string>{};
         },
         "is unreadable; making a new one"},
        {"InstallationIdOf3GiB",
         [](const std::string& dir) {
             sparseFile(dir + "/installation-id", "", 3 * kGiB);
             return std::vector<std::string>{};
         },
         "is unreadable; making a new one"},
        // The frontier level's boss.
        {"BossPictureOf7GiB",
         [](const std::string& dir) {
             sparseFile(dir + "/boss.png", "not a picture", 7 * kGiB);
             return std::vector<std::string>{"update game_levels set level_enemy_image = " + quoted(dir + "/boss.png") +
                                             " where level_completion = 2"};
         },
         "larger than 64 MiB (7516192768 bytes)"},
        // Every hero's head: the three seated heroes' portraits ask for it.
        {"HeadsOf2_5GiBNotAPicture",
         [](const std::string& dir) {
             sparseFile(dir + "/head.png", "not a picture", 5 * kGiB / 2);
             return std::vector<std::string>{"update game_heros set hero_head_image = " + quoted(dir + "/head.png")};
         },
         "larger than 64 MiB (2684354560 bytes)"},
        {"HeadsOfAPngClaiming1000000x536",
         [](const std::string& dir) {
             std::ofstream(dir + "/head.png", std::ios::binary) << pngClaiming(1000000, 536);
             return std::vector<std::string>{"update game_heros set hero_head_image = " + quoted(dir + "/head.png")};
         },
         "1000000 x 536 pixels, more than 8192 a side"},
        // Not a PNG: decoded by SDL_image, whose surface the claim sizes.
        {"BossBmpClaiming30000x30000",
         [](const std::string& dir) {
             std::ofstream(dir + "/boss.bmp", std::ios::binary) << bmpClaiming(30000, 30000);
             return std::vector<std::string>{"update game_levels set level_enemy_image = " + quoted(dir + "/boss.bmp") +
                                             " where level_completion = 2"};
         },
         "more than 8192 x 8192 pixels"},
    };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HostileFile : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(HostileFile, ReachesTheBattleWithinBoundedMemory) {
    const Case& c = GetParam();
    test::TempDir tmp;
    const std::string dir = soaktest::craftedDataDir(tmp);
    ASSERT_FALSE(dir.empty());
    {
        gametest::Sql sql(dir + "/KELVData.db");
        for (const std::string& edit : c.make(dir)) sql.exec(edit);
    }
    const std::string log = tmp.path() + "log.txt", shot = tmp.path() + "battle.png";
    const test::ProgramRun run = test::runProgram(
        {"--headless", "--frames", "260", "--draw-every", "5", "--data-dir", dir, "--log", log, "--screenshot",
         "200:" + shot},
        tmp.path() + "out.txt", environment());
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 20000);
    EXPECT_FALSE(soaktest::hasSanitizerReport(run.output)) << run.output.substr(0, 20000);
    EXPECT_LT(run.peakKilobytes, kPeakKilobytes);
    EXPECT_TRUE(fs::exists(shot));
    const std::string logText = test::readFile(log);
    EXPECT_EQ(test::occurrences(logText, "MainScene::onStart"), 1u) << logText.substr(0, 20000);
    EXPECT_EQ(test::occurrences(logText, c.logged), 1u) << logText.substr(0, 20000);
    EXPECT_EQ(fs::file_size(dir + "/installation-id"), 37u) << "an id and its line end";
}

INSTANTIATE_TEST_SUITE_P(Outside, HostileFile, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A server password file whose first line does not end within 4 kB stops
// the start at once, with one line naming the file, as a bad option does.
TEST(HostilePasswordFile, AFirstLineBeyond4kBExitsTwoAtOnce) {
    test::TempDir tmp;
    const std::string longLine = tmp.path() + "long";
    std::ofstream(longLine) << std::string(4097, 's') << "\n";
    for (const std::string& file : {std::string("/dev/zero"), longLine}) {
        SCOPED_TRACE(file);
        const test::ProgramRun run = test::runProgram(
            {"--headless", "--frames", "5", "--data-dir", tmp.path() + "data", "--server-password-file", file},
            tmp.path() + "out.txt");
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output, "torvane: the first line of the server password file " + file +
                                  " is longer than 4096 bytes\n");
        EXPECT_LT(run.peakKilobytes, kPeakKilobytes);
    }
}
