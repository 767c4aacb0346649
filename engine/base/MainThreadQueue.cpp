/*
 * Keeps posted work in a mutex-guarded list that is swapped out whole before it is run or dropped,
 * so the lock is never held while an item executes.
 */
#include "base/MainThreadQueue.h"

namespace eng {

MainThreadQueue* MainThreadQueue::getInstance() {
    static MainThreadQueue* queue = new MainThreadQueue();
    return queue;
}

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(_mutex);
    _pending.push_back(std::move(work));
}

std::size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Leaves _pending empty, so an item can call post without deadlocking and its new work
        // lands in the next batch.
        batch.swap(_pending);
    }
    for (auto& work : batch) work();
    return batch.size();
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _pending.size();
}

void MainThreadQueue::discardPending() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        dropped.swap(_pending);
    }
    // Destroyed outside the lock: a dropped item's captures may post again.
}

}  // namespace eng
