// Full-window layers. A Layer can take single touches and keys through its
// own overridable handlers; a LayerColor fills its content with a colour.
#pragma once

#include "input/KeyCode.h"
#include "scene/Node.h"

namespace eng {

class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    // Registers (or removes) a one-by-one touch listener at this layer's
    // scene-graph priority that calls the handlers below.
    void setTouchEnabled(bool enabled);
    // False again after a clean-up removed the listener.
    bool isTouchEnabled() const;
    // Whether a touch this layer claims is hidden from the listeners below (default true).
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return _swallowsTouches; }
    // Registers (or removes) a keyboard listener calling onKeyPressed/Released.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const;

    // Returns whether the layer claims the touch (default: false).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

protected:
    Layer() = default;

private:
    EventListenerTouchOneByOne* _touchListener = nullptr;
    EventListenerKeyboard* _keyListener = nullptr;
    bool _swallowsTouches = true;
};

class LayerColor : public Layer {
public:
    // The window's size unless a size is given.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize(Size(w, _contentSize.height)); }
    void changeHeight(float h) { setContentSize(Size(_contentSize.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void draw(Renderer* renderer, const AffineTransform& worldTransform,
              const Color4B& displayedColorAndOpacity) override;

protected:
    LayerColor() = default;
};

}  // namespace eng
