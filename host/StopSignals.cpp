#include "StopSignals.h"

#include <atomic>
#include <csignal>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "director/Director.h"

namespace {

std::atomic<bool> shuttingDown{false};

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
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
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        if (shuttingDown) return nullptr;
        eng::MainThreadQueue::getInstance()->post([sig] {
            eng::log("torvane: signal %d, stopping", sig);
            eng::Director::getInstance()->end();
        });
    }
}
