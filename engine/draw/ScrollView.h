// A scrolling view: a container node moved inside a view rectangle that
// clips it. The content offset is the container's position in the view's
// space: offset (0, 0) puts the container's lower-left corner at the view's
// lower-left corner, the smallest vertical offset is view height minus
// content height (the container's top at the view's top).
//
// Dragging a touch that began inside the view scrolls it (past an end only
// with a pull that gives way, springing back on release); a released drag
// glides on and slows down. Children added to the view go into the container.
#pragma once

#include "scene/Node.h"

namespace eng {

class EventListenerTouchOneByOne;
class Event;
class ScrollView;
class Touch;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset.
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
};

class ScrollView : public Node {
public:
    enum class Direction { HORIZONTAL, VERTICAL, BOTH };
    // A touch must move this far (design units) before it counts as a drag.
    static constexpr float kDragThreshold = 10;

    // A null container makes an empty one.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;

    // The view's size is this node's content size.
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _contentSize; }
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    void setDirection(Direction d) { _direction = d; }
    Direction getDirection() const { return _direction; }

    // Moves the container. Animated: over a short glide instead of at once.
    // A view that does not bounce keeps the offset within its bounds.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    // Bounds of the offset: min = view size - content size, max = (0, 0).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2(0, 0); }

    void setBounceable(bool bounce) { _bounceable = bounce; }
    bool isBounceable() const { return _bounceable; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isDragging() const { return _dragging; }
    // Whether the current touch has moved far enough to scroll.
    bool isTouchMoved() const { return _touchMoved; }
    // Not owned.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // Whether a world point lies inside the view rectangle.
    bool isPointInView(const Vec2& worldPoint) const;

    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, const Color4B& parentColor) override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    ScrollView() = default;
    bool initWithViewSize(const Size& viewSize, Node* container);
    // Called after every offset change, before the delegate.
    virtual void onScroll() {}
    void applyOffset(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;

    Node* _container = nullptr;
    ScrollViewDelegate* _delegate = nullptr;

private:
    void registerListener();
    void startGlide(const Vec2& target, float seconds);

    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _touchEnabled = true;
    bool _dragging = false;
    bool _touchMoved = false;
    bool _touchActive = false;
    Vec2 _touchStart;
    Vec2 _velocity;  // units per second of a released drag
    Vec2 _lastDelta;
    bool _gliding = false;  // animated move to _glideTarget
    Vec2 _glideFrom, _glideTarget;
    float _glideTime = 0, _glideDuration = 0;
    bool _decelerating = false;
    EventListenerTouchOneByOne* _listener = nullptr;
};

}  // namespace eng
