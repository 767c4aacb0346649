// Eases: run an interval action with its progress bent by a curve. The
// back-in ease overshoots (the node moves back past its start briefly).
#pragma once

#include <functional>

#include "actions/Action.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    bool initWithAction(ActionInterval* action);
    virtual float ease(float t) const = 0;
    ActionInterval* _inner = nullptr;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;

protected:
    float ease(float t) const override;
    float _rate = 2;
};

// Pulls back first, then goes: t^2 ((s + 1) t - s), s = 1.70158.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;

protected:
    float ease(float t) const override;
};

}  // namespace eng
