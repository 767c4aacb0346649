#include "actions/Action.h"

#include <algorithm>

namespace eng {

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    _duration = d > 0 ? d : 0;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

// Frame times summed in float fall a hair short of round durations
// (60 x 1/60 < 1): a few microseconds count as done.
static constexpr float kTimeEpsilon = 1e-5f;

bool ActionInterval::isDone() const { return !_firstTick && _elapsed >= _duration - kTimeEpsilon; }

void ActionInterval::step(float dt) {
    if (_firstTick) {
        // The first step sets the start state; a zero duration ends here.
        _firstTick = false;
        _elapsed = 0;
        update(_duration > 0 ? 0.f : 1.f);
        return;
    }
    _elapsed += dt;
    update(_duration > 0 && _elapsed < _duration - kTimeEpsilon ? _elapsed / _duration : 1.f);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1);
}

}  // namespace eng
