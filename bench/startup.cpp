// Cold start of the program as a whole process: fork and exec of
// `torvane --headless --frames 1 --data-dir DIR --server 127.0.0.1:PORT`
// until it exits, on a fresh data directory (the database is copied out of
// the assets) and on one that already holds it. The home screen's login
// goes to a loopback port where nothing listens. And the same start against
// the process floor, `torvane --help` (exec, the shared libraries, the
// usage text), the two run one after the other in every iteration so that
// both see the same load: the ratio of their times is the figure. The
// program is found next to this benchmark's build directory (host/torvane)
// unless TORVANE_BINARY names it.
//
//   bench_startup --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LoopbackServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string programPath() {
    if (const char* env = std::getenv("TORVANE_BINARY")) return env;
    char self[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "torvane";
    self[n] = '\0';
    return (fs::path(self).parent_path().parent_path() / "host" / "torvane").string();
}

// Runs the program once, output discarded; true when it exited with 0.
// Without a data directory it runs `torvane --help`.
bool runOnce(const std::string& program, const std::string& dataDir) {
    static const std::string server = "127.0.0.1:" + std::to_string(test::LoopbackServer::closedPort());
    std::vector<std::string> args = {program, "--headless", "--frames", "1", "--data-dir", dataDir, "--server", server};
    if (dataDir.empty()) args = {program, "--help"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program and a scratch directory for its data directories, removed
// with everything in it at the end.
struct Runs {
    Runs() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char pattern[] = "/tmp/torvane-bench-XXXXXX";
        if (::mkdtemp(pattern)) root = pattern;
    }
    ~Runs() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // One run on `dataDir`; a failure stops the benchmark with an error.
    bool run(benchmark::State& state, const std::string& dataDir) const {
        if (runOnce(program, dataDir)) return true;
        state.SkipWithError(("cannot run " + program).c_str());
        return false;
    }

    const std::string program = programPath();
    std::string root;
};

void BM_ColdStartFreshDataDir(benchmark::State& state) {
    Runs runs;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = runs.root + "/run" + std::to_string(i++);
        state.ResumeTiming();
        if (!runs.run(state, dir)) break;
    }
}
BENCHMARK(BM_ColdStartFreshDataDir)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColdStartExistingDataDir(benchmark::State& state) {
    Runs runs;
    runs.run(state, runs.root);  // the first run makes the copy
    for (auto _ : state)
        if (!runs.run(state, runs.root)) break;
}
BENCHMARK(BM_ColdStartExistingDataDir)->Unit(benchmark::kMillisecond)->UseRealTime();

// The time is the cold start's (existing data directory); the counters give
// the floor's time beside it and the ratio of the two sums.
void BM_ColdStartAgainstFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Runs runs;
    runs.run(state, runs.root);
    double start = 0, floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!runs.run(state, "")) break;
        const auto t1 = Clock::now();
        if (!runs.run(state, runs.root)) break;
        const auto t2 = Clock::now();
        floor += std::chrono::duration<double>(t1 - t0).count();
        start += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["times_floor"] = floor > 0 ? start / floor : 0;
}
BENCHMARK(BM_ColdStartAgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
