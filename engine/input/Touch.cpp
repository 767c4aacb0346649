/*
 * Creates autoreleased touches whose start, previous and current locations coincide, so the first
 * delta is zero.
 */
#include "input/Touch.h"

namespace eng {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->_id = id;
    t->_location = t->_previous = t->_start = location;
    t->autorelease();
    return t;
}

}  // namespace eng
