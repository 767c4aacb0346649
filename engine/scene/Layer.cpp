/*
 * Provides a window-sized node that can listen for touches and keys, and a variant that fills its
 * rectangle with a colour. Switching input on creates a listener whose callbacks forward to the
 * layer's own handler methods; switching it off unregisters and releases it. The dispatcher can
 * drop a listener by itself, so the code asks isRegistered and does not trust the pointer alone.
 */
#include "scene/Layer.h"

#include "director/Director.h"
#include "director/Renderer.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"

namespace eng {

Layer* Layer::create() {
    auto* l = new Layer();
    return autoreleaseIfInitialized(l, l->init());
}

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    // The node's destructor drops the dispatcher's references; ours go here.
    safeRelease(_touchListener);
    safeRelease(_keyListener);
}

// A call that asks for the current state does nothing, so repeated calls do not register twice.
// After the stale listener is released, the pointer has to be null for the comparison below to see
// touch as off.
void Layer::setTouchEnabled(bool enabled) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // A clean-up dropped the listener: start over with a new one.
    if (_touchListener && !_touchListener->isRegistered()) safeRelease(_touchListener);
    if (enabled == (_touchListener != nullptr)) return;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // The layer holds its own reference, given back by safeRelease here or in the destructor.
        _touchListener->retain();
        // The stored flag is applied to each new listener, so setSwallowsTouches works before
        // touch is enabled and survives switching it off and on.
        _touchListener->setSwallowTouches(_swallowsTouches);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        d->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        // Unregistering comes first, while the layer's reference still keeps the listener alive.
        d->removeEventListener(_touchListener);
        safeRelease(_touchListener);
    }
}

void Layer::setSwallowsTouches(bool swallow) {
    _swallowsTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

// Follows the same steps as setTouchEnabled, with a listener of its own, so keys and touches are
// switched independently.
void Layer::setKeyboardEnabled(bool enabled) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    if (_keyListener && !_keyListener->isRegistered()) safeRelease(_keyListener);
    if (enabled == (_keyListener != nullptr)) return;
    if (enabled) {
        _keyListener = EventListenerKeyboard::create();
        _keyListener->retain();
        _keyListener->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
        _keyListener->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
        d->addEventListenerWithSceneGraphPriority(_keyListener, this);
    } else {
        d->removeEventListener(_keyListener);
        safeRelease(_keyListener);
    }
}

// A listener that was dropped by a clean-up counts as off even while the layer still holds it.
bool Layer::isTouchEnabled() const { return _touchListener && _touchListener->isRegistered(); }

bool Layer::isKeyboardEnabled() const { return _keyListener && _keyListener->isRegistered(); }

// By default a layer answers false to a touch, and the handlers below do nothing; a subclass
// supplies the behaviour.
bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

LayerColor* LayerColor::create() {
    auto* l = new LayerColor();
    return autoreleaseIfInitialized(l, l->init());
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    return autoreleaseIfInitialized(l, l->initWithColor(color, width, height));
}

// Starts fully transparent, with alpha 0, at the size of the window.
bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

// Layer::init sets the window size, so the requested size must be set after it. The colour is
// split: (255, 0, 0, 128) gives _color (255, 0, 0) and _opacity 128.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    _color = Color3B(color.r, color.g, color.b);
    _opacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

// Draws with the colour passed in, not with _color and _opacity. The rectangle starts at the
// node's own origin, and worldTransform places it. With alpha 0 there is nothing to see, so no
// draw call is made.
void LayerColor::draw(Renderer* renderer, const AffineTransform& worldTransform, const Color4B& displayed) {
    if (!renderer || displayed.a == 0) return;
    renderer->drawSolidRect(Rect(0, 0, _contentSize.width, _contentSize.height), worldTransform, displayed);
}

}  // namespace eng
