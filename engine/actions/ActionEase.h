// Eases: run an interval action with its progress bent by a curve. The
// back eases overshoot (the node moves past its start or end briefly).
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

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;

protected:
    float ease(float t) const override;
    float _rate = 2;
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

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;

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

// Overshoots the end, then settles.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;

protected:
    float ease(float t) const override;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override;

protected:
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;

protected:
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;

protected:
    float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;

protected:
    float ease(float t) const override;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;

protected:
    float ease(float t) const override;
};

}  // namespace eng
