// The drawing interface the scene graph talks to. The core only walks the
// tree and hands each node's world transform and cascaded colour to its
// `draw`; a concrete renderer (the draw module) turns the calls into pixels.
// A director without a renderer draws nothing (headless tests).
#pragma once

#include <functional>
#include <vector>

#include "base/Geometry.h"

namespace eng {

class Texture2D;

class Renderer {
public:
    virtual ~Renderer();

    // Bracket one frame of drawing (Director::drawScene).
    virtual void beginFrame() {}
    virtual void endFrame() {}

    // A textured quad. `quad` is the rectangle in the node's own space (design
    // units, origin bottom-left), `textureRect` the source rectangle in the
    // texture's pixels (origin top-left, as in the picture file). The quad is
    // mapped to the world by `worldTransform`; `color` multiplies the texels
    // (its alpha is the cascaded opacity). Flips mirror the source rectangle.
    virtual void drawTexturedQuad(Texture2D* texture, const Rect& textureRect, const Rect& quad,
                                  const AffineTransform& worldTransform, const Color4B& color,
                                  bool flipX, bool flipY) = 0;

    // An untextured rectangle in node space (colour layers).
    virtual void drawSolidRect(const Rect& quad, const AffineTransform& worldTransform,
                               const Color4B& color) = 0;

    // Clip everything drawn until the matching pop to a rectangle in world
    // (design) space. Pushes nest: the effective clip is the intersection.
    virtual void pushClipRect(const Rect& worldRect) = 0;
    virtual void popClipRect() = 0;

    // Runs `draw` (a visit of the scene, within beginFrame and endFrame)
    // without drawing anything, and adds to `out` every picture texture
    // without pixels that the drawing would decode: the ones it would draw
    // where the target shows them. Lets the pictures of a frame be decoded
    // together before it is drawn. A renderer that cannot tell adds none.
    virtual void listUndecoded(const std::function<void(Renderer*)>& draw, std::vector<Texture2D*>& out);
};

}  // namespace eng
