// Frame animations: a list of sprite frames shown one after the other.
#pragma once

#include <string>

#include "actions/Action.h"
#include "base/Geometry.h"
#include "base/Vector.h"
#include "scene/Sprite.h"

namespace eng {

class Texture2D;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of a file as one frame.
    void addSpriteFrameWithFile(const std::string& fileName);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);
    const Vector<SpriteFrame*>& getFrames() const { return _frames; }

    // Seconds each frame is shown.
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned loops) { _loops = loops; }
    unsigned getLoops() const { return _loops; }
    // When set, the sprite goes back to the frame it showed before the
    // animation once it ends; otherwise it keeps the last frame.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    float getDuration() const { return _delayPerUnit * float(_frames.size()) * float(_loops); }

private:
    Animation() = default;
    Vector<SpriteFrame*> _frames;
    float _delayPerUnit = 0.1f;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Runs an animation on a sprite (other nodes are left alone).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return _animation; }

protected:
    Animation* _animation = nullptr;
    SpriteFrame* _original = nullptr;
    int _lastIndex = -1;
};

}  // namespace eng
