/*
 * Steps node updates and then timers once per frame, while letting callbacks freely arm and cancel
 * either kind. Cancelling only flags the entry and drops its lookup key; compact() later erases
 * what was flagged, at once outside a step or at the end of the running one. New entries go to the
 * back during a step, beyond the counts fixed at its start. The lookup containers therefore hold
 * just the live entries, while the vectors may also hold flagged ones.
 */
#include "scheduler/Scheduler.h"

#include <algorithm>

#include "scene/Node.h"

namespace eng {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Timer* t : _timers) delete t;
}

bool Scheduler::targetActive(const Node* target) const {
    if (!target) return !_globalPaused;
    return target->isRunning() && !target->isPaused();
}

// The target is stored without being retained, so a node must be unscheduled before it is
// destroyed.
void Scheduler::schedule(Callback callback, Node* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    auto id = std::make_pair(static_cast<const Node*>(target), key);
    if (_timerIndex.count(id)) return;  // armed already: nothing changes
    auto* t = new Timer();
    t->callback = std::move(callback);
    t->target = target;
    t->key = key;
    t->interval = interval > 0 ? interval : 0;
    t->repeat = repeat;
    t->delay = delay > 0 ? delay : 0;
    t->useDelay = delay > 0;
    t->runForever = repeat == REPEAT_FOREVER;
    t->paused = paused;
    t->armedFrame = _frame;
    _timers.push_back(t);
    _timerIndex[id] = t;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    auto it = _timerIndex.find(std::make_pair(static_cast<const Node*>(target), key));
    if (it == _timerIndex.end()) return;
    it->second->removed = true;
    _timerIndex.erase(it);
    _dirty = true;
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return _timerIndex.count(std::make_pair(target, key)) != 0;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Timer* t : _timers) {
        if (!t->removed && t->target == target) {
            t->removed = true;
            // Erased here rather than through unschedule(), which could compact _timers in the
            // middle of this walk.
            _timerIndex.erase(std::make_pair(static_cast<const Node*>(target), t->key));
            _dirty = true;
        }
    }
    unscheduleUpdate(target);
    if (!_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (Timer* t : _timers) t->removed = true;
    _timerIndex.clear();
    for (auto& u : _updates) u.removed = true;
    _updateTargets.clear();
    _dirty = true;
    if (!_updating) compact();
}

// Counts the index because _timers may still hold cancelled timers until the step ends.
std::size_t Scheduler::getTimerCount() const { return _timerIndex.size(); }

void Scheduler::scheduleUpdate(Node* target, int priority) {
    if (!target || !_updateTargets.insert(target).second) return;
    UpdateEntry e{target, priority, false};
    // Inserting during a step would shift the entries being walked; append
    // and sort at the compaction instead.
    if (_updating) {
        _updates.push_back(e);
        _dirty = true;
    } else {
        // The upper bound lies past equal priorities, which keeps ties in scheduling order: adding
        // 0 to 0, 0, 5 inserts at index 2.
        auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                    [](int p, const UpdateEntry& u) { return p < u.priority; });
        _updates.insert(pos, e);
    }
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (_updateTargets.erase(target) == 0) return;
    for (auto& u : _updates) {
        if (u.target == target) u.removed = true;
    }
    _dirty = true;
    if (!_updating) compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const { return _updateTargets.count(target) != 0; }

void Scheduler::compact() {
    if (!_dirty) return;
    _dirty = false;
    // A partition keeps the dead pointers intact at the tail for deletion; remove_if would leave
    // unspecified values there.
    auto dead = std::stable_partition(_timers.begin(), _timers.end(), [](Timer* t) { return !t->removed; });
    for (auto it = dead; it != _timers.end(); ++it) delete *it;
    _timers.erase(dead, _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const UpdateEntry& u) { return u.removed; }),
                   _updates.end());
    std::stable_sort(_updates.begin(), _updates.end(),
                     [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
}

// Summed float frame times fall a hair short of round intervals.
static constexpr float kTimeEpsilon = 1e-5f;

void Scheduler::runTimer(Timer* t, float dt) {
    if (t->armedFrame == _frame) return;  // counts from the frame after arming
    t->elapsed += dt;
    auto fire = [&](float arg) {
        t->callback(arg);  // may unschedule t (sets removed) or destroy its target
        ++t->timesExecuted;
        // A callback may cancel this timer and arm a new one under the same key. Without the
        // removed test, unschedule() would then cancel the new one. With repeat 2, the third call
        // makes 3 > 2 and ends the timer.
        if (!t->removed && !t->runForever && t->timesExecuted > t->repeat) {
            unschedule(t->target, t->key);
        }
    };
    if (t->useDelay) {
        if (t->elapsed < t->delay - kTimeEpsilon) return;
        t->elapsed -= t->delay;
        t->useDelay = false;
        fire(t->delay);
        if (t->removed || t->interval <= 0) return;
    }
    if (t->interval <= 0) {
        // Every frame, once.
        if (t->elapsed >= 0) {
            t->elapsed = 0;
            fire(dt);
        }
        return;
    }
    // With interval 0.1 and 0.25 elapsed, this fires twice and carries 0.05 over. A call made
    // early by the epsilon leaves elapsed slightly negative, so the error does not build up.
    while (t->elapsed >= t->interval - kTimeEpsilon && !t->removed) {
        t->elapsed -= t->interval;
        fire(t->interval);
        // A callback that pauses its node stops the catch-up; the time left stays in elapsed until
        // the node runs again.
        if (t->removed || !targetActive(t->target)) break;
    }
}

void Scheduler::beginFrame() {
    ++_frame;
    _frameBegun = true;
}

void Scheduler::update(float dt) {
    // After beginFrame() the frame is already counted, so timers armed between the two calls carry
    // the current number and skip this step.
    if (!_frameBegun) ++_frame;
    _frameBegun = false;
    _updating = true;

    std::size_t nUpdates = _updates.size();
    for (std::size_t i = 0; i < nUpdates; ++i) {
        UpdateEntry e = _updates[i];
        if (e.removed || !targetActive(e.target)) continue;
        Node* n = e.target;
        // Holds the node through its own update, which may drop the last other reference to it.
        n->retain();
        n->update(dt);
        n->release();
    }

    std::size_t nTimers = _timers.size();
    for (std::size_t i = 0; i < nTimers; ++i) {
        Timer* t = _timers[i];
        // Read when its turn comes, so a timer cancelled earlier in this step does not fire.
        if (t->removed) continue;
        if (t->target ? !targetActive(t->target) : (t->paused || _globalPaused)) continue;
        Node* n = t->target;
        if (n) n->retain();
        runTimer(t, dt);
        if (n) n->release();
    }

    _updating = false;
    compact();
}

}  // namespace eng
