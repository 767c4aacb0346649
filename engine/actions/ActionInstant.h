// Actions that do their work at once: call-backs and removal. Inside a
// sequence they run when the sequence reaches them.
#pragma once

#include <functional>

#include "actions/Action.h"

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

}  // namespace eng
