#include "StopSignals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <ctime>

#include "base/Log.h"
#include "director/Director.h"

namespace {

// The watcher and the main thread share only these lock-free flags: on its
// way to the deadline and to the exit the watcher takes no lock and
// allocates nothing, so a main thread stuck anywhere (inside the allocator,
// holding the main-thread queue's lock) cannot hold it up.
std::atomic<bool> shuttingDown{false};
// The first stop signal until the main thread takes it; 0 when none waits.
std::atomic<int> pendingSignal{0};
// Set on the main thread when it takes the first stop signal.
std::atomic<bool> actedOn{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// Appends `text`, or the decimal digits of `n` (not negative), to the line
// being built at `at`, never past `end`.
char* put(char* at, char* end, const char* text) {
    while (*text && at < end) *at++ = *text++;
    return at;
}
char* put(char* at, char* end, int n) {
    char digits[12];
    int k = 0;
    unsigned v = n < 0 ? 0u : static_cast<unsigned>(n);
    do {
        digits[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && k < static_cast<int>(sizeof digits));
    while (k > 0 && at < end) *at++ = digits[--k];
    return at;
}

// Ends the process now. The line is built by hand in a buffer of its own
// and written straight to stderr: the main thread may be stuck anywhere,
// the allocator, the stdio locks and the log included.
[[noreturn]] void stopAtOnce(int sig, const char* why) {
    char line[160];
    char* const end = line + sizeof line - 1;
    char* at = put(line, end, "torvane: signal ");
    at = put(at, end, sig);
    at = put(at, end, " ");
    at = put(at, end, why);
    at = put(at, end, ", stopped at once with status ");
    at = put(at, end, 128 + sig);
    *at++ = '\n';
    ssize_t ignored = ::write(2, line, static_cast<size_t>(at - line));
    (void)ignored;
    _exit(128 + sig);
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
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

void StopSignals::actOnPending() {
    const int sig = pendingSignal.exchange(0);
    if (sig == 0) return;
    actedOn = true;
    eng::log("torvane: signal %d, stopping", sig);
    eng::Director::getInstance()->end();
}

void* StopSignals::watch(void*) {
    const sigset_t set = stopSet();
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
        // The clock starts before the main thread is told, and telling it
        // is one store: the main loop's next frame takes it.
        first = sig;
        deadline = now() + StopSignals::kGraceSeconds;
        pendingSignal = sig;
    }
}
