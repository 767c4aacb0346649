// Actions that do their work at once: call-backs, removal, visibility,
// placement. Inside a sequence they run when the sequence reaches them.
#pragma once

#include <functional>

#include "actions/Action.h"
#include "base/Geometry.h"

namespace eng {

class Node;

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    std::function<void()> _func;
};

// Calls back with the node running the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    std::function<void(Node*)> _func;
};

// Removes the node from its parent (with cleanup by default). The node
// stays alive until the current action step ends.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    bool _cleanup = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    Vec2 _position;
};

// Mirrors a sprite (no effect on other nodes).
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    FlipX* clone() const override;
    void update(float t) override;

protected:
    bool _flipped = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    FlipY* clone() const override;
    void update(float t) override;

protected:
    bool _flipped = false;
};

}  // namespace eng
