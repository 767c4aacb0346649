#include "StopSignals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "director/Director.h"

namespace {

std::atomic<bool> shuttingDown{false};
// Set on the main thread when it takes the first stop signal.
std::atomic<bool> actedOn{false};

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// Ends the process now. Written straight to stderr: the main thread may be
// stuck anywhere, the log included.
[[noreturn]] void stopAtOnce(int sig, const char* why) {
    char line[160];
    int n = std::snprintf(line, sizeof line, "torvane: signal %d %s, stopped at once with status %d\n", sig,
                          why, 128 + sig);
    if (n > 0) {
        ssize_t ignored = ::write(2, line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
        (void)ignored;
    }
    _exit(128 + sig);
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace

StopSignals::StopSignals() {
    sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    _started = pthread_create(&_thread, nullptr, &StopSignals::watch, this) == 0;
}

StopSignals::~StopSignals() {
    if (!_started) return;
    shuttingDown = true;
    pthread_kill(_thread, SIGTERM);  // wakes the watcher, which now just returns
    pthread_join(_thread, nullptr);
}

void* StopSignals::watch(void*) {
    sigset_t set = stopSet();
    int first = 0;
    double deadline = 0;
    for (;;) {
        int sig = 0;
        if (first == 0 || actedOn) {
            if (sigwait(&set, &sig) != 0) continue;
        } else {
            // The first signal is waiting for the main thread: wait for a
            // second one until the grace period ends.
            double left = deadline - now();
            if (left <= 0) {
                if (!actedOn && !shuttingDown) stopAtOnce(first, "not acted on within the grace period");
                continue;
            }
            timespec wait{};
            wait.tv_sec = static_cast<time_t>(left);
            wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
            sig = sigtimedwait(&set, nullptr, &wait);
            if (sig < 0) continue;  // timed out (checked above) or interrupted
        }
        if (shuttingDown) return nullptr;
        if (first != 0) stopAtOnce(sig, "after an earlier stop signal");
        first = sig;
        deadline = now() + StopSignals::kGraceSeconds;
        eng::MainThreadQueue::getInstance()->post([sig] {
            actedOn = true;
            eng::log("torvane: signal %d, stopping", sig);
            eng::Director::getInstance()->end();
        });
    }
}
