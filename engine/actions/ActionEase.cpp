#include "actions/ActionEase.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kPi = 3.14159265358979f;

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

#define ENG_EASE_FACTORY(Name)                                                \
    Name* Name::create(ActionInterval* action) {                              \
        auto* e = new Name();                                                 \
        return autoreleaseIfInitialized(e, e->initWithAction(action));        \
    }                                                                         \
    Name* Name::clone() const { return create(_inner->clone()); }

#define ENG_EASE_RATE_FACTORY(Name)                                           \
    Name* Name::create(ActionInterval* action, float rate) {                  \
        auto* e = new Name();                                                 \
        e->_rate = rate;                                                      \
        return autoreleaseIfInitialized(e, e->initWithAction(action));        \
    }                                                                         \
    Name* Name::clone() const { return create(_inner->clone(), _rate); }

ENG_EASE_RATE_FACTORY(EaseIn)
ENG_EASE_RATE_FACTORY(EaseOut)
ENG_EASE_RATE_FACTORY(EaseInOut)
ENG_EASE_FACTORY(EaseBackIn)
ENG_EASE_FACTORY(EaseBackOut)
ENG_EASE_FACTORY(EaseBackInOut)
ENG_EASE_FACTORY(EaseSineIn)
ENG_EASE_FACTORY(EaseSineOut)
ENG_EASE_FACTORY(EaseSineInOut)
ENG_EASE_FACTORY(EaseExponentialOut)

float EaseIn::ease(float t) const { return std::pow(t, _rate); }

float EaseOut::ease(float t) const { return std::pow(t, 1 / _rate); }

float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, _rate);
    return 1.0f - 0.5f * std::pow(2 - t, _rate);
}

float EaseBackIn::ease(float t) const { return t * t * ((kBack + 1) * t - kBack); }

float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}

float EaseBackInOut::ease(float t) const {
    const float s = kBack * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}

float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }

float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }

float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }

float EaseExponentialOut::ease(float t) const { return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t); }

}  // namespace eng
