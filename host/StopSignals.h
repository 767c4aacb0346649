// SIGINT, SIGTERM and SIGHUP end the program the ordinary way: a watcher
// thread takes them and leaves the signal in a flag that the main loop reads
// once a frame (actOnPending), which asks the director to end, so the frame
// loop stops and the background handler saves before the program exits. A
// second stop signal, or a first one the main thread has not acted on within
// kGraceSeconds (it is blocked), ends the process at once with status
// 128 + the signal; that path shares no lock with the main thread and
// allocates nothing.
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

    // On the main thread, once a frame: when a first stop signal waits,
    // logs it and asks the director to end.
    static void actOnPending();

private:
    static void* watch(void* self);
    pthread_t _thread{};
    bool _started = false;
};
