/*
 * Plays the reveal as one sequence on a new sprite: a four-step spin runs in parallel with the
 * flight, and the end call follows when both are over.
 */
#include "BoxReveal.h"

#include <utility>

#include "actions/Actions.h"
#include "scene/Sprite.h"

namespace {

constexpr float kStartScale = 0.2f;
constexpr float kStepTime = 0.25f;
constexpr float kFlightTime = 1.0f;
// Each factor multiplies the scale reached so far: 0.2 becomes 0.5, 0.7, 0.875 and stays 0.875, so
// the last step only turns.
constexpr float kStepScales[] = {2.5f, 1.4f, 1.25f, 1.0f};

}  // namespace

eng::Sprite* boxReveal(const std::string& picture, eng::Node* parent, const eng::Vec2& start, const eng::Vec2& end,
                       float turn, std::function<void(eng::Node*)> endCall) {
    auto* sprite = eng::Sprite::create(picture);
    sprite->setPosition(start);
    sprite->setScale(kStartScale);
    parent->addChild(sprite);

    eng::Vector<eng::FiniteTimeAction*> steps;
    for (float factor : kStepScales)
        steps.pushBack(eng::Spawn::create(eng::RotateBy::create(kStepTime, turn),
                                          eng::ScaleBy::create(kStepTime, factor)));
    auto* spin = eng::Sequence::create(steps);
    auto* flight = eng::MoveTo::create(kFlightTime, end);
    sprite->runAction(eng::Sequence::create(eng::Spawn::create(spin, flight), eng::CallFuncN::create(std::move(endCall))));
    return sprite;
}
