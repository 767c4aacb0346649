// The scene-graph node: transform, colour, children ordered by z then
// arrival, lifecycle notifications, and the node's actions, timers and input
// listeners (run only while the node is running, i.e. on the running scene).
#pragma once

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "base/Geometry.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "scheduler/Scheduler.h"

namespace eng {

class Action;
class Renderer;
class Scene;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    // Two-phase construction: `create` allocates, runs `init`, autoreleases.
    virtual bool init();
    ~Node() override;

    // ---- transform -------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const { *x = _position.x; *y = _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Normalised anchor (0..1 of the content size): the point placed at the
    // position and the centre of rotation and scale. Node: (0, 0).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
    }
    // When set, the position places the node's lower-left corner (scenes,
    // layers and menus); rotation and scale still turn about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (scaleX and scaleY are equal unless set apart).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    // ---- appearance --------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    virtual void setOpacity(unsigned char opacity);
    unsigned char getOpacity() const { return _opacity; }
    // The opacity after cascading from the ancestors that cascade opacity.
    unsigned char getDisplayedOpacity() const;
    // On by default: children are drawn with this node's opacity applied.
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    // Off by default: a tint applies to this node only.
    void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // ---- identity ----------------------------------------------------------
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    // Arbitrary data: a plain pointer, or a Ref the node retains.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserObject(Ref* object) { safeAssign(_userObject, object); }
    Ref* getUserObject() const { return _userObject; }

    // ---- children ----------------------------------------------------------
    // Children are kept sorted by local z-order, then order of arrival
    // (adding or reordering a child makes it the latest arrival of its z).
    // This is the drawing order and, reversed, the touch order.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    const Vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    // First child in child order with the tag / name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const { return static_cast<T>(getChildByTag(tag)); }
    Node* getParent() const { return _parent; }
    // The scene this node belongs to, or null.
    Scene* getScene() const;

    virtual void reorderChild(Node* child, int localZOrder);
    // Changes the z-order within the parent (the child becomes the latest arrival).
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Arrival number: ties of z are ordered by it.
    unsigned getOrderOfArrival() const { return _orderOfArrival; }

    // Removal. With cleanup, the actions, timers and input listeners of the
    // whole removed subtree stop for good; without it they are only paused
    // (the node is no longer running) and resume if the node is added again.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // ---- lifecycle ---------------------------------------------------------
    // Called when the node joins the running scene (parents before
    // children); overrides must call the base first.
    virtual void onEnter();
    // After every node of the entering subtree got onEnter.
    virtual void onEnterTransitionDidFinish();
    // Before onExit, when the node is about to leave the running scene.
    virtual void onExitTransitionDidStart();
    // When the node leaves the running scene; overrides must call the base.
    virtual void onExit();
    // Stops the actions, timers and listeners of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // ---- actions -----------------------------------------------------------
    // Runs the action on this node and returns it. It takes its start state
    // at its first step, in the first action phase in which the node is
    // running (never inside this call).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Actions of this node not yet finished (waiting ones included).
    std::size_t getNumberOfRunningActions() const;

    // ---- timers ------------------------------------------------------------
    // Per-frame `update(dt)`, lower priority first, then in scheduling order.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt);

    // Member-function timers: `schedule(&MyLayer::tick, 0.5f)` calls
    // tick(interval) every 0.5 s; `repeat` N gives N + 1 calls (REPEAT_FOREVER
    // for no end); `delay` is the wait before the first call (0: one
    // interval). Scheduling an armed timer changes nothing.
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = REPEAT_FOREVER,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, selectorKey(selector), interval, repeat,
                 delay);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        schedule(selector, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) {
        unschedule(selectorKey(selector));
    }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const {
        return isScheduled(selectorKey(selector));
    }

    // Named timers (the name is the key within this node).
    void schedule(const std::function<void(float)>& callback, const std::string& key, float interval = 0,
                  unsigned repeat = REPEAT_FOREVER, float delay = 0);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
        schedule(callback, key, interval);
    }
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key) {
        schedule(callback, key, interval, repeat, delay);
    }
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Every timer of this node, the per-frame update included.
    void unscheduleAllCallbacks();

    // Pauses / resumes this node's actions, timers and listeners (the node
    // itself; running state is separate).
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // ---- spaces ------------------------------------------------------------
    // This node's space to its parent's.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // World (scene) point into this node's space, origin at the lower-left
    // of the content; the AR forms measure from the anchor point instead.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The axis-aligned box of the transformed content rectangle, in the
    // parent's space.
    Rect getBoundingBox() const;

    // ---- drawing -----------------------------------------------------------
    // Walks this subtree in drawing order: children of negative z, then this
    // node (`draw`), then the others. Invisible nodes are skipped with their
    // subtree. `parentColor` is what the parent passes down (its displayed
    // colour and opacity where it cascades them, white/255 otherwise).
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform,
                       const Color4B& parentColor);
    // Draws this node alone; the node's own kind decides what. No-op here.
    virtual void draw(Renderer* renderer, const AffineTransform& worldTransform,
                      const Color4B& displayedColorAndOpacity);

    // Bumped by every change of any parent-child link or child order, so
    // the event dispatcher can keep its ranking while the tree stays put.
    static unsigned long long getGraphVersion() { return s_graphVersion; }

    // Used by the event dispatcher.
    int getListenerCount() const { return _listenerCount; }
    void adjustListenerCount(int delta) { _listenerCount += delta; }

protected:
    Node();

    // Helpers for subclasses drawing in visit overrides.
    Color4B computeDisplayedColor(const Color4B& parentColor) const;
    Color4B colorForChildren(const Color4B& displayed) const;
    void visitChildren(Renderer* renderer, const AffineTransform& world, const Color4B& forChildren,
                       bool negative);

    // Called when the content size changes (layout-dependent subclasses).
    virtual void onContentSizeChanged() {}

    // Every node kind's transform-relevant setters mark it dirty.
    void markTransformDirty() { _transformDirty = true; }

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;
    unsigned char _opacity = 255;
    Color3B _color;
    bool _cascadeOpacity = true;
    bool _cascadeColor = false;

private:
    template <class M>
    static std::string selectorKey(M selector) {
        std::string key(1 + sizeof(M), '\0');
        std::memcpy(&key[1], &selector, sizeof(M));
        return key;  // starts with '\0', so it never clashes with a name
    }
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    // This node's own actions, timers and listeners (not its children's).
    void dropActionsTimersAndListeners();

    friend class EventDispatcher;
    static unsigned long long s_graphVersion;
    // Drawing rank stamped by the event dispatcher's walk of the scene.
    unsigned long long _rankEpoch = 0;
    unsigned _rank = 0;

    Node* _parent = nullptr;
    Vector<Node*> _children;
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    bool _running = false;
    bool _enterFinished = false;  // between enter-finished and exit
    bool _paused = false;
    int _listenerCount = 0;
    mutable bool _transformDirty = true;
    mutable AffineTransform _transform;
};

}  // namespace eng
