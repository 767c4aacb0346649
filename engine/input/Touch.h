// One finger on the screen, in design coordinates (origin bottom-left).
#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"

namespace eng {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    // Location minus previous location.
    Vec2 getDelta() const { return _location - _previous; }

    // Moves the touch: the current location becomes the previous one.
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    Touch() = default;
    int _id = 0;
    Vec2 _location, _previous, _start;
};

}  // namespace eng
