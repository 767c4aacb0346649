// The treasure-box reveal: for one second the picture of a won hero or
// weapon spins, grows and flies to its end point, then the end call shows
// the reward's page. The battle's box opening and the level result's hero
// rewards both run it.
#pragma once

#include <functional>
#include <string>

#include "base/Geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// Where a reveal ends, from the centre of the visible area: 276 left of it
// and 300 above. The battle's game layer stands at that centre.
inline const eng::Vec2 kBoxRevealEndOffset(-276, 300);

// Adds a sprite of `picture` at `start` to `parent` (default z-order, no
// tag, after its other children) at scale 0.2, then runs on it four steps
// of 0.25 s, each turning it by `turn` degrees while scaling it by 2.5,
// 1.4, 1.25 and 1.0 in turn, together with a 1.0 s move to `end`; then
// `endCall` with the sprite. It ends one full turn of four `turn`s later at
// scale 0.875 on `end`. Returns the sprite, still at its start.
eng::Sprite* boxReveal(const std::string& picture, eng::Node* parent, const eng::Vec2& start, const eng::Vec2& end,
                       float turn, std::function<void(eng::Node*)> endCall);
