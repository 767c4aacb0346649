#include "actions/ActionInstant.h"

#include "actions/ActionCreate.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace eng {

using actions_detail::finish;

CallFunc* CallFunc::create(std::function<void()> func) {
    auto* a = new CallFunc();
    a->_func = std::move(func);
    return finish(a);
}

CallFunc* CallFunc::clone() const { return create(_func); }

void CallFunc::update(float) {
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

Show* Show::create() { return finish(new Show()); }
Show* Show::clone() const { return create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return finish(new Hide()); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return finish(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->_position = position;
    return finish(a);
}
Place* Place::clone() const { return create(_position); }
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

FlipX* FlipX::create(bool flipped) {
    auto* a = new FlipX();
    a->_flipped = flipped;
    return finish(a);
}
FlipX* FlipX::clone() const { return create(_flipped); }
void FlipX::update(float) {
    if (auto* s = dynamic_cast<Sprite*>(_target)) s->setFlippedX(_flipped);
}

FlipY* FlipY::create(bool flipped) {
    auto* a = new FlipY();
    a->_flipped = flipped;
    return finish(a);
}
FlipY* FlipY::clone() const { return create(_flipped); }
void FlipY::update(float) {
    if (auto* s = dynamic_cast<Sprite*>(_target)) s->setFlippedY(_flipped);
}

}  // namespace eng
