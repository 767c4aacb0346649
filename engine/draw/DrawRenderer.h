// What the drawing node kinds need from a renderer beyond the core's
// interface: arbitrary textured triangles (progress timers, particles) and
// drawing a subtree masked by another (clipping nodes).
#pragma once

#include <functional>

#include "base/Geometry.h"
#include "director/Renderer.h"

namespace eng {

class Texture2D;

// One corner of a triangle: position in the node's space (design units,
// origin bottom-left), texture coordinate in texture pixels (origin
// top-left) and the colour that multiplies the texel.
struct DrawVertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

class DrawRenderer : public Renderer {
public:
    // Triangles given by `indices` (three per triangle) into `vertices`,
    // mapped to the world by `worldTransform`. A null texture draws the
    // vertex colours alone.
    virtual void drawTriangles(Texture2D* texture, const DrawVertex* vertices, int vertexCount,
                               const int* indices, int indexCount, const AffineTransform& worldTransform) = 0;

    // Draws what `content` draws, only where what `stencil` draws has an
    // alpha above `alphaThreshold` (0..1; 1 or more: wherever the stencil's
    // shapes are, whatever their alpha). `inverted` keeps the outside
    // instead. Both callbacks draw through the renderer they are handed.
    virtual void drawMasked(const std::function<void(Renderer*)>& stencil,
                            const std::function<void(Renderer*)>& content, bool inverted, float alphaThreshold) = 0;
};

}  // namespace eng
