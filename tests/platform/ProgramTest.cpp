// Runs the real torvane program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

using test::ProgramRun;
using test::readFile;
using test::runProgram;

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a program is started to read it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A last line without a line end counts too: "a\nb" gives 2, "a\n" gives 1 and empty text gives 0.
// The tests use it to show that a refused run printed its reason and nothing else.
std::size_t lineCount(const std::string& text) {
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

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
    // Both texts must be found before their places are compared: npos is the largest value, so a
    // missing second text would pass the comparison.
    ASSERT_NE(background, std::string::npos) << log;
    ASSERT_NE(stopped, std::string::npos) << log;
    EXPECT_LT(background, stopped);
    // Headless was asked for, so the absence of a display is not worth a message.
    EXPECT_EQ(log.find("no display"), std::string::npos);
    struct stat st;
    EXPECT_TRUE(::stat((dir.path() + "data").c_str(), &st) == 0 && S_ISDIR(st.st_mode));  // made at start
}

TEST(Program, WithoutADisplayItSaysSoOnceAndRunsHeadless) {
    test::TempDir dir;
    // The tests run with SDL_VIDEODRIVER=dummy: no display to open.
    ProgramRun r = runProgram({"--frames", "3", "--data-dir", dir.path()}, dir.path() + "out.txt");
    // The frame limit makes the difference: with one, the run goes on headless and succeeds, while
    // the next test, without one, expects status 2.
    EXPECT_EQ(r.status, 0) << r.output;
    size_t first = r.output.find("no display");
    ASSERT_NE(first, std::string::npos) << r.output;
    // Searching again from just past the first match proves that the message is not repeated.
    EXPECT_EQ(r.output.find("no display", first + 1), std::string::npos);
    EXPECT_NE(r.output.find("stopped after 3 frames"), std::string::npos) << r.output;
}

// With no display and no frame limit (a first `bash tools/play.sh` on a
// machine without one) the run would go on unseen for ever: one line gives
// the command that runs it headless instead, and the exit is 2. The command
// given runs as it stands; --headless alone runs as before.
TEST(Program, WithoutADisplayOrAFrameLimitItGivesTheHeadlessCommand) {
    test::TempDir dir;
    // The space in the name forces the program to quote this argument in the command it prints;
    // the server address needs no quotes and stays bare.
    const std::string data = dir.path() + "my data";
    const std::vector<std::string> args = {"--data-dir", data, "--server", "127.0.0.1:1"};
    // The arguments come back in the order given, with --headless and a limit of 600 frames added
    // at the end.
    const std::string given = " --data-dir '" + data + "' --server 127.0.0.1:1 --headless --frames 600";
    ProgramRun r = runProgram(args, dir.path() + "out.txt");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(lineCount(r.output), 1u) << r.output;
    const std::string lead = "without one, run: ";
    const std::size_t at = r.output.find(lead);
    ASSERT_NE(at, std::string::npos) << r.output;
    // A match at position 0 means that the output begins with this text.
    EXPECT_EQ(r.output.rfind("torvane: no display", 0), 0u) << r.output;
    // Takes what stands between the lead and the end of its line: the length is the place of the
    // line end, less where the lead begins and less the lead's own length.
    const std::string command = r.output.substr(at + lead.size(), r.output.find('\n', at) - at - lead.size());
    // With no launcher named in the environment, the command starts with the path of the binary
    // itself.
    EXPECT_EQ(command, std::string(TORVANE_BINARY) + given);
    const std::string log = dir.path() + "run.txt";
    // (Through the shell, as typed; the test's own password never reaches it.)
    EXPECT_EQ(std::system(("env -u TORVANE_SERVER_PASSWORD " + command + " > '" + log + "' 2>&1").c_str()), 0)
        << readFile(log);
    // Status 0 alone would not show that the added frame limit took effect; this line does.
    EXPECT_NE(readFile(log).find("stopped after 600 frames"), std::string::npos) << readFile(log);

    // Started by tools/play.sh, the line names the script.
    r = runProgram(args, dir.path() + "out.txt", {"TORVANE_LAUNCHER=bash tools/play.sh"});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(lead + "bash tools/play.sh" + given), std::string::npos) << r.output;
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
    // Each search starts where the last match was found, so the messages must come in this order
    // as well as be present.
    size_t at = 0;
    for (const char* e : expected) {
        size_t found = r.output.find(e, at);
        ASSERT_NE(found, std::string::npos) << e << "\n" << r.output;
        at = found;
    }
}

