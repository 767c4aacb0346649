/*
 * Shows a share of a sprite's picture, as a bar or as a pie, according to a percentage. The sprite
 * is not drawn itself: it supplies texture, rectangle, colour, opacity and flips, and its size is
 * copied when it is set. Both shapes are worked out in a unit square with y upwards, then scaled
 * to the content size and mapped to texture rows, which run downwards.
 */
#include "draw/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/DrawRenderer.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

// Angle of `v` from straight up, clockwise (or counter-clockwise), in [0, 2 pi).
float angleFromUp(const Vec2& v, bool counterClockwise) {
    // The arguments are x then y, the reverse of the usual order, which puts zero straight up. A
    // vector to the right gives pi/2 clockwise; counter-clockwise it gives -pi/2, shifted to 3/2
    // pi.
    float a = std::atan2(counterClockwise ? -v.x : v.x, v.y);
    if (a < 0) a += 2 * kPi;
    return a;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    p->init();
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer() { safeRelease(_sprite); }

void ProgressTimer::setSprite(Sprite* sprite) {
    safeAssign(_sprite, sprite);
    // The size is copied at this moment, so a later resize of the sprite is not followed until it
    // is set again.
    setContentSize(sprite ? sprite->getContentSize() : Size::zero());
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::max(0.0f, std::min(100.0f, percentage)); }

void ProgressTimer::setMidpoint(const Vec2& m) {
    // Kept inside the unit square, so that the distances to the edges in drawRadial are never
    // negative.
    _midpoint = Vec2(std::max(0.0f, std::min(1.0f, m.x)), std::max(0.0f, std::min(1.0f, m.y)));
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& world, const Color4B& displayed) {
    if (!renderer || !_sprite || !_sprite->getTexture() || displayed.a == 0 || _percentage <= 0) return;
    const Color3B sc = _sprite->getColor();
    // The sprite's own colour and opacity multiply those of the timer, rounded down: 200 and 128
    // give 100.
    Color4B c((unsigned char)(displayed.r * sc.r / 255), (unsigned char)(displayed.g * sc.g / 255),
              (unsigned char)(displayed.b * sc.b / 255), (unsigned char)(displayed.a * _sprite->getOpacity() / 255));
    if (_type == Type::BAR)
        drawBar(renderer, world, c);
    else
        drawRadial(renderer, world, c);
}

void ProgressTimer::drawBar(Renderer* renderer, const AffineTransform& world, const Color4B& color) {
    const float alpha = _percentage / 100;
    // Half the shown extent on each axis; the shown part is centred on the
    // midpoint and pushed back inside the picture.
    Vec2 half(((1 - _barChangeRate.x) + alpha * _barChangeRate.x) / 2,
              ((1 - _barChangeRate.y) + alpha * _barChangeRate.y) / 2);
    Vec2 lo = _midpoint - half, hi = _midpoint + half;
    // What sticks out on one side is added to the other before the edge is clamped, so the extent
    // is kept. At 25% with rate 1 and midpoint 0, the span -0.125 to 0.125 becomes 0 to 0.25, and
    // the bar grows from the left.
    if (lo.x < 0) hi.x -= lo.x, lo.x = 0;
    if (hi.x > 1) lo.x -= hi.x - 1, hi.x = 1;
    if (lo.y < 0) hi.y -= lo.y, lo.y = 0;
    if (hi.y > 1) lo.y -= hi.y - 1, hi.y = 1;
    const Rect& tr = _sprite->getTextureRect();
    const float W = _contentSize.width, H = _contentSize.height;
    Rect quad(lo.x * W, lo.y * H, (hi.x - lo.x) * W, (hi.y - lo.y) * H);
    float u0 = lo.x, u1 = hi.x;
    // A flipped picture needs the mirrored part of the texture: the span 0 to 0.25 reads 0.75 to
    // 1, and the flip flag passed below mirrors it within the quad.
    if (_sprite->isFlippedX()) u0 = 1 - hi.x, u1 = 1 - lo.x;
    float v0 = 1 - hi.y, v1 = 1 - lo.y;  // picture rows run downwards
    if (_sprite->isFlippedY()) v0 = lo.y, v1 = hi.y;
    Rect tex(tr.origin.x + u0 * tr.size.width, tr.origin.y + v0 * tr.size.height, (u1 - u0) * tr.size.width,
             (v1 - v0) * tr.size.height);
    if (quad.size.width <= 0 || quad.size.height <= 0) return;
    renderer->drawTexturedQuad(_sprite->getTexture(), tex, quad, world, color, _sprite->isFlippedX(),
                               _sprite->isFlippedY());
}

void ProgressTimer::drawRadial(Renderer* renderer, const AffineTransform& world, const Color4B& color) {
    const Rect& tr = _sprite->getTextureRect();
    const float W = _contentSize.width, H = _contentSize.height;
    // A full pie is a plain quad, which needs no DrawRenderer. As a sweep it would end on its own
    // starting point.
    if (_percentage >= 100) {
        renderer->drawTexturedQuad(_sprite->getTexture(), tr, Rect(0, 0, W, H), world, color, _sprite->isFlippedX(),
                                   _sprite->isFlippedY());
        return;
    }
    auto* dr = dynamic_cast<DrawRenderer*>(renderer);
    if (!dr) return;
    const float theta = _percentage / 100 * 2 * kPi;
    const Vec2 m = _midpoint;
    // Outline of the pie in normalised space: the midpoint, the point above
    // it on the top edge, the corners passed, and where the sweep ends.
    std::vector<Vec2> pts{m, Vec2(m.x, 1)};
    const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    std::vector<std::pair<float, Vec2>> passed;
    for (const Vec2& c : corners) {
        float a = angleFromUp(c - m, _reverse);
        // A corner at angle 0 lies straight above the midpoint and is already the starting point.
        if (a > 0 && a < theta) passed.push_back({a, c});
    }
    // The corners are listed clockwise, so a reversed sweep meets them in another order; the
    // outline must follow the sweep.
    std::sort(passed.begin(), passed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& p : passed) pts.push_back(p.second);
    Vec2 d(std::sin(theta) * (_reverse ? -1.0f : 1.0f), std::cos(theta));
    // Finds the nearest edge the ray heads for; the thresholds skip edges it runs parallel to.
    // With a central midpoint at 25%, d is (1, 0) and t is 0.5, so the sweep ends at (1, 0.5),
    // after the corner (1, 1).
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    pts.push_back(m + d * t);

    std::vector<DrawVertex> verts;
    verts.reserve(pts.size());
    for (const Vec2& p : pts) {
        // Flips go into the texture coordinates here, since drawTriangles takes no flip flags.
        float u = _sprite->isFlippedX() ? 1 - p.x : p.x;
        float v = _sprite->isFlippedY() ? p.y : 1 - p.y;
        verts.push_back(DrawVertex{Vec2(p.x * W, p.y * H),
                                   Vec2(tr.origin.x + u * tr.size.width, tr.origin.y + v * tr.size.height), color});
    }
    std::vector<int> idx;
    // A fan around the midpoint, from which every outline point is in direct sight. The four
    // points of the 25% case give 0, 1, 2 and 0, 2, 3.
    for (std::size_t i = 1; i + 1 < verts.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
    dr->drawTriangles(_sprite->getTexture(), verts.data(), int(verts.size()), idx.data(), int(idx.size()), world);
}

}  // namespace eng
