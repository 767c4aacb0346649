// A sprite shown in part: radial (a pie from 12 o'clock, clockwise unless
// reversed, around the midpoint) or bar (a rectangle growing from the
// midpoint along the axes whose change rate is 1). The percentage is
// 0..100; the progress actions (ProgressFromTo, ProgressTo) drive it.
#pragma once

#include "actions/ActionInterval.h"
#include "scene/Node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { RADIAL, BAR };

    // Shows `sprite` (retained, not a child); its size is the timer's
    // content size. Radial, 0 %, midpoint (0.5, 0.5), change rate (1, 1).
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return _percentage; }
    // Normalised (0..1) point the pie turns around or the bar grows from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Bar: 1 on an axis grows along it, 0 keeps it whole.
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Radial: counter-clockwise instead.
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }

    void draw(Renderer* renderer, const AffineTransform& worldTransform,
              const Color4B& displayedColorAndOpacity) override;

protected:
    ProgressTimer() = default;

private:
    void drawRadial(Renderer* renderer, const AffineTransform& world, const Color4B& color);
    void drawBar(Renderer* renderer, const AffineTransform& world, const Color4B& color);

    Sprite* _sprite = nullptr;
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;
};

}  // namespace eng
