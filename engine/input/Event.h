// Events handed to listeners. A listener may stop the event from reaching
// the listeners after it.
#pragma once

#include <vector>

#include "input/KeyCode.h"

namespace eng {

class Node;
class Touch;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch(EventCode code, Touch* touch) : Event(Type::TOUCH), _code(code), _touch(touch) {}
    EventCode getEventCode() const { return _code; }
    Touch* getTouch() const { return _touch; }

private:
    EventCode _code;
    Touch* _touch;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

}  // namespace eng
