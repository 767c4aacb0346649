/*
 * Keeps the registered listeners and hands them key events and a single touch at a time. Both
 * kinds of event take their order from sortedListeners, which ranks scene nodes by drawing order
 * and caches the result until the graph, the listeners or the scene change. A touch is offered to
 * listeners in that order, and those that claim it go into _claimed; its later events go to them
 * alone, until it ends or is cancelled. Handlers may remove listeners or end the touch while a
 * dispatch runs, so the loops work on retained copies and check the state again around each call.
 */
#include "input/EventDispatcher.h"

#include <algorithm>

#include "base/Log.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace eng {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    clearActiveTouch();
    for (EventListener* l : _listeners) {
        // Cleared so that a listener kept alive elsewhere no longer counts as registered.
        l->_registered = false;
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener has one registration at a time; adding it again changes nothing until it is
    // removed.
    if (!listener || !node || listener->_registered) return;
    enlist(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused: enlist gets it for scene graph listeners, and fixed ones must be
    // clearly before or after the graph.
    if (!listener || listener->_registered || priority == 0) return;
    enlist(listener, nullptr, priority);
}

// Takes a reference that drop or the destructor gives back. The version change makes cached orders
// stale, and the node's count lets stampRanks pass over nodes without listeners.
void EventDispatcher::enlist(EventListener* l, Node* node, int fixedPriority) {
    l->retain();
    l->_registered = true;
    l->_node = node;
    l->_fixedPriority = fixedPriority;
    l->_order = _nextOrder++;
    ++_listenerVersion;
    if (node) node->adjustListenerCount(1);
    _listeners.push_back(l);
}

// The caller has already taken the listener out of _listeners. With _registered false, a dispatch
// that still holds it in its copied list skips it.
void EventDispatcher::drop(EventListener* l) {
    ++_listenerVersion;
    l->_registered = false;
    if (l->_node) l->_node->adjustListenerCount(-1);
    l->_node = nullptr;
    // Deferred: the caller may still hold the pointer for the rest of the frame.
    l->autorelease();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Compare addresses only: the pointer may be stale.
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    drop(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // The count spares a scan of the whole list for nodes without listeners; the children are
    // still visited, since each has a count of its own.
    if (node->getListenerCount() > 0) {
        std::vector<EventListener*> keep;
        keep.reserve(_listeners.size());
        std::vector<EventListener*> gone;
        for (EventListener* l : _listeners) (l->_node == node ? gone : keep).push_back(l);
        // The list is complete again before drop runs on the removed ones.
        _listeners.swap(keep);
        for (EventListener* l : gone) drop(l);
    }
    if (recursive) {
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    // Moved out first, so the list is already empty while the listeners are dropped.
    auto old = std::move(_listeners);
    _listeners.clear();
    for (EventListener* l : old) drop(l);
}

std::size_t EventDispatcher::getListenerCount() const { return _listeners.size(); }

// Asked right before each call rather than when sorting, since an earlier handler may have removed
// or disabled the listener or paused its node.
bool EventDispatcher::usable(EventListener* l) const {
    if (!l->_registered || !l->_enabled) return false;
    if (l->_node) return l->_node->isRunning() && !l->_node->isPaused();
    return true;
}

void EventDispatcher::stampRanks(Node* node, unsigned& next) {
    // Drawing order: negative-z children, the node, the other children.
    const auto& kids = node->getChildren();
    std::size_t i = 0, n = kids.size();
    // Stops at the first child that is not negative, so it relies on children being sorted by z. A
    // node with children at -1 and 1, all with listeners, gives the ranks 1 for the first child, 2
    // for the node and 3 for the last.
    for (; i < n && kids[i]->getLocalZOrder() < 0; ++i) stampRanks(kids[i], next);
    if (node->_listenerCount > 0) {
        // The epoch marks the rank as belonging to this walk, so old ranks need no clearing.
        node->_rankEpoch = _rankEpoch;
        node->_rank = next++;
    }
    for (; i < n; ++i) stampRanks(kids[i], next);
}

std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // Touch and keyboard orders are cached apart, so alternating between them does not force a new
    // sort.
    RankCache& cache = _rankCache[type == EventListener::Type::KEYBOARD ? 1 : 0];
    // Enabling or pausing need not be part of this check, because usable looks at both at call
    // time.
    if (cache.valid && cache.graphVersion == Node::getGraphVersion() && cache.listenerVersion == _listenerVersion &&
        cache.scene == scene) {
        return cache.order;
    }
    std::vector<EventListener*> out;
    bool anyGraph = false;
    for (EventListener* l : _listeners) {
        if (l->_type != type) continue;
        out.push_back(l);
        if (l->_node) anyGraph = true;
    }
    if (anyGraph && scene) {
        ++_rankEpoch;
        unsigned next = 1;
        stampRanks(scene, next);
    }
    const unsigned long long epoch = _rankEpoch;
    // Nodes off the running scene get rank 0 (and are skipped when called).
    auto rankOf = [epoch](const EventListener* l) -> unsigned {
        return l->_node && l->_node->_rankEpoch == epoch ? l->_node->_rank : 0;
    };
    // Fixed negative first, then the scene graph topmost first, then fixed positive.
    auto group = [](const EventListener* l) { return l->_node ? 1 : (l->_fixedPriority < 0 ? 0 : 2); };
    std::sort(out.begin(), out.end(), [&](const EventListener* a, const EventListener* b) {
        int ga = group(a), gb = group(b);
        if (ga != gb) return ga < gb;
        if (ga == 1) {
            unsigned ra = rankOf(a), rb = rankOf(b);
            // The higher rank is drawn later, thus on top, and is called first.
            if (ra != rb) return ra > rb;
        } else if (a->_fixedPriority != b->_fixedPriority) {
            return a->_fixedPriority < b->_fixedPriority;
        }
        // Registration order settles ties. It differs for every listener, so the result is fixed
        // although std::sort is not stable.
        return a->_order < b->_order;
    });
    cache.valid = true;
    cache.graphVersion = Node::getGraphVersion();
    cache.listenerVersion = _listenerVersion;
    cache.scene = scene;
    cache.order = out;
    return out;
}

namespace {
// Keeps a listener and its node alive while its handler runs.
struct CallGuard {
    EventListener* listener;
    Node* node;
    // The node is read once: the handler may remove the listener, which clears its node, yet the
    // release must reach the node that was retained.
    CallGuard(EventListener* l) : listener(l), node(l->getSceneGraphNode()) {
        listener->retain();
        if (node) node->retain();
    }
    ~CallGuard() {
        if (node) node->release();
        listener->release();
    }
};
}  // namespace

void EventDispatcher::dispatchTouchBegan(const Vec2& location) {
    // A second touch is ignored until the first is over, so its listeners never see two mixed
    // together.
    if (_touch) return;  // one touch at a time
    _touch = Touch::create(++_nextTouchId, location);
    _touch->retain();
    Touch* touch = _touch;
    // A second reference beside the one in _touch. It keeps the object alive if a handler ends the
    // touch, and so its address cannot be reused and the comparisons with _touch stay valid.
    touch->retain();

    std::vector<EventListener*> order = sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    // Retained for the whole loop, since a handler may remove listeners that come later in the
    // list.
    for (EventListener* l : order) l->retain();
    EventTouch event(EventTouch::EventCode::BEGAN, touch);
    for (EventListener* l : order) {
        if (!usable(l)) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        // Without this handler a listener cannot claim the touch, so it gets no later events of it
        // either.
        if (!tl->onTouchBegan) continue;
        bool claimed;
        {
            CallGuard guard(l);
            event.setCurrentTarget(l->_node);
            claimed = tl->onTouchBegan(touch, &event);
        }
        // A claim counts only if the handler neither removed its own listener nor ended the touch.
        if (claimed && l->_registered && _touch == touch) {
            l->retain();
            _claimed.push_back(l);
            // Swallowing takes a claim: a listener that returns false lets the touch pass on.
            // Listeners that claimed it earlier keep it.
            if (tl->isSwallowTouches()) break;
        }
        if (event.isStopped() || _touch != touch) break;
    }
    for (EventListener* l : order) l->release();
    // Nobody claimed it: the touch is over at once.
    if (_touch == touch && _claimed.empty()) clearActiveTouch();
    touch->release();
}

// Serves moves as well as ends and cancels; only the latter two close the touch.
void EventDispatcher::finishTouch(EventTouch::EventCode evCode, const Vec2& location) {
    if (!_touch) return;
    Touch* touch = _touch;
    touch->retain();
    touch->moveTo(location);
    // A copy, because a handler that ends the touch empties _claimed during the loop.
    std::vector<EventListener*> claimed = _claimed;
    for (EventListener* l : claimed) l->retain();
    EventTouch event(evCode, touch);
    for (EventListener* l : claimed) {
        // A paused or disabled listener misses this event but stays in _claimed, so it can get
        // later ones once it is usable again.
        if (!usable(l)) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        CallGuard guard(l);
        event.setCurrentTarget(l->_node);
        switch (evCode) {
            case EventTouch::EventCode::MOVED:
                if (tl->onTouchMoved) tl->onTouchMoved(touch, &event);
                break;
            case EventTouch::EventCode::ENDED:
                if (tl->onTouchEnded) tl->onTouchEnded(touch, &event);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (tl->onTouchCancelled) tl->onTouchCancelled(touch, &event);
                break;
            default:
                break;
        }
        // Stops when a handler has ended this touch, perhaps with a new one already begun.
        if (event.isStopped() || _touch != touch) break;
    }
    for (EventListener* l : claimed) l->release();
    // A touch begun by a handler in the meantime is not this one and must stay active.
    if (evCode != EventTouch::EventCode::MOVED && _touch == touch) clearActiveTouch();
    touch->release();
}

void EventDispatcher::dispatchTouchMoved(const Vec2& location) {
    finishTouch(EventTouch::EventCode::MOVED, location);
}

void EventDispatcher::dispatchTouchEnded(const Vec2& location) {
    finishTouch(EventTouch::EventCode::ENDED, location);
}

void EventDispatcher::dispatchTouchCancelled(const Vec2& location) {
    finishTouch(EventTouch::EventCode::CANCELLED, location);
}

void EventDispatcher::dispatchTouchCancelled() {
    // Without a location given, the touch is cancelled where it was last seen.
    if (_touch) dispatchTouchCancelled(_touch->getLocation());
}

// Gives back the references taken in dispatchTouchBegan. The next touch can begin only once _touch
// is null.
void EventDispatcher::clearActiveTouch() {
    for (EventListener* l : _claimed) l->release();
    _claimed.clear();
    safeRelease(_touch);
}

// Keys are not claimed: each press or release goes through the listeners anew until one stops the
// event.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    std::vector<EventListener*> order = sortedListeners(EventListener::Type::KEYBOARD);
    for (EventListener* l : order) l->retain();
    EventKeyboard event(key, pressed);
    for (EventListener* l : order) {
        if (!usable(l)) continue;
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        // A reference into the listener, which is retained for the loop and so outlives the call.
        auto& handler = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (!handler) continue;
        CallGuard guard(l);
        event.setCurrentTarget(l->_node);
        handler(key, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : order) l->release();
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) { dispatchKey(key, true); }

void EventDispatcher::dispatchKeyReleased(KeyCode key) { dispatchKey(key, false); }

}  // namespace eng
