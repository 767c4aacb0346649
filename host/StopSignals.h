// SIGINT, SIGTERM and SIGHUP end the program the ordinary way: a watcher
// thread takes them and asks the director to end from the main thread, so
// the frame loop stops and the background handler saves before the program
// exits. A second stop signal, or a first one the main thread has not acted
// on within kGraceSeconds (it is blocked), ends the process at once with
// status 128 + the signal.
#pragma once

#include <pthread.h>

class StopSignals {
public:
    static constexpr int kGraceSeconds = 5;

    // Blocks the three signals in this thread and every thread made after
    // it (call before any other thread starts) and starts the watcher.
    StopSignals();
    // Stops the watcher; the signals stay blocked.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static void* watch(void* self);
    pthread_t _thread{};
    bool _started = false;
};
