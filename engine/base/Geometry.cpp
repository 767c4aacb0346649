/*
 * Composes and inverts 2D affine transforms, and maps a rectangle to the upright box around its
 * four transformed corners.
 */
#include "base/Geometry.h"

#include <algorithm>

namespace eng {

Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p1 = apply(Vec2(r.getMinX(), r.getMinY()));
    Vec2 p2 = apply(Vec2(r.getMaxX(), r.getMinY()));
    Vec2 p3 = apply(Vec2(r.getMinX(), r.getMaxY()));
    Vec2 p4 = apply(Vec2(r.getMaxX(), r.getMaxY()));
    // Turning can make any corner the outermost: a 2 by 1 rectangle turned by 90 degrees gives a 1
    // by 2 box.
    float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::concat(const AffineTransform& f) const {
    // this * f  (apply f first, then this)
    return make(a * f.a + c * f.b, b * f.a + d * f.b, a * f.c + c * f.d, b * f.c + d * f.d,
                a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty);
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // A scale of 0 on either axis can't be undone, so identity is returned instead of dividing by
    // zero.
    if (det == 0) return identity();
    float inv = 1.0f / det;
    return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
}

}  // namespace eng
