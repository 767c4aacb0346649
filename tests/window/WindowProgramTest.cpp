// The program in a real window, as players use it: under a virtual X
// server of its own (Xvfb), the game starts on a save of a player who has
// logged in today and reaches the battle; a mouse click sent through the
// window on the bottom bar's menu button changes what the window shows, and
// of the keyboard's keys only the phone's reach the battle. Pictures of the
// window come from xwd, the clicks and keys from xdotool. Skipped only when
// no X server can be started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameTestSupport.h"
#include "RunProgram.h"
#include "TempDir.h"

using Clock = std::chrono::steady_clock;

namespace {

// The window: the 1080 x 1920 design at one half.
constexpr int kWidth = 540, kHeight = 960;

// Starts `args` with the test's environment plus `environment`, stdout and
// stderr to `output` (or nowhere); `keepFd` stays open in the child.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& output, int keepFd = -1) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& add : environment) {
            const std::size_t name = add.find('=') + 1;  // "NAME="
            replaced = replaced || entry.compare(0, name, add, 0, name) == 0;
        }
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        for (int other = 3; other < 1024; ++other)
            if (other != keepFd) ::close(other);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Whether a started process is still running (reaps it when not).
bool running(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    if (running(pid)) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// An X server of our own on a free display, which it picks and reports
// once it accepts clients (-displayfd); stopped with the object.
class VirtualDisplay {
public:
    VirtualDisplay(const std::string& logFile, std::chrono::seconds wait) {
        int ready[2];
        if (pipe(ready) != 0) {
            error = "no pipe";
            return;
        }
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        _pid = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                      std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp", "-noreset"},
                     {}, logFile, ready[1]);
        ::close(ready[1]);
        std::string number;
        const auto deadline = Clock::now() + wait;
        while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
            pollfd p{ready[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[16];
            ssize_t n = read(ready[0], buffer, sizeof buffer);
            if (n <= 0) break;  // it ended before it was ready
            number.append(buffer, std::size_t(n));
        }
        ::close(ready[0]);
        if (number.find('\n') == std::string::npos || !running(_pid)) {
            error = "Xvfb did not start: " + test::readFile(logFile);
            stop(_pid);
            return;
        }
        _name = ":" + number.substr(0, number.find('\n'));
    }
    ~VirtualDisplay() {
        if (_pid > 0 && running(_pid)) {
            ::kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool started() const { return !_name.empty(); }
    std::string environment() const { return "DISPLAY=" + _name; }

    std::string error;

private:
    pid_t _pid = -1;
    std::string _name;
};

// Runs an X client to its end; whether it exited 0, and what it printed.
bool runClient(const VirtualDisplay& x, const std::vector<std::string>& args, const std::string& outputFile,
               std::string* printed = nullptr) {
    pid_t pid = spawn(args, {x.environment()}, outputFile);
    int status = 0;
    waitpid(pid, &status, 0);
    if (printed) *printed = test::readFile(outputFile);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A picture of the window from xwd: 0xRRGGBB per pixel, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

bool readXwd(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto card = [&d](std::size_t i) {
        const unsigned char* p = d.data() + 4 * i;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (d.size() < 100) return false;
    const std::uint32_t headerSize = card(0), format = card(2), width = card(4), height = card(5);
    const std::uint32_t byteOrder = card(7), bitsPerPixel = card(11), bytesPerLine = card(12);
    const std::uint32_t masks[3] = {card(14), card(15), card(16)}, colours = card(19);
    const std::size_t start = std::size_t(headerSize) + std::size_t(colours) * 12;
    if (format != 2 || bitsPerPixel != 32 || bytesPerLine < width * 4 ||
        d.size() < start + std::size_t(bytesPerLine) * height)
        return false;
    picture.width = int(width);
    picture.height = int(height);
    picture.pixels.assign(std::size_t(width) * height, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = d.data() + start + std::size_t(y) * bytesPerLine + 4 * x;
            const std::uint32_t v = byteOrder == 0
                                        ? std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0]
                                        : std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | p[2] << 8 | p[3];
            std::uint32_t rgb = 0;
            for (std::uint32_t mask : masks) {
                const int shift = mask ? __builtin_ctz(mask) : 0;
                rgb = rgb << 8 | (((v & mask) >> shift) & 0xFF);
            }
            picture.pixels[std::size_t(y) * width + x] = rgb;
        }
    return true;
}

// The share of pixels of two pictures of one size that differ.
double changed(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1.0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return double(n) / double(a.pixels.size());
}

// The battle's top bar: the purple level badge at its top left (a window
// point; the home screen there is dark green, the main menu brown).
bool showsTheBattle(const Picture& p) {
    if (p.width != kWidth || p.height != kHeight) return false;
    double r = 0, g = 0, b = 0;
    for (int y = 45; y < 55; ++y)
        for (int x = 50; x < 60; ++x) {
            std::uint32_t v = p.pixels[std::size_t(y) * kWidth + x];
            r += v >> 16 & 0xFF, g += v >> 8 & 0xFF, b += v & 0xFF;
        }
    return b > g + 4000 && r > g + 4000;  // sums of 100 pixels: 40 above green each
}

// Polls `done` until it holds or `seconds` have passed.
bool waitFor(double seconds, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done()) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The game in a window of its own X server, on a save of a player past the
// tutorial who has logged in today (the home screen goes straight to the
// battle), once the window shows the battle: `window` is its id and
// `before` its picture then.
class WindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        x = std::make_unique<VirtualDisplay>(tmp.path() + "xvfb.txt", std::chrono::seconds(30));
        if (!x->started()) GTEST_SKIP() << "no X server could be started: " << x->error;
        std::string printed;
        ASSERT_TRUE(runClient(*x, {"xdotool", "version"}, clientOut, &printed))
            << "xdotool (tools/deps.sh): " << printed;

        const std::string data = gametest::shippedDataDir(tmp);
        ASSERT_FALSE(data.empty());
        gametest::skipTutorialAndDailyReward(data + "/KELVData.db");

        // Under the sanitizers the leak check stays off for this run only: the
        // X server's GL driver (Mesa) is unloaded before the program ends, and
        // the few allocations it keeps cannot be told from ours any more.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string sanitizers = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
        game = test::startProgram({"--data-dir", data, "--server", "127.0.0.1:1", "--log", log}, out,
                                  {x->environment(), "SDL_VIDEODRIVER=x11", sanitizers});
        started = Clock::now();

        // Pictures of the window until it shows the battle. The window is looked
        // up each time: SDL may replace the first one it opens by another when
        // the renderer asks for OpenGL.
        ASSERT_TRUE(waitFor(120, [&] {
            if (!running(game)) return true;
            if (!runClient(*x, {"xdotool", "search", "--name", "^Torvane$"}, clientOut, &printed)) return false;
            std::istringstream ids(printed);
            while (ids >> window)
                if (capture(before) && showsTheBattle(before)) return true;
            return false;
        })) << "the window never showed the battle; " << context();
        ASSERT_TRUE(running(game)) << context();
    }

    void TearDown() override { stop(game); }

    bool capture(Picture& p) {
        return runClient(*x, {"xwd", "-silent", "-id", window, "-out", shot}, clientOut) && readXwd(shot, p);
    }

    std::string context() {
        const std::string text = test::readFile(log);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return std::to_string(seconds) + " s after the start, the program " + (running(game) ? "running" : "ended") +
               "; its output:\n" + test::readFile(out) + "\nthe end of its log:\n" +
               text.substr(text.size() - std::min<std::size_t>(text.size(), 3000));
    }

    test::TempDir tmp;
    std::unique_ptr<VirtualDisplay> x;
    const std::string clientOut = tmp.path() + "client.txt", shot = tmp.path() + "window.xwd";
    const std::string log = tmp.path() + "log.txt", out = tmp.path() + "out.txt";
    pid_t game = -1;
    Clock::time_point started;
    std::string window;
    Picture before;
};

}  // namespace

TEST_F(WindowProgram, AClickOnTheBattlesBottomBarChangesTheWindow) {
    // The bottom bar's menu button, design (988, 38): the main menu replaces
    // the battle. The battle's own motion (the boss, the hint's pulse)
    // changes a tenth of the window at most.
    std::string printed;
    ASSERT_TRUE(runClient(*x,
                          {"xdotool", "mousemove", "--sync", "--window", window, std::to_string(988 / 2),
                           std::to_string(kHeight - 38 / 2), "click", "1"},
                          clientOut, &printed))
        << printed;
    Picture after;
    double share = 0;
    const bool responded = waitFor(30, [&] { return capture(after) && (share = changed(before, after)) > 0.5; });
    EXPECT_TRUE(responded) << "after the click " << share * 100 << "% of the window changed; " << context();
    EXPECT_FALSE(showsTheBattle(after));

    EXPECT_EQ(test::stopProgram(game), 0) << context();
    game = -1;
}

// A phone has a back key and a menu key, and the battle leaves on either:
// the keyboard's other keys leave it running; Escape, the back key, saves
// and ends the program.
TEST_F(WindowProgram, KeysOtherThanBackAndMenuLeaveTheBattleRunning) {
    std::string printed;
    ASSERT_TRUE(runClient(*x, {"xdotool", "windowfocus", "--sync", window}, clientOut, &printed)) << printed;
    ASSERT_TRUE(runClient(*x, {"xdotool", "key", "--delay", "50", "a", "Shift_L", "F5", "Return", "space", "Up"},
                          clientOut, &printed))
        << printed;
    // Well past the frames that take those keys in, even under the sanitizers.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(running(game)) << context();
    EXPECT_EQ(test::readFile(log).find("call int exit() succeed"), std::string::npos) << context();
    Picture after;
    ASSERT_TRUE(capture(after));
    EXPECT_TRUE(showsTheBattle(after)) << context();

    ASSERT_TRUE(runClient(*x, {"xdotool", "key", "Escape"}, clientOut, &printed)) << printed;
    int status = -1;
    const bool ended = waitFor(30, [&] { return waitpid(game, &status, WNOHANG) == game; });
    ASSERT_TRUE(ended) << "Escape did not end the program; " << context();
    game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "; " << context();
    const std::string text = test::readFile(log);
    EXPECT_EQ(test::occurrences(text, "call int exit() succeed"), 1u) << context();
    EXPECT_NE(text.find("host: asked to exit"), std::string::npos) << context();
}

// The keyboard's Back key is the phone's back key too.
TEST_F(WindowProgram, TheKeyboardsBackKeySavesAndEndsTheProgramAsEscapeDoes) {
    std::string printed;
    ASSERT_TRUE(runClient(*x, {"xdotool", "windowfocus", "--sync", window}, clientOut, &printed)) << printed;
    ASSERT_TRUE(runClient(*x, {"xdotool", "key", "XF86Back"}, clientOut, &printed)) << printed;
    int status = -1;
    const bool ended = waitFor(30, [&] { return waitpid(game, &status, WNOHANG) == game; });
    ASSERT_TRUE(ended) << "the Back key did not end the program; " << context();
    game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "; " << context();
    EXPECT_EQ(test::occurrences(test::readFile(log), "call int exit() succeed"), 1u) << context();
}
