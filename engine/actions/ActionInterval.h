// Actions that run over time: moves, scales, turns, fades, tints, Bezier
// paths, waits, and the composites (sequence, spawn, repeat). Each takes its
// start state when it starts (its first step, or when a sequence reaches it).
#pragma once

#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "base/Geometry.h"
#include "base/Vector.h"

namespace eng {

// Moves by an offset. Moves by several actions at once add up: each one
// only adds its own change since its previous step.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _previous;
};

// Moves to a point, from wherever the node is when the move starts.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _end, _start;
};

// Cubic Bezier path: from the start position through two control points to
// the end point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Points relative to the start position; adds up with other moves like MoveBy.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig _config;
    Vec2 _start, _previous;
};

// Points in the parent's space.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig _config;
    Vec2 _start;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _endX = 1, _endY = 1, _startX = 1, _startY = 1;
};

// Multiplies the scale at the start by the factor.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    float _factorX = 1, _factorY = 1;
};

// Turns to an angle in degrees, clockwise, without normalising: from 0 to
// 450 is one and a quarter turns.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _end = 0, _start = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _delta = 0, _start = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, unsigned char opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    unsigned char _end = 255, _start = 255;
};

// FadeTo 255 / FadeTo 0, from the opacity at the start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, unsigned char r, unsigned char g, unsigned char b);
    static TintTo* create(float duration, const Color3B& color) { return create(duration, color.r, color.g, color.b); }
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _end, _start;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    void update(float) override {}
};

// Runs its actions one after the other; its duration is their sum. Actions
// that end at the same moment (instant ones after a finished move, say)
// all run in the same step, in order, even when an earlier one removed the
// node.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped, so a trailing nullptr is allowed.
    template <class... A>
    static Sequence* create(A... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::size_t size() const { return _actions.size(); }

protected:
    void add(FiniteTimeAction* a);
    Vector<FiniteTimeAction*> _actions;
    std::vector<float> _starts;
    std::size_t _next = 0;     // first action not finished
    bool _nextStarted = false;
};

// Runs its actions together; its duration is the longest one's.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(A... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    void add(FiniteTimeAction* a);
    Vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

// Runs the action `times` times in a row, restarting it (from the node's
// state then) each time.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    FiniteTimeAction* _inner = nullptr;
    unsigned _times = 1;
    unsigned _count = 0;
    bool _innerStarted = false;
};

// Restarts the action whenever it ends, for good. Never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
};

// Anything whose percentage a progress action drives (a progress timer).
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

// Drives the percentage of a ProgressTarget node from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _from = 0, _to = 100;
    ProgressTarget* _progress = nullptr;
};

// From the target's percentage at the start.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float toPercentage);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace eng
