// Runs the real torvane program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

using test::ProgramRun;
using test::readFile;
using test::runProgram;

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

TEST(Program, HeadlessFramesExitZeroAfterTheBackgroundHandler) {
    test::TempDir dir;
    ProgramRun r = runProgram({"--headless", "--frames", "120", "--data-dir", dir.path() + "data", "--log",
                        dir.path() + "log.txt"},
                       dir.path() + "out.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    std::string log = readFile(dir.path() + "log.txt");
    size_t background = log.find("torvane: to the background at frame 120");
    size_t stopped = log.find("torvane: stopped after 120 frames");
    ASSERT_NE(background, std::string::npos) << log;
    ASSERT_NE(stopped, std::string::npos) << log;
    EXPECT_LT(background, stopped);
    EXPECT_EQ(log.find("no display"), std::string::npos);
    struct stat st;
    EXPECT_TRUE(::stat((dir.path() + "data").c_str(), &st) == 0 && S_ISDIR(st.st_mode));  // made at start
}

TEST(Program, WithoutADisplayItSaysSoOnceAndRunsHeadless) {
    test::TempDir dir;
    // The tests run with SDL_VIDEODRIVER=dummy: no display to open.
    ProgramRun r = runProgram({"--frames", "3", "--data-dir", dir.path()}, dir.path() + "out.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    size_t first = r.output.find("no display");
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("no display", first + 1), std::string::npos);
    EXPECT_NE(r.output.find("stopped after 3 frames"), std::string::npos) << r.output;
}

TEST(Program, TouchScriptEventsArriveAtTheirFrames) {
    test::TempDir dir;
    writeFile(dir.path() + "script.txt", "# tap, then back\n5 up 540 961\n2 down 540 960\n5 key back\n40 key a\n");
    ProgramRun r = runProgram({"--headless", "--frames", "10", "--data-dir", dir.path(), "--touch-script",
                        dir.path() + "script.txt"},
                       dir.path() + "out.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    const char* expected[] = {"script line 3, frame 2: down (540.0, 960.0)", "script line 2, frame 5: up (540.0, 961.0)",
                              "script line 4, frame 5: key 1", "1 scripted events were after the last frame"};
    size_t at = 0;
    for (const char* e : expected) {
        size_t found = r.output.find(e, at);
        ASSERT_NE(found, std::string::npos) << e << "\n" << r.output;
        at = found;
    }
}

TEST(Program, BadArgumentsAndMalformedScriptsExitTwo) {
    test::TempDir dir;
    writeFile(dir.path() + "bad.txt", "1 down 10 10\n\n3 down ten 10\n");
    ProgramRun r = runProgram({"--headless", "--frames", "5", "--touch-script", dir.path() + "bad.txt"},
                       dir.path() + "out.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(dir.path() + "bad.txt:3:"), std::string::npos) << r.output;

    r = runProgram({"--headless", "--touch-script", dir.path() + "missing.txt"}, dir.path() + "out.txt");
    EXPECT_EQ(r.status, 2);
    r = runProgram({"--frames", "many"}, dir.path() + "out.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("usage:"), std::string::npos);
    r = runProgram({"--help"}, dir.path() + "out.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("--touch-script FILE"), std::string::npos);
}
