/*
 * Forwards start, stop and progress to an inner action while the wrapper keeps the time. The inner
 * action's step() is not called here, so its own clock stays at 0.
 */
#include "actions/ActionEase.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kBack = 1.70158f;
}  // namespace

ActionEase::~ActionEase() { safeRelease(_inner); }

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    safeAssign(_inner, action);
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { _inner->update(ease(t)); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* e = new EaseOut();
    e->_rate = rate;
    return autoreleaseIfInitialized(e, e->initWithAction(action));
}

EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    auto* e = new EaseBackIn();
    return autoreleaseIfInitialized(e, e->initWithAction(action));
}

EaseBackIn* EaseBackIn::clone() const { return create(_inner->clone()); }

// With rate 2, t = 0.25 already gives 0.5.
float EaseOut::ease(float t) const { return std::pow(t, 1 / _rate); }

// At t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088, so the inner update() must accept
// negative progress.
float EaseBackIn::ease(float t) const { return t * t * ((kBack + 1) * t - kBack); }

}  // namespace eng
