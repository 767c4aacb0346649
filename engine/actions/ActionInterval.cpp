/*
 * Moves, scales, turns, fades and tints nodes over time, and combines such actions into larger
 * ones. A leaf action captures the node's state in startWithTarget() and computes each new state
 * from that start and the progress t, so rounding does not pile up from frame to frame. Sequence,
 * Spawn and Repeat turn their own t into progress for their children and call startWithTarget(),
 * update(1) and stop() on them in that order. RepeatForever steps its child in seconds instead.
 * Clones are rebuilt from the configuration, leaving run state behind.
 */
#include "actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "actions/ActionCreate.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace eng {

using actions_detail::finish;

namespace {
// Adding 0.5 turns the truncating cast into rounding: 0 to 255 at t = 0.5 gives 128. The clamp is
// needed because eases can push t outside 0..1, and casting a float that does not fit the byte is
// undefined; it also brings the 255.5 reached at full opacity back to 255.
unsigned char lerpByte(unsigned char a, unsigned char b, float t) {
    float v = float(a) + (float(b) - float(a)) * t + 0.5f;
    return static_cast<unsigned char>(std::clamp(v, 0.f, 255.f));
}
Vec2 bezier(const BezierConfig& c, float t) {
    // From the origin (relative start) through the control points.
    float u = 1 - t;
    // The weight (1 - t)^3 of the start point is left out because that point is zero here. At t =
    // 0.5 the three weights are 0.375, 0.375 and 0.125; at t = 1 only the end position counts.
    float b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return c.controlPoint1 * b1 + c.controlPoint2 * b2 + c.endPosition * b3;
}
}  // namespace

// ---- MoveBy / MoveTo ---------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->_delta = delta;
    return finish(a);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    Vec2 current = _target->getPosition();
    // Lets several relative moves run on one node and add up. With start 0 and delta 100, the node
    // stands at 50 at t = 0.5; if something else shifts it to 60, the start becomes 10 and the
    // move ends at 110.
    _start += current - _previous;  // others' moves since our last step
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    _previous = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->_end = position;
    return finish(a);
}

MoveTo* MoveTo::clone() const { return create(_duration, _end); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    // Writes an absolute position, so shifts made by others between two updates are overwritten,
    // unlike in MoveBy.
    if (_target) _target->setPosition(_start + (_end - _start) * t);
}

// ---- Bezier ---------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration);
    a->_config = config;
    return finish(a);
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void BezierBy::update(float t) {
    if (!_target) return;
    Vec2 current = _target->getPosition();
    // Same correction as in MoveBy: the curve is carried along when something else moves the node.
    _start += current - _previous;
    Vec2 p = _start + bezier(_config, t);
    _target->setPosition(p);
    _previous = p;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration);
    a->_config = config;
    return finish(a);
}

BezierTo* BezierTo::clone() const { return create(_duration, _config); }

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void BezierTo::update(float t) {
    if (!_target) return;
    // The control points are given as positions in the parent, while bezier() expects offsets from
    // the start. They are rebased on every update and _config stays untouched, so clone() still
    // passes the original points.
    BezierConfig rel{_config.controlPoint1 - _start, _config.controlPoint2 - _start, _config.endPosition - _start};
    _target->setPosition(_start + bezier(rel, t));
}

// ---- Scale ----------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->_endX = scaleX;
    a->_endY = scaleY;
    return finish(a);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    // Progress below 0 extrapolates: from 1 to 2 at t = -0.088 the scale is about 0.91.
    if (_target) _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->_factorX = factorX;
    a->_factorY = factorY;
    return finish(a);
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _factorX, _factorY); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end scale is known only once the start scale has been read, so the base call must come
    // first. Each start multiplies again: factor 1.5 on scale 2 ends at 3, and a second round ends
    // at 4.5.
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

// ---- Rotate ---------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->_end = degrees;
    return finish(a);
}

