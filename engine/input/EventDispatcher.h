// Delivers touches and keys to listeners. Scene-graph listeners are ranked
// by their node's place in the drawing order of the running scene: the
// node drawn topmost is asked first (a later sibling's subtree before an
// earlier one's, a node's children of z >= 0 before the node itself, the
// node before its children of negative z); listeners of one node in the
// order they were added. Fixed-priority listeners with a negative priority
// come before all scene-graph listeners, positive ones after (lower first).
// A listener whose node is not running (or is paused) is skipped.
//
// One touch at a time: a touch that begins while another is down is
// ignored. Adding or removing listeners or nodes during a dispatch is safe:
// a listener added during a dispatch waits for the next event, one removed
// is not called again.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "input/EventListener.h"
#include "input/KeyCode.h"

namespace eng {

class Node;
class Scene;
class Touch;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Ignores null and unregistered listeners. The dispatcher's reference is
    // dropped at the end of the frame (autorelease), so a pointer kept by
    // the caller stays valid until then.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    std::size_t getListenerCount() const;

    // Input, in design coordinates (origin bottom-left).
    void dispatchTouchBegan(const Vec2& location);
    void dispatchTouchMoved(const Vec2& location);
    void dispatchTouchEnded(const Vec2& location);
    void dispatchTouchCancelled(const Vec2& location);
    void dispatchTouchCancelled();  // at the last location
    bool isTouchActive() const { return _touch != nullptr; }
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    // Drops the active touch without events (reset).
    void clearActiveTouch();

private:
    std::vector<EventListener*> sortedListeners(EventListener::Type type);
    void stampRanks(Node* node, unsigned& next);
    bool usable(EventListener* l) const;
    void finishTouch(EventTouch::EventCode code, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    // Registers `l` (retained) under a node (fixed priority 0) or a fixed priority.
    void enlist(EventListener* l, Node* node, int fixedPriority);
    void drop(EventListener* l);

    std::vector<EventListener*> _listeners;  // registration order, retained
    unsigned long long _nextOrder = 1;
    Touch* _touch = nullptr;
    std::vector<EventListener*> _claimed;  // retained, in rank order
    int _nextTouchId = 0;
    unsigned long long _rankEpoch = 0;
    // The last ranking per listener type, valid while neither the tree, the
    // listeners nor the running scene changed.
    struct RankCache {
        bool valid = false;
        unsigned long long graphVersion = 0, listenerVersion = 0;
        const Scene* scene = nullptr;
        std::vector<EventListener*> order;
    };
    RankCache _rankCache[2];
    unsigned long long _listenerVersion = 0;
};

}  // namespace eng