TEST(Program, DrawEveryDrawsOneFrameInNAndEveryScreenshotFrame) {
    test::TempDir dir;
    const std::string d = dir.path();
    // Frame 11 is both due by the step of 5 and wanted for a screenshot, yet it counts once: 1, 3,
    // 6 and 11 make the 4 of 12.
    ProgramRun r = runProgram({"--headless", "--frames", "12", "--draw-every", "5", "--data-dir", d + "data",
                               "--screenshot", "3:" + d + "three.png", "--screenshot", "11:" + d + "eleven.png"},
                              d + "out.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    // Frames 1, 6 and 11 (counted from 1) and the screenshot's frame 3.
    EXPECT_NE(r.output.find("torvane: 4 of 12 frames drawn (--draw-every 5)"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(d + "three.png"));
    EXPECT_TRUE(std::filesystem::exists(d + "eleven.png"));
    EXPECT_NE(r.output.find("background save"), std::string::npos) << "the run ends as always";
}

// --frame-times: a line per frame in its own file (the frame, its
// milliseconds, the running screen), nothing of it in the log; a file that
// cannot be written stops the run before it starts.
TEST(Program, FrameTimesGoToTheirFileALinePerFrame) {
    test::TempDir dir;
    const std::string d = dir.path();
    ProgramRun r = runProgram({"--headless", "--frames", "4", "--data-dir", d + "data", "--frame-times",
                               d + "times.txt"},
                              d + "out.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string times = readFile(d + "times.txt");
    std::istringstream lines(times);
    // Counts one past the last line read, so four lines leave it at 5. A missing, repeated or
    // misplaced frame fails the comparison inside the loop.
    long long expected = 1;
    for (std::string line; std::getline(lines, line); ++expected) {
        std::istringstream fields(line);
        long long frame = 0;
        double ms = -1;
        std::string screen, rest;
        ASSERT_TRUE(fields >> frame >> ms >> screen) << line;
        EXPECT_EQ(frame, expected) << line;
        EXPECT_GT(ms, 0) << line;
        EXPECT_EQ(screen, "HomeScene") << line;
        // Reading a fourth field has to fail: a line holds exactly the frame, the time and the
        // screen.
        EXPECT_FALSE(fields >> rest) << line;
    }
    EXPECT_EQ(expected, 5) << "one line for each of the 4 frames";
    // The first line of the times file, with its measured time, must not appear in the program's
    // output.
    EXPECT_EQ(r.output.find(times.substr(0, times.find('\n'))), std::string::npos) << r.output;

    // The directory "none" does not exist, and the program does not create it for this file.
    r = runProgram({"--headless", "--frames", "2", "--data-dir", d + "data", "--frame-times", d + "none/times.txt"},
                   d + "out.txt");
    EXPECT_EQ(r.status, 2) << r.output;
    // The whole output is compared, so any message from a started run would fail here.
    EXPECT_EQ(r.output, "torvane: cannot write the frame times file " + d + "none/times.txt\n");
    // An empty name is refused as a bad option, with a different message from that of a file that
    // cannot be opened.
    r = runProgram({"--headless", "--frame-times", ""}, d + "out.txt");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--frame-times needs a file"), std::string::npos) << r.output;
}

// A malformed script, a missing script and a bad option give the same status, 2, while asking for
// help is a success.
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

// Every failure the program can tell is in its exit status: 2 for what
// stops it before anything starts (one line saying why), 1 for a
// screenshot asked for and not written (reported after the save).
TEST(Program, ExitStatusesTellWhatFailed) {
    test::TempDir dir;
    const std::string d = dir.path();
    writeFile(d + "a-file", "x");
    // The coordinate begins with an escape byte. The message has to show it as \x1B, or printing
    // the error would send a colour command to the terminal.
    writeFile(d + "script.txt", "1 down \x1b[31m 5\n");
    std::ofstream(d + "big.txt") << "1 key a\n";
    // 64u << 20 is 67108864 bytes, the limit itself; the one byte more makes the file too large.
    // Growing it this way leaves a hole, so no such amount is written.
    std::filesystem::resize_file(d + "big.txt", (64u << 20) + 1);
    // 64 events in each of frames 1 and 2, interleaved: the most a frame may
    // have. Then frame 2's 65th event on line 95, before frame 1's on 135.
    auto moves = [](int frame, int n) {
        std::string lines;
        for (int i = 0; i < n; ++i) lines += std::to_string(frame) + " move 5 5\n";
        return lines;
    };
    writeFile(d + "full.txt", moves(1, 32) + moves(2, 64) + moves(1, 32));
    writeFile(d + "over.txt", moves(2, 40) + moves(1, 30) + moves(2, 30) + moves(1, 40));
    const std::vector<std::string> run = {"--headless", "--frames", "3", "--data-dir", d + "data"};
    // Adds options to a copy of the plain run. The two cases about a bad --data-dir spell out
    // their arguments instead, because the plain run already has a good one.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = run;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string says;  // in the output
    } cases[] = {
        {"a plain run", run, 0, "stopped after 3 frames"},
        {"--data-dir is a file", {"--headless", "--frames", "3", "--data-dir", d + "a-file"}, 2,
         "torvane: --data-dir " + d + "a-file is not a directory"},
        {"--data-dir cannot be made", {"--headless", "--frames", "3", "--data-dir", d + "a-file/sub"}, 2,
         "torvane: --data-dir " + d + "a-file/sub cannot be created: Not a directory"},
        {"--assets does not exist", with({"--assets", d + "none"}), 2,
         "torvane: --assets " + d + "none cannot be used: No such file or directory"},
        {"--assets is a file", with({"--assets", d + "a-file"}), 2, "torvane: --assets " + d + "a-file is not a directory"},
        {"a screenshot written", with({"--screenshot", "2:" + d + "two.png"}), 0, "torvane: screenshot " + d + "two.png"},
        {"a screenshot that cannot be written", with({"--screenshot", "2:" + d + "none/two.png"}), 1,
         "torvane: screenshot " + d + "none/two.png of frame 2 was not written"},
        {"a screenshot beyond --frames", with({"--screenshot", "2:" + d + "ok.png", "--screenshot", "9:" + d + "nine.png"}), 1,
         "torvane: screenshot " + d + "nine.png of frame 9 was not written: the run ended after 3 frames"},
        {"a malformed script", with({"--touch-script", d + "script.txt"}), 2,
         d + "script.txt:1: \"\\x1B[31m\" is not a coordinate"},
        {"a script over 64 MiB", with({"--touch-script", d + "big.txt"}), 2,
         "torvane: " + d + "big.txt is larger than 64 MiB"},
        {"64 events in a frame", with({"--touch-script", d + "full.txt"}), 0, "script line 128, frame 1: move"},
        {"65 events in a frame", with({"--touch-script", d + "over.txt"}), 2,
         "torvane: " + d + "over.txt:95: frame 2 has more than 64 events"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun r = runProgram(c.args, d + "out.txt");
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // Status 2 promises that nothing began, which the single line of output shows; with 0 or 1
        // the run went through to its save.
        if (c.status == 2) {
            EXPECT_EQ(lineCount(r.output), 1u) << r.output;  // nothing started
        } else {
            // The save ran before the end and its report.
            const std::size_t save = r.output.find("background save");
            EXPECT_NE(save, std::string::npos) << r.output;
            if (c.status == 1) {
                EXPECT_LT(save, r.output.find(c.says)) << r.output;
            }
        }
    }
    EXPECT_TRUE(std::filesystem::exists(d + "two.png"));
    // This one belongs to the run that exits 1 for nine.png: a screenshot that fails does not stop
    // the others from being written.
    EXPECT_TRUE(std::filesystem::exists(d + "ok.png"));
}

// Without --data-dir the data directory is $XDG_DATA_HOME/torvane/: one that
// cannot be used stops the program as an unusable --data-dir does.
TEST(Program, AnUnusableDefaultDataDirectoryExitsTwo) {
    test::TempDir dir;
    const std::string d = dir.path();
    writeFile(d + "a-file", "x");
    std::filesystem::create_directories(d + "home");
    // A plain file now stands where the program needs its directory. This differs from the first
    // case, where the parent is a file and the directory cannot even be created.
    writeFile(d + "home/torvane", "x");
    const struct {
        const char* name;
        std::string xdg;
        int status;
        std::string says;
    } cases[] = {
        {"XDG_DATA_HOME is a file", d + "a-file", 2,
         "torvane: the data directory " + d + "a-file/torvane cannot be created: Not a directory"},
        {"its torvane is a file", d + "home", 2, "torvane: the data directory " + d + "home/torvane is not a directory"},
        {"a usable one", d + "fresh", 0, "stopped after 3 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No --data-dir is passed, since it would take the place of the default under test. The
        // variable is set for the started program.
        ProgramRun r = runProgram({"--headless", "--frames", "3"}, d + "out.txt", {"XDG_DATA_HOME=" + c.xdg});
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        if (c.status == 2) {
            EXPECT_EQ(lineCount(r.output), 1u) << r.output;
        }
    }
    // Neither "fresh" nor the directory in it existed before, so the program made both, and the
    // database shows that it really stored its data there.
    EXPECT_TRUE(std::filesystem::exists(d + "fresh/torvane/KELVData.db"));
}

// A bad option gives its reason and one line pointing at --help, not the
// whole option list.
TEST(Program, ABadOptionGivesItsReasonAndALinePointingAtHelp) {
    test::TempDir dir;
    // For "--nonsense=secret" the message stops before the equals sign, so a value typed after an
    // unknown option is not repeated. In the last case the valid --server does not hide that --log
    // has nothing after it.
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--frames", "many"}, "torvane: --frames needs a whole number of frames, not \"many\""},
        {{"--nonsense=secret"}, "torvane: unknown option \"--nonsense\""},
        {{"--server", "127.0.0.1:1", "--log"}, "torvane: --log needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        ProgramRun r = runProgram(c.args, dir.path() + "out.txt");
        EXPECT_EQ(r.status, 2);
        // Comparing the whole output proves that the list of options is not printed along with the
        // reason.
        EXPECT_EQ(r.output, c.reason + "\nusage: torvane [options] (torvane --help lists them)\n");
    }
}