RotateTo* RotateTo::clone() const { return create(_duration, _end); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateTo::update(float t) {
    // Interpolates the plain degree values without looking for the shorter way round: 350 to 10
    // turns back through 340 degrees.
    if (_target) _target->setRotation(_start + (_end - _start) * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->_delta = degrees;
    return finish(a);
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    // Counts from the rotation captured at the start, so rotation set by others during the action
    // is overwritten.
    if (_target) _target->setRotation(_start + _delta * t);
}

// ---- Fade / Tint --------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, unsigned char opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->_end = opacity;
    return finish(a);
}

FadeTo* FadeTo::clone() const { return create(_duration, _end); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_start, _end, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->_end = 255;
    return finish(a);
}

FadeIn* FadeIn::clone() const { return create(_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->_end = 0;
    return finish(a);
}

FadeOut* FadeOut::clone() const { return create(_duration); }

TintTo* TintTo::create(float duration, unsigned char r, unsigned char g, unsigned char b) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->_end = Color3B(r, g, b);
    return finish(a);
}

TintTo* TintTo::clone() const { return create(_duration, _end.r, _end.g, _end.b); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(lerpByte(_start.r, _end.r, t), lerpByte(_start.g, _end.g, t), lerpByte(_start.b, _end.b, t)));
}

// ---- Delay ------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return finish(a);
}

DelayTime* DelayTime::clone() const { return create(_duration); }

// ---- Sequence ---------------------------------------------------------------------------

void Sequence::add(FiniteTimeAction* a) {
    // Null entries are skipped and take no time.
    if (!a) return;
    // The start time is the total before this child is added: durations 1, 0 and 2 give starts 0,
    // 1 and 1 and a total of 3.
    _starts.push_back(_duration);
    _actions.pushBack(a);
    _duration += a->getDuration();
}

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Sequence();
    s->initWithDuration(0);
    for (FiniteTimeAction* a : actions) s->add(a);
    return finish(s);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    s->initWithDuration(0);
    for (FiniteTimeAction* a : actions) s->add(a);
    return finish(s);
}

Sequence* Sequence::clone() const {
    auto* s = new Sequence();
    s->initWithDuration(0);
    // Children are cloned too, because each holds the run state and target of a single run.
    for (FiniteTimeAction* a : _actions) s->add(a->clone());
    return finish(s);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _next = 0;
    _nextStarted = false;
}

void Sequence::update(float t) {
    // Kept in a local because stop() clears _target, and a child's call-back or removal may lead
    // to that while the loop is running.
    Node* target = _target;
    if (!target) return;
    // Tested on t itself, since t * _duration and start + d may round differently and leave the
    // last child unfinished.
    const bool end = t >= 1;
    const float now = t * _duration;
    // One update can finish several children, so a long frame skips none of them. _next only moves
    // forward: finished children are not rewound when an ease lets t fall back.
    while (_next < _actions.size()) {
        FiniteTimeAction* a = _actions[_next];
        float start = _starts[_next];
        float d = a->getDuration();
        if (!_nextStarted) {
            // Not reached yet (an ease can run time backwards before the first).
            if (now < start && _next > 0) break;
            // Starting a child only when it is reached lets it read the state its predecessors
            // left, such as the position where an earlier move ended.
            a->startWithTarget(target);
            _nextStarted = true;
        }
        if (end || now >= start + d) {
            a->update(1);
            a->stop();
            ++_next;
            _nextStarted = false;
            continue;
        }
        // For children of 1 s and 2 s, t = 0.5 gives now = 1.5, so the second child is at (1.5 -
        // 1) / 2 = 0.25.
        a->update(d > 0 ? (now - start) / d : 1);
        break;
    }
}

void Sequence::stop() {
    // Finished children were already stopped in update(); only one that is under way still needs
    // it.
    if (_next < _actions.size() && _nextStarted) _actions[_next]->stop();
    ActionInterval::stop();
}

// ---- Spawn ------------------------------------------------------------------------------

void Spawn::add(FiniteTimeAction* a) {
    if (!a) return;
    _actions.pushBack(a);
    // The longest child sets the duration; shorter ones finish early.
    _duration = std::max(_duration, a->getDuration());
}

Spawn* Spawn::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    s->initWithDuration(0);
    for (FiniteTimeAction* a : actions) s->add(a);
    return finish(s);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    s->initWithDuration(0);
    for (FiniteTimeAction* a : actions) s->add(a);
    return finish(s);
}

