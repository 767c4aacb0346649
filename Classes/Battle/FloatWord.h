// A big word that slides in from its start point to the horizontal centre
// of the screen, waits, slides out to the left edge, removes itself and
// then calls back (the victory word). The word node stays at its parent's
// origin; its label does the moving, in the parent's coordinates.
#pragma once

#include <functional>
#include <string>

#include "base/Geometry.h"
#include "scene/Node.h"

namespace eng {
class Label;
}

class FloatWord : public eng::Node {
public:
    // A word of `text` in "Verdana-Bold" at `fontSize`, its label at
    // `start`; null when the initialisation fails. The caller adds it.
    static FloatWord* create(const std::string& text, int fontSize, eng::Vec2 start);
    ~FloatWord() override = default;
    bool init(const std::string& text, int fontSize, eng::Vec2 start);

    // In to the centre in `speed` seconds, `delay` seconds of rest, out to
    // x 0 in `speed` seconds; then the word leaves its parent and
    // `callback` runs (it must not use the word). Returns at once.
    void floatInOut(float speed, float delay, std::function<void()> callback);

    eng::Label* getLabel() const { return label; }

protected:
    FloatWord() = default;

private:
    eng::Vec2 startPoint;
    eng::Label* label = nullptr;
};
