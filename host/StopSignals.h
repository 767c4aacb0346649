// SIGINT and SIGTERM end the program the ordinary way: a watcher thread
// takes them and asks the director to end from the main thread, so the frame
// loop stops and the background handler saves before the program exits.
#pragma once

#include <pthread.h>

class StopSignals {
public:
    // Blocks the two signals in this thread and every thread made after it
    // (call before any other thread starts) and starts the watcher.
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
