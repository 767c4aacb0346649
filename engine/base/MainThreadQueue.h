// Work posted from any thread to run on the main thread, in posting order.
// The frame loop calls `runPending` once per frame.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue* getInstance();

    void post(std::function<void()> work);
    // Runs the work posted before this call; work posted while it runs waits
    // for the next call. Returns how many items ran.
    std::size_t runPending();
    std::size_t pendingCount() const;
    // Drops pending work without running it (tests, shutdown).
    void discardPending();

private:
    // Lets a test hold the lock, as a thread stuck inside post() would.
    friend struct MainThreadQueueLock;
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
};

}  // namespace eng
