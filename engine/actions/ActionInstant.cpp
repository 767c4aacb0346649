/*
 * Wraps a call-back or a removal as an action whose whole work sits in update(), which ignores the
 * progress value.
 */
#include "actions/ActionInstant.h"

#include "actions/ActionCreate.h"
#include "scene/Node.h"

namespace eng {

using actions_detail::finish;

CallFunc* CallFunc::create(std::function<void()> func) {
    auto* a = new CallFunc();
    a->_func = std::move(func);
    return finish(a);
}

// Copies the function object: values captured by copy are duplicated, captured pointers still lead
// to the same objects.
CallFunc* CallFunc::clone() const { return create(_func); }

void CallFunc::update(float) {
    // Calling an empty std::function throws, so it is skipped.
    if (_func) _func();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    auto* a = new CallFuncN();
    a->_func = std::move(func);
    return finish(a);
}

CallFuncN* CallFuncN::clone() const { return create(_func); }

void CallFuncN::update(float) {
    if (_func && _target) _func(_target);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    return finish(a);
}

RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace eng
