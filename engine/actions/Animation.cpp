/*
 * Builds lists of sprite frames and plays them on a sprite. Animate's update turns the progress t
 * into a position within the current loop and then into a frame index, and touches the sprite only
 * when that index changes. With restoring on, startWithTarget keeps the frame shown before and
 * stop puts it back.
 */
#include "actions/Animation.h"

#include <algorithm>
#include <cmath>

#include "actions/ActionCreate.h"
#include "scene/Sprite.h"

namespace eng {

using actions_detail::finish;

Animation* Animation::create() {
    auto* a = new Animation();
    return finish(a);
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    a->_frames = frames;
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.pushBack(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) { addSpriteFrame(SpriteFrame::create(fileName)); }

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    // The duration is read once here, so later changes to the animation's frames, delay or loops
    // don't alter this action's length.
    a->initWithDuration(animation->getDuration());
    safeAssign(a->_animation, animation);
    return finish(a);
}

Animate::~Animate() {
    safeRelease(_animation);
    safeRelease(_original);
}

Animate* Animate::clone() const { return create(_animation); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    safeRelease(_original);
    if (_animation->getRestoreOriginalFrame()) {
        if (auto* s = dynamic_cast<Sprite*>(target)) safeAssign(_original, s->getSpriteFrame());
    }
    // Matches no index, so the first update sets a frame even when that is frame 0.
    _lastIndex = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned loops = std::max(1u, _animation->getLoops());
    // With 4 frames and 2 loops, t = 0.625 gives 1.25, of which 0.25 is kept, so frame 1 shows. At
    // t = 1 the fraction would drop to 0 and show the first frame again; local becomes 1 instead,
    // and the clamp turns index 4 into 3.
    float local = t * float(loops);
    if (t < 1) local -= std::floor(local);
    else local = 1;
    int n = int(frames.size());
    int index = std::clamp(int(local * float(n)), 0, n - 1);
    if (index != _lastIndex) {
        sprite->setSpriteFrame(frames[std::size_t(index)]);
        _lastIndex = index;
    }
}

void Animate::stop() {
    if (_original) {
        if (auto* s = dynamic_cast<Sprite*>(_target)) s->setSpriteFrame(_original);
        safeRelease(_original);
    }
    ActionInterval::stop();
}

}  // namespace eng
