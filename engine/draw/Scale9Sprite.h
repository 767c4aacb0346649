// Nine-slice sprite: a picture cut into a 3 x 3 grid by its cap insets; the
// corners keep their size, the edges stretch along their length and the
// centre both ways, so a small panel picture fills any content size. When
// the content is smaller than the corners, they shrink to fit.
#pragma once

#include <string>

#include "scene/Node.h"

namespace eng {

class Texture2D;

class Scale9Sprite : public Node {
public:
    // The whole picture (a missing file shows the stand-in picture); its
    // size is the content size until one is set.
    static Scale9Sprite* create(const std::string& fileName);
    // `rect`: the part of the picture to use (pixels, origin top-left).
    static Scale9Sprite* create(const std::string& fileName, const Rect& rect);
    // `capInsets`: the centre cell, relative to `rect` (zero: the middle third).
    static Scale9Sprite* create(const std::string& fileName, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& rect = Rect::zero(),
                                           const Rect& capInsets = Rect::zero());
    ~Scale9Sprite() override;

    void setCapInsets(const Rect& insets);
    // The insets in use (the middle third when none were set).
    Rect getCapInsets() const;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    // The size of the picture part.
    Size getOriginalSize() const { return _rect.size; }
    Texture2D* getTexture() const { return _texture; }

    void draw(Renderer* renderer, const AffineTransform& worldTransform,
              const Color4B& displayedColorAndOpacity) override;

protected:
    Scale9Sprite() = default;

private:
    Texture2D* _texture = nullptr;
    Rect _rect;
    Rect _insets;
};

}  // namespace eng