Spawn* Spawn::clone() const {
    auto* s = new Spawn();
    s->initWithDuration(0);
    for (FiniteTimeAction* a : _actions) s->add(a->clone());
    return finish(s);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Must be sized on every start, since update() indexes it alongside _actions and a restarted
    // spawn has to run all its children again.
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::update(float t) {
    if (!_target) return;
    const float now = t * _duration;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        float d = a->getDuration();
        // Progress is scaled to each child's own duration. With children of 1 s and 2 s, t = 0.25
        // gives now = 0.5 and progress 0.5 and 0.25; at t = 0.5 the first is completed, stopped
        // and skipped from then on. A child without duration completes at the first update.
        float local = d > 0 ? now / d : 1;
        if (t >= 1 || local >= 1) {
            a->update(1);
            a->stop();
            _finished[i] = true;
        } else {
            a->update(local);
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        // Before the first start _finished is empty, so the size test keeps stop() from reading
        // past it.
        if (i < _finished.size() && !_finished[i]) _actions[i]->stop();
    }
    ActionInterval::stop();
}

// ---- Repeat -----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    // Without an inner action the duration is 0 and update() does nothing.
    r->initWithDuration(action ? action->getDuration() * float(times) : 0);
    safeAssign(r->_inner, action);
    r->_times = times;
    return finish(r);
}

Repeat::~Repeat() { safeRelease(_inner); }

Repeat* Repeat::clone() const { return create(_inner ? _inner->clone() : nullptr, _times); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _count = 0;
    _innerStarted = false;
}

void Repeat::update(float t) {
    if (!_target || !_inner) return;
    const float d = _inner->getDuration();
    const bool end = t >= 1;
    const float now = t * _duration;
    while (_count < _times) {
        float start = d * float(_count);
        if (!_innerStarted) {
            // The inner action is started afresh each round, so relative actions build on the last
            // one: three rounds of a move by 10 end at 30.
            _inner->startWithTarget(_target);
            _innerStarted = true;
        }
        // An inner action without duration runs all its rounds in one update, and testing d here
        // also keeps the division below from seeing zero. For d = 0.5 and 3 rounds, t = 0.5 gives
        // now = 0.75: round one completes, and round two is at 0.25 / 0.5 = 0.5.
        if (end || d <= 0 || now >= start + d) {
            _inner->update(1);
            _inner->stop();
            ++_count;
            _innerStarted = false;
            continue;
        }
        _inner->update((now - start) / d);
        break;
    }
}

void Repeat::stop() {
    // Between rounds the inner action has already been stopped, so the flag prevents a second
    // stop.
    if (_innerStarted && _inner) _inner->stop();
    ActionInterval::stop();
}

// ---- RepeatForever ----------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    safeAssign(r->_inner, action);
    return finish(r);
}

RepeatForever::~RepeatForever() { safeRelease(_inner); }

RepeatForever* RepeatForever::clone() const { return create(_inner ? _inner->clone() : nullptr); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!_inner || !_target) return;
    // The inner action keeps its own clock here, so isDone() and getElapsed() tell when a round
    // ends and by how much it overran.
    if (!_inner->isDone()) _inner->step(dt);
    if (!_inner->isDone()) return;
    float d = _inner->getDuration();
    float over = _inner->getElapsed() - d;
    // Carrying the overrun into the next round keeps the rhythm from drifting: a 0.5 s round that
    // reaches 0.52 hands on 0.02. Whole missed rounds are dropped, not run: d = 0.1 with 0.25 over
    // leaves 0.05.
    if (d > 0 && over > d) over = std::fmod(over, d);
    _inner->stop();
    // Work done during the step or the stop may have stopped this action and cleared its target.
    if (!_target) return;
    _inner->startWithTarget(_target);
    // With no duration the next round waits for the next call, giving one round per frame.
    if (d > 0) {
        // An interval's first step ignores dt, so without this call the overrun would be lost. The
        // overrun can be slightly negative because isDone() accepts a tiny shortfall, hence the
        // test that follows.
        _inner->step(0);  // first tick: the start state of the next round
        if (over > 0) _inner->step(over);
    }
}

// ---- Progress ---------------------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->_from = fromPercentage;
    a->_to = toPercentage;
    return finish(a);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The percentage interface is looked up from the node's real type. On a node without it the
    // action still runs for its full time, but changes nothing.
    _progress = dynamic_cast<ProgressTarget*>(target);
    if (!_progress) log("progress action on a node without a percentage");
}

void ProgressFromTo::update(float t) {
    if (_progress) _progress->setPercentage(_from + (_to - _from) * t);
}

ProgressTo* ProgressTo::create(float duration, float toPercentage) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->_to = toPercentage;
    return finish(a);
}

ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // The base call must come first because it sets _progress. Reading the percentage at each
    // start means a repeated run begins where the node stands, not at the first run's value.
    if (_progress) _from = _progress->getPercentage();
}

}  // namespace eng
