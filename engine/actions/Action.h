// Actions change a node over time. An action is started on its target at
// its first step (so it takes its start state then, not when it is made),
// stepped once per frame by the ActionManager, and stopped when done.
#pragma once

#include "base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy that has not run (run one action object on one node only;
    // clone it to run the same motion elsewhere).
    virtual Action* clone() const = 0;

    virtual bool isDone() const;
    // Binds the target and captures the start state.
    virtual void startWithTarget(Node* target);
    // Called once when the action completes (not when it is removed).
    virtual void stop();
    // Advances by dt seconds of frame time.
    virtual void step(float dt);
    // Sets the state at progress t (0 start, 1 end; eases may leave 0..1).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setTarget(Node* target) { _target = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // Manager bookkeeping.
    bool isStarted() const { return _started; }
    void markStarted() { _started = true; }
    void clearStarted() { _started = false; }
    unsigned long long getAddedEpoch() const { return _addedEpoch; }
    void setAddedEpoch(unsigned long long e) { _addedEpoch = e; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    bool _started = false;
    unsigned long long _addedEpoch = 0;
};

// An action with a known duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float _duration = 0;
};

// Runs over a duration. The first step is at elapsed time 0 (it sets the
// start state); later steps add the frame time, so an action of d seconds
// ends d seconds after its first step. A zero duration completes at its
// first step (the next action phase after it was run, never inside
// runAction).
class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    float getElapsed() const { return _elapsed; }
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float d);
    float _elapsed = 0;
    bool _firstTick = true;
};

// Does its work once, at its first step (update(1)), and is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;

protected:
    bool _done = false;
};

}  // namespace eng
