// Runs the real torvane program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ProgramRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

ProgramRun runProgram(const std::vector<std::string>& args, const std::string& outputFile) {
    std::vector<char*> argv;
    std::string binary = TORVANE_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    ProgramRun r;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.output = readFile(outputFile);
    return r;
}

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
