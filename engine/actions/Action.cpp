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
    _laterTick = false;
}

bool ActionInterval::isDone() const {
    if (_firstTick) return false;
    return _duration > 0 ? _elapsed >= _duration : _laterTick;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
        _laterTick = false;
        update(0);
        return;
    }
    _laterTick = true;
    _elapsed += dt;
    float t = _duration > 0 ? std::min(1.f, _elapsed / _duration) : 1.f;
    update(std::max(0.f, t));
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
