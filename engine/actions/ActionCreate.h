// Internal to the action sources: the last step of every `create`.
#pragma once

namespace eng {
namespace actions_detail {

// Hands the creator's reference of a freshly built action to the pool and
// returns it with its own type.
template <class T>
T* finish(T* a) {
    a->autorelease();
    return a;
}

}  // namespace actions_detail
}  // namespace eng
