// Per-frame updates and timers. A timer belongs to a target node and runs
// only while that node is running and not paused; a null target is global
// and always runs. Timers fire in the order they were scheduled.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class Node;

// Repeat count of a timer that never ends by itself.
constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Arms a timer keyed by (target, key). Every `interval` seconds (0: every
    // frame) it calls `callback(interval)`; `repeat` N means N + 1 calls in
    // all (REPEAT_FOREVER: no end); a positive `delay` replaces the first
    // interval. A timer counts time from the frame after the one in which it
    // was armed. A timer shorter than a frame catches up: it fires as many
    // times as whole intervals have passed. Arming a timer that is armed
    // already changes nothing. `paused` only matters for a global timer.
    void schedule(Callback callback, Node* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused = false);
    // Harmless when no such timer is armed, also from inside its own call.
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Every timer and the per-frame update of the target.
    void unscheduleAllForTarget(Node* target);
    // Everything (tests, director reset).
    void unscheduleAll();

    // Per-frame `target->update(dt)`; lower priority first, ties in
    // scheduling order. Scheduling it again changes nothing.
    void scheduleUpdate(Node* target, int priority);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // Pause of the global timers (node timers follow their node).
    void setGlobalPaused(bool paused) { _globalPaused = paused; }

    // Starts a frame (the director calls it first thing in its loop). A timer
    // armed at any point of a frame counts time from the next frame's step.
    // Without it, `update` starts the frame itself.
    void beginFrame();
    // One frame: the per-frame updates, then the timers. Updates and timers
    // added during the step start with the next one.
    void update(float dt);

    // Frame number (incremented by each update) and the timers armed.
    unsigned long long getFrameCount() const { return _frame; }
    std::size_t getTimerCount() const;

private:
    struct Timer {
        Callback callback;
        Node* target;
        std::string key;
        float interval;
        unsigned repeat;
        float delay;
        bool useDelay;
        bool runForever;
        bool paused;  // global timers only
        bool removed = false;
        float elapsed = 0;
        unsigned timesExecuted = 0;
        unsigned long long armedFrame;
    };
    struct UpdateEntry {
        Node* target;
        int priority;
        bool removed;
    };
    struct TimerKeyHash {
        std::size_t operator()(const std::pair<const Node*, std::string>& k) const {
            return std::hash<const void*>()(k.first) ^ (std::hash<std::string>()(k.second) * 31u);
        }
    };

    bool targetActive(const Node* target) const;
    void runTimer(Timer* t, float dt);
    void compact();

    std::vector<Timer*> _timers;  // scheduling order
    std::unordered_map<std::pair<const Node*, std::string>, Timer*, TimerKeyHash> _timerIndex;
    std::vector<UpdateEntry> _updates;  // sorted by priority, stable
    std::unordered_set<const Node*> _updateTargets;  // targets with a live entry
    bool _updating = false;
    bool _frameBegun = false;
    bool _dirty = false;
    bool _globalPaused = false;
    unsigned long long _frame = 0;
};

}  // namespace eng
