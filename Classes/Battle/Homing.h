// The homing step shared by the flying sword and the thrown knife.
#pragma once

#include <cmath>

#include "base/Geometry.h"
#include "scene/Node.h"

namespace battle {

// Degrees per radian, as the flights turn their pictures.
inline constexpr float kDegreesPerRadian = 57.29578f;

// One step of a homing flight: `node` turns to face `target` and moves
// `length` units towards it. The pictures are drawn pointing up and to the
// right, along the diagonal (1, 1) at 45 degrees; the engine turns
// clockwise, so the rotation is 45 minus the heading. A node standing on the
// target keeps its place and gets rotation 45.
inline void homeOneStep(eng::Node* node, const eng::Vec2& target, float length) {
    const eng::Vec2 p = node->getPosition();
    const eng::Vec2 d = (target - p).getNormalized();
    node->setRotation(45.0f - std::atan2(d.y, d.x) * kDegreesPerRadian);
    node->setPosition(p + d * length);
}

}  // namespace battle
