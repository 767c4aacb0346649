// Points, sizes, rectangles and 2D affine transforms (float, design units).
#pragma once

#include <cmath>

namespace eng {

// Plain float value types for 2D work: points and sizes combine into rectangles, an affine
// transform maps points and rectangles, and the colour types hold 8-bit or float channels. The
// types share no state and need no order of calls; the arithmetic operators return new values, and
// only the compound ones change their left operand. The equality operators compare exactly, so
// computed points that may differ by rounding are better matched with fuzzyEquals.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: with IEEE floats a zero s yields infinities, or NaN for a
    // component that is itself zero.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing distances as long as the limit is
    // squared too: (3, 4) gives 25, to be tested against 5 * 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Zero for perpendicular vectors, positive when they point less than 90 degrees apart and
    // negative beyond that.
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 getNormalized() const {
        float l = length();
        // The guard keeps the zero vector from dividing 0 by 0 and becoming NaN. For (3, 4) the
        // length is 5 and the result (0.6, 0.8).
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
    // Angle from the positive x axis, in radians, counter-clockwise.
    float getAngle() const { return std::atan2(y, x); }
    // Compares each axis on its own, so the tolerance is a square and not a circle: with eps 1,
    // (0, 0) and (1, 1) match although they are about 1.41 apart. A difference of exactly eps
    // still matches.
    bool fuzzyEquals(const Vec2& o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
    static constexpr Vec2 zero() { return {0, 0}; }
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    static constexpr Size zero() { return {0, 0}; }
};

// Stored as the minimum corner plus a size; the max and mid values are computed on each call.
// Sizes are expected to be non-negative: a negative width puts getMaxX below getMinX, and
// containsPoint is then false for every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges are inside: a point on the border is contained.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Two boxes are apart when one ends before the other begins on some axis. The comparisons
        // are strict, so touching edges intersect: x ranges 0..10 and 10..15 meet at 10.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    static constexpr Rect zero() { return {0, 0, 0, 0}; }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // The defaults form the identity. (a, b) is where the unit x vector lands and (c, d) where the
    // unit y vector lands, both before the translation (tx, ty) is added.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a; t.b = b; t.c = c; t.d = d; t.tx = tx; t.ty = ty;
        return t;
    }
    // With a = d = 2, b = c = 0 and tx = 5, the point (3, 4) becomes (2 * 3 + 5, 2 * 4) = (11, 8).
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Axis-aligned box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // this applied after `first`: result(p) = this(first(p)).
    AffineTransform concat(const AffineTransform& first) const;
    AffineTransform inverse() const;
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

struct Color3B {
    unsigned char r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(unsigned char r_, unsigned char g_, unsigned char b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
    static constexpr Color3B green() { return {0, 255, 0}; }
    static constexpr Color3B blue() { return {0, 0, 255}; }
    static constexpr Color3B yellow() { return {255, 255, 0}; }
    static constexpr Color3B gray() { return {166, 166, 166}; }
};

// A default-built colour is opaque white, not transparent black.
struct Color4B {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(unsigned char r_, unsigned char g_, unsigned char b_, unsigned char a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, unsigned char a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by 255 maps the byte range onto 0..1 with both ends exact: 0 gives 0, 51 gives
    // about 0.2 and 255 gives 1. Being explicit, the conversion has to be spelled out by the
    // caller.
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};

// The factor is pi / 180, so 180 degrees gives about 3.14159. Going there and back through
// radiansToDegrees can differ by float rounding.
constexpr float degreesToRadians(float deg) { return deg * 0.01745329252f; }
constexpr float radiansToDegrees(float rad) { return rad * 57.29577951f; }

}  // namespace eng
