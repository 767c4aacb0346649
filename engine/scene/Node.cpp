/*
 * Keeps a tree of scene nodes and works out each node's transform, displayed colour and drawing
 * order. Geometry setters only mark the transform dirty, and the matrix is rebuilt when it is next
 * asked for. Children are kept sorted on insertion, so visit draws by walking the list once,
 * handing the world transform and colour down. Entering and leaving also pass down the tree, and
 * as their handlers may change the child lists, those walks use copies. Actions, timers and
 * listeners are held by the Director's managers with the node as target, so they are dropped
 * before the node goes away.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "input/EventDispatcher.h"
#include "input/Touch.h"
#include "scene/Scene.h"

namespace eng {

namespace {
unsigned g_nextArrival = 1;
}

// Raised when a child is inserted, reordered or detached, so a saved value that differs means the
// tree has changed since.
unsigned long long Node::s_graphVersion = 1;

Node::Node() = default;

Node* Node::create() {
    auto* n = new Node();
    return autoreleaseIfInitialized(n, n->init());
}

bool Node::init() { return true; }

Node::~Node() {
    dropActionsTimersAndListeners();
    // A child retained elsewhere outlives this node, so its parent pointer is cleared before the
    // list lets go of it. No exit handlers run here.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    safeRelease(_userObject);
}

// ---- transform ---------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    _transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    _transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    _transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    // Returning early on an equal size means onContentSizeChanged runs only for a real change, and
    // a handler that sets the same size again does not recurse.
    if (size == _contentSize) return;
    _contentSize = size;
    _transformDirty = true;
    onContentSizeChanged();
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
    _transformDirty = true;
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    _transformDirty = true;
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    _transformDirty = true;
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    _transformDirty = true;
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    _transformDirty = true;
}

// Returns a reference to the cached matrix; copy it to keep a value past the node's next change.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        float rad = degreesToRadians(_rotation);
        float cr = 1, sr = 0;
        if (_rotation != 0) {
            cr = std::cos(rad);
            sr = std::sin(rad);
        }
        // Clockwise rotation in a y-up space.
        float a = cr * _scaleX, b = -sr * _scaleX;
        float c = sr * _scaleY, d = cr * _scaleY;
        Vec2 ap = getAnchorPointInPoints();
        Vec2 pos = _position;
        // With the flag set, an unrotated, unscaled node has its lower left corner, not its
        // anchor, at the position.
        if (_ignoreAnchorPointForPosition) pos += ap;
        // The translation makes the anchor land on pos. With scale 2, no rotation, ap (50, 20) and
        // pos (200, 100) it is (100, 60), and the anchor maps to 100 + 2 * 50 = 200 and 60 + 2 *
        // 20 = 100.
        _transform = AffineTransform::make(a, b, c, d, pos.x - (a * ap.x + c * ap.y), pos.y - (b * ap.x + d * ap.y));
        _transformDirty = false;
    }
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent goes in front of what has been gathered so far, so a point passes through the
    // node's own transform first and the root's last.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measures from the anchor instead of the corner: with the anchor at (50, 20), the node point
    // (60, 25) becomes (10, 5).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    // Only the node's own content counts; children that stick out do not enlarge the box.
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- appearance ----------------------------------------------------------------

void Node::setVisible(bool visible) { _visible = visible; }

void Node::setOpacity(unsigned char opacity) { _opacity = opacity; }

void Node::setColor(const Color3B& color) { _color = color; }

unsigned char Node::getDisplayedOpacity() const {
    unsigned o = _opacity;
    for (const Node* p = _parent; p; p = p->_parent) {
        // The first ancestor that does not cascade ends the walk, since it also blocks everything
        // above it. Own opacity 200 under a cascading parent of 128 gives 200 * 128 / 255 = 100,
        // and another such ancestor of 128 makes it 50.
        if (p->_cascadeOpacity) o = o * p->_opacity / 255;
        else break;
    }
    return static_cast<unsigned char>(o);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = _color.r, g = _color.g, b = _color.b;
    for (const Node* p = _parent; p; p = p->_parent) {
        if (!p->_cascadeColor) break;
        r = r * p->_color.r / 255;
        g = g * p->_color.g / 255;
        b = b * p->_color.b / 255;
    }
    return Color3B(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b));
}

Color4B Node::computeDisplayedColor(const Color4B& parent) const {
    // The argument is what the parent hands down through colorForChildren, not its raw colour; 255
    // leaves a channel as it is.
    return Color4B(static_cast<unsigned char>(_color.r * parent.r / 255),
                   static_cast<unsigned char>(_color.g * parent.g / 255),
                   static_cast<unsigned char>(_color.b * parent.b / 255),
                   static_cast<unsigned char>(_opacity * parent.a / 255));
}

Color4B Node::colorForChildren(const Color4B& displayed) const {
    // White and opaque is the neutral start: what does not cascade reaches the children as 255, so
    // they show their own value.
    Color4B c(255, 255, 255, 255);
    if (_cascadeColor) {
        c.r = displayed.r;
        c.g = displayed.g;
        c.b = displayed.b;
    }
    if (_cascadeOpacity) c.a = displayed.a;
    return c;
}

// ---- children --------------------------------------------------------------------

void Node::insertChild(Node* child, int z) {
    child->_localZOrder = z;
    child->_orderOfArrival = g_nextArrival++;
    ++s_graphVersion;
    // Sorted by (z, arrival); the newcomer is the latest arrival, so it goes
    // after every child of the same or lower z.
    auto pos = std::upper_bound(_children.begin(), _children.end(), z,
                                [](int zz, Node* n) { return zz < n->_localZOrder; });
    // Only z is compared; arrival order follows from the place. Among z values -1, 0, 0, 2 a new 0
    // goes in at index 3, just before the 2.
    _children.insert(static_cast<std::size_t>(pos - _children.begin()), child);
}

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child || child == this) return;
    // A child is not moved over from another parent; it has to be removed there first.
    if (child->_parent) {
        log("addChild: the child already has a parent");
        return;
    }
    insertChild(child, localZOrder);
    // Set before onEnter, so the child's handler can already reach its parent and scene.
    child->_parent = this;
    if (_running) {
        child->onEnter();
        // Before this node's own enter-finished, that call reaches the child.
        if (_enterFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the child is added, so its onEnter already sees the tag.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children in drawing order, so of several with the same tag the one with the
    // lowest z, then the earliest arrival, is returned.
    for (Node* c : _children) {
        if (c->_tag == tag) return c;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children) {
        if (c->_name == name) return c;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // Null when the topmost node is not a Scene, as in a tree not yet attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    // The extra reference covers the moment outside the list. No exit, enter or clean-up happens,
    // so actions and timers go on. The child counts as a new arrival: with A and B both at z 0,
    // giving A z 0 again puts it after B.
    child->retain();
    _children.eraseObject(child);
    insertChild(child, localZOrder);
    child->release();
}

void Node::setLocalZOrder(int z) {
    // Without a parent the value is just stored, and the addChild that takes no z uses it later.
    if (_parent) _parent->reorderChild(this, z);
    else _localZOrder = z;
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit notifications.
    child->retain();
    // Exit handlers and clean-up run while the child is still linked, so they can reach the
    // parent; the link is cut afterwards.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
    _children.eraseObject(child);
    ++s_graphVersion;
    child->release();
}

// Removal by tag, by name and from the child itself comes through here too, so an override such as
// Menu's sees those as well.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Exit handlers may add or remove children: work on a copy.
    Vector<Node*> old = _children;
    for (Node* c : old) {
        // An earlier child's exit handler may already have taken this one out.
        if (c->_parent == this) detachChild(c, cleanup);
    }
}

// ---- lifecycle ---------------------------------------------------------------------

void Node::onEnter() {
    // Set before the loop, so a child added by a handler is entered by addChild, as the copy does
    // not hold it.
    _running = true;
    _enterFinished = false;
    Vector<Node*> kids = _children;
    for (Node* c : kids) {
        // A child that a handler removed is skipped, and so is one removed and added again, which
        // addChild has already entered.
        if (c->_parent == this && !c->_running) c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Also set first: from here on addChild itself gives newcomers this call.
    _enterFinished = true;
    Vector<Node*> kids = _children;
    for (Node* c : kids) {
        if (c->_parent == this) c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    Vector<Node*> kids = _children;
    for (Node* c : kids) {
        if (c->_parent == this) c->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    Vector<Node*> kids = _children;
    for (Node* c : kids) {
        if (c->_parent == this && c->_running) c->onExit();
    }
    // Cleared last, so the children leave while this node still counts as running.
    _running = false;
    _enterFinished = false;
}

void Node::dropActionsTimersAndListeners() {
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    if (_listenerCount > 0) d->getEventDispatcher()->removeEventListenersForTarget(this);
}

void Node::cleanup() {
    dropActionsTimersAndListeners();
    Vector<Node*> kids = _children;
    // Reaches the whole subtree but detaches nothing and leaves the running flags alone.
    for (Node* c : kids) c->cleanup();
}

// ---- actions -----------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

// The node is not passed on; the action alone says what to remove.
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- timers ------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return Director::getInstance()->getScheduler()->isUpdateScheduled(this); }

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    Director::getInstance()->getScheduler()->schedule(callback, this, key, interval, repeat, delay);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // No interval and no repeats leave a single call after the delay. The key lets unschedule
    // cancel it before then.
    schedule(callback, key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

// Changes this node's flag alone; children keep their own.
void Node::pause() { _paused = true; }

void Node::resume() { _paused = false; }

// ---- drawing ---------------------------------------------------------------------------

void Node::visitChildren(Renderer* renderer, const AffineTransform& world, const Color4B& forChildren,
                         bool negative) {
    for (std::size_t i = 0; i < _children.size(); ++i) {
        Node* c = _children[i];
        // Draws one half of the children: those with z below 0 when negative is true, the others
        // when it is false. A caller that draws itself between the two calls gets the same order
        // as visit.
        if ((c->_localZOrder < 0) == negative) c->visit(renderer, world, forChildren);
    }
}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, const Color4B& parentColor) {
    // Hides the whole subtree, although the children's own flags stay true.
    if (!_visible) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    Color4B displayed = computeDisplayedColor(parentColor);
    Color4B forChildren = colorForChildren(displayed);
    std::size_t i = 0, n = _children.size();
    // Children are sorted by z: the negative ones are drawn first.
    for (; i < n && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, world, forChildren);
    // The node's own drawing falls between the two groups: with children at z -1, 0 and 2 the
    // order is -1, the node, 0, 2.
    draw(renderer, world, displayed);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world, forChildren);
}

void Node::draw(Renderer*, const AffineTransform&, const Color4B&) {}

}  // namespace eng
