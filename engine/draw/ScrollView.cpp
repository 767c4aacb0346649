/*
 * Moves a container node behind a clipped view rectangle in answer to touches, glides and
 * setContentOffset calls. These offset changes go through applyOffset, which places the container
 * and then tells onScroll and the delegate. A new touch stops the motion; once dragged past the
 * threshold it moves the container, and its release starts either a glide back into bounds or a
 * deceleration. update advances whichever of the two is running and unschedules itself when
 * neither is. The listener is registered at initialisation and again in onEnter if it was dropped.
 */
#include "draw/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "director/Director.h"
#include "director/Renderer.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"

namespace eng {

namespace {
constexpr float kGlideSeconds = 0.2f;
constexpr float kStopSpeed = 20;  // units per second below which a glide stops
// Over a whole second this leaves 0.92 to the power 60, about 0.7 % of the speed.
constexpr float kSlowdownPerFrame = 0.92f;  // speed kept per 1/60 s
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new ScrollView();
    v->initWithViewSize(viewSize, container);
    v->autorelease();
    return v;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Node::init()) return false;
    setContentSize(viewSize);
    setContainer(container ? container : Node::create());
    registerListener();
    return true;
}

ScrollView::~ScrollView() {
    if (_listener) {
        // The listener's callbacks capture this object, so it must leave the dispatcher before the
        // object is gone.
        Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
        safeRelease(_listener);
    }
    safeRelease(_container);
}

// Does not clamp the offset to the new bounds or call the delegate; only onScroll runs.
void ScrollView::setViewSize(const Size& size) {
    setContentSize(size);
    onScroll();
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container) return;
    if (_container) Node::removeChild(_container, true);
    safeAssign(_container, container);
    _container->setIgnoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2(0, 0));
    _container->setPosition(0, 0);
    Node::addChild(_container, 0);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    // The container itself has to land on the view, or it would be added to itself; without a
    // container, other children land there too.
    if (child == _container || !_container) {
        Node::addChild(child, localZOrder);
        return;
    }
    _container->addChild(child, localZOrder);
}

// ---- offsets ----------------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Vec2(); }

Vec2 ScrollView::minContainerOffset() const {
    if (!_container) return Vec2();
    Size c = _container->getContentSize();
    return Vec2(_contentSize.width - c.width * _container->getScaleX(),
                _contentSize.height - c.height * _container->getScaleY());
}

Vec2 ScrollView::clampOffset(const Vec2& o) const {
    // The lower bound is applied last and so wins when the bounds cross: a view 100 high with
    // content 60 high has lo.y 40 and hi.y 0, and every vertical offset ends at 40.
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Content smaller than the view: its top (and left) edge stays at the view's.
    return Vec2(std::max(std::min(o.x, hi.x), lo.x), std::max(std::min(o.y, hi.y), lo.y));
}

void ScrollView::applyOffset(const Vec2& offset) {
    if (!_container) return;
    _container->setPosition(offset);
    onScroll();
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    Vec2 o = _bounceable ? offset : clampOffset(offset);
    if (animated) {
        startGlide(o, kGlideSeconds);
        return;
    }
    _gliding = _decelerating = false;
    applyOffset(o);
}

void ScrollView::startGlide(const Vec2& target, float seconds) {
    _decelerating = false;
    _gliding = true;
    // A glide starts where the container is now, so one that replaces a running glide does not
    // jump.
    _glideFrom = getContentOffset();
    _glideTarget = target;
    _glideTime = 0;
    _glideDuration = seconds;
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    if (_gliding) {
        _glideTime += dt;
        float t = std::min(1.0f, _glideTime / _glideDuration);
        // Eases out: half the time covers 1 - 0.25 = 0.75 of the way.
        float eased = 1 - (1 - t) * (1 - t);
        applyOffset(_glideFrom + (_glideTarget - _glideFrom) * eased);
        if (t >= 1) _gliding = false;
    } else if (_decelerating) {
        Vec2 o = getContentOffset() + _velocity * dt;
        // Scaled by dt so the slowdown does not depend on the frame rate: a 1/30 s step keeps 0.92
        // squared, about 0.85.
        _velocity *= std::pow(kSlowdownPerFrame, dt * 60);
        applyOffset(o);
        Vec2 c = clampOffset(o);
        if (c != o) {
            _decelerating = false;
            startGlide(c, kGlideSeconds);
        } else if (_velocity.length() < kStopSpeed) {
            _decelerating = false;
        }
    }
    if (!_gliding && !_decelerating) unscheduleUpdate();
}

// ---- touches ----------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    if (_listener) _listener->setEnabled(enabled);
}

void ScrollView::registerListener() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // A listener that is still registered is kept, so onEnter does not add a second one.
    if (_listener && _listener->isRegistered()) return;
    safeRelease(_listener);  // a clean-up dropped it
    _listener = EventListenerTouchOneByOne::create();
    _listener->retain();
    _listener->setSwallowTouches(true);
    _listener->setEnabled(_touchEnabled);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    d->addEventListenerWithSceneGraphPriority(_listener, this);
}

void ScrollView::onEnter() {
    Node::onEnter();
    registerListener();
}

bool ScrollView::isPointInView(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    // A hidden ancestor hides this view too, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // One touch at a time: a second finger is refused until the first ends or is cancelled.
    if (_touchActive || !isPointInView(touch->getLocation())) return false;
    _touchActive = true;
    _touchMoved = false;
    _dragging = false;
    _gliding = _decelerating = false;
    _velocity = _lastDelta = Vec2();
    _touchStart = touch->getLocation();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!_touchActive) return;
    auto axes = [this](Vec2 v) {
        if (_direction == Direction::VERTICAL) v.x = 0;
        if (_direction == Direction::HORIZONTAL) v.y = 0;
        return v;
    };
    if (!_touchMoved) {
        // Only the allowed axes count: in a vertical view a sideways move of 50 starts no drag.
        // The move that crosses the threshold scrolls by its own delta, not by the whole distance
        // since the start.
        Vec2 total = axes(convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(_touchStart));
        if (total.length() < kDragThreshold) return;
        _touchMoved = _dragging = true;
    }
    Vec2 delta = axes(convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation()));
    Vec2 o = getContentOffset();
    Vec2 c = clampOffset(o);
    if (!_bounceable) {
        applyOffset(clampOffset(o + delta));
    } else {
        // Past an end the content follows at half the finger's pace.
        if (o.x != c.x) delta.x *= 0.5f;
        if (o.y != c.y) delta.y *= 0.5f;
        applyOffset(o + delta);
    }
    _lastDelta = delta;
}

void ScrollView::onTouchEnded(Touch*, Event*) {
    if (!_touchActive) return;
    _touchActive = false;
    if (!_dragging) return;
    _dragging = false;
    Vec2 o = getContentOffset(), c = clampOffset(o);
    if (c != o) {
        startGlide(c, kGlideSeconds);
        return;
    }
    // Takes the last move as one 1/60 s frame: a delta of 5 gives 300 units per second.
    _velocity = _lastDelta * 60;
    if (_velocity.length() >= kStopSpeed) {
        _decelerating = true;
        scheduleUpdate();
    }
}

void ScrollView::onTouchCancelled(Touch*, Event*) {
    if (!_touchActive) return;
    _touchActive = false;
    _dragging = false;
    // A cancelled touch starts no deceleration; it only springs back if the content was past an
    // end.
    Vec2 o = getContentOffset(), c = clampOffset(o);
    if (c != o) startGlide(c, kGlideSeconds);
}

// ---- drawing ----------------------------------------------------------------------

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform, const Color4B& parentColor) {
    if (!_visible || !renderer) return;
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    renderer->pushClipRect(world.apply(Rect(0, 0, _contentSize.width, _contentSize.height)));
    // world serves only the clip rectangle; Node::visit is given the parent's transform, not this
    // one.
    Node::visit(renderer, parentTransform, parentColor);
    renderer->popClipRect();
}

}  // namespace eng
