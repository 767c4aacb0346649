/*
 * Draws a node tree into a headless software renderer and reports labels and pictures that are
 * misplaced, covered, overlapping or hard to read. check() sends a Walk through the tree; the Walk
 * points Probe::current at a fresh Drawn record around the node's draw call, and Probe files the
 * calls and the label ink there. The textured quads of labels are held back from the main target,
 * so the pixels read under a text show the pictures beneath it. Checker then works on the finished
 * list, whose order is the draw order: a higher index lies on top.
 */
#include "LayoutCheck.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <unordered_map>

#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "NoTouchTurnLayer.h"
#include "UILockLayer.h"
#include "engine.h"

namespace layout {

namespace {

using eng::AffineTransform;
using eng::Color4B;
using eng::Node;
using eng::Rect;
using eng::Vec2;

// Both the world space in which boxes are compared and the pixel size of the headless target.
constexpr float kScreenW = 1080, kScreenH = 1920;
// Applies to both axes, so one texel in four is sampled. The shares below are ratios of samples
// and do not depend on the step.
constexpr int kInkStep = 2;            // sample every other texel of a label
constexpr int kOpaque = 128;           // alpha from which a texel counts
constexpr float kSlack = 1.0f;         // boxes may reach this far past an edge
// Compared with the negative width of an intersection: boxes 2 apart give -2, which is above -3,
// so they count as touching.
constexpr float kMinGap = 3.0f;        // texts closer than this touch
constexpr double kOverShare = 0.03;    // share of the ink over another picture that counts
constexpr double kCoverShare = 0.01;   // share of the ink hidden by a later picture that counts
// Reaching this share drops the label from all the rules, the overlap rule included, because a
// dialog or page has taken its place.
constexpr double kHiddenShare = 0.5;   // share hidden by a higher layer that takes a label out
constexpr double kReadableShare = 0.9; // share of the ink that must reach the contrast

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
};

Box boxOf(const Rect& r) { return Box{r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY()}; }
// The result is not clamped: for boxes that lie apart the width or height is negative and tells
// the gap. Spans 0..10 and 14..20 give 14..10, a width of -4, which checkOverlaps relies on.
Box intersection(const Box& a, const Box& b) {
    return Box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
Box unite(const Box& a, const Box& b) {
    return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
// Inverted boxes count as empty too. That covers the start value {1e9, 1e9, -1e9, -1e9} used
// throughout, which unite() replaces with the first real box it meets.
bool empty(const Box& b) { return b.x1 <= b.x0 || b.y1 <= b.y0; }
bool inside(const Vec2& p, const Box& b) { return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1; }
// The slack absorbs rounding: a box from -1 to 1081 still lies within the 1080-wide screen.
bool within(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 - kSlack && inner.y0 >= outer.y0 - kSlack && inner.x1 <= outer.x1 + kSlack &&
           inner.y1 <= outer.y1 + kSlack;
}
const Box kScreen{0, 0, kScreenW, kScreenH};
// Bottom entry of the clip stack, so that a node outside any clip needs no special case.
const Box kEverywhere{-1e9f, -1e9f, 1e9f, 1e9f};

// Coordinates are clamped to the surface, so a point on the far edge of a quad reads the last
// texel instead of running past the buffer. A texel is taken as four bytes with alpha in the last.
// Null means there are no pixels to read, and callers treat that as transparent.
const unsigned char* texel(eng::Texture2D* t, float x, float y) {
    SDL_Surface* s = t ? t->getSurface() : nullptr;
    if (!s || s->w <= 0 || s->h <= 0) return nullptr;
    int ix = std::clamp(int(x), 0, s->w - 1), iy = std::clamp(int(y), 0, s->h - 1);
    return static_cast<const unsigned char*>(s->pixels) + iy * s->pitch + ix * 4;
}

// The rectangle of a texture's texels of at least half alpha within `rect`
// (texel space, origin top-left); empty when there is none.
// Kept for one check: textures do not change while it runs.
std::map<std::tuple<eng::Texture2D*, float, float, float, float>, Rect> g_opaque;

// Scans the rectangle once and remembers the result under the texture's pointer and the rectangle.
// A pointer says nothing about the pixels behind it, which is why check() empties the cache before
// each run.
Rect opaqueTexels(eng::Texture2D* t, const Rect& rect) {
    const auto key = std::make_tuple(t, rect.getMinX(), rect.getMinY(), rect.size.width, rect.size.height);
    if (auto it = g_opaque.find(key); it != g_opaque.end()) return it->second;
    SDL_Surface* s = t->getSurface();
    // With no pixels to look at, the whole rectangle counts as seen.
    if (!s) return g_opaque[key] = rect;
    int x0 = std::max(0, int(rect.getMinX())), y0 = std::max(0, int(rect.getMinY()));
    int x1 = std::min(s->w, int(std::ceil(rect.getMaxX()))), y1 = std::min(s->h, int(std::ceil(rect.getMaxY())));
    // The limits start inverted, so if no texel qualifies maxX stays below minX and the empty
    // rectangle is returned.
    int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y) {
        const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        for (int x = x0; x < x1; ++x)
            if (row[x * 4 + 3] >= kOpaque) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    if (maxX < minX) return g_opaque[key] = Rect();
    // Both limits are inclusive, hence the + 1: texels 3 to 7 are 5 wide.
    return g_opaque[key] = Rect(float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1));
}

// One draw call, in the node's own space.
struct Call {
    enum Kind { Quad, Solid, Triangles } kind = Quad;
    eng::Texture2D* texture = nullptr;
    Rect texRect, quad;
    // The inverse is kept so that alphaAt() can bring a world point back into the node's space
    // without computing it for each sample.
    AffineTransform world, inverse;
    Color4B colour;
    bool flipX = false, flipY = false;
    std::vector<eng::DrawVertex> vertices;
    std::vector<int> indices;
    // In world space, unlike the quad and the vertices; it is the intersection of the clips in
    // force when the call was made.
    Box clip;

    // The box of what the call shows: for a textured quad, of its texels
    // of at least half alpha (a picture's transparent margin is not seen).
    Box bounds() const {
        if (kind == Solid) return boxOf(world.apply(quad));
        if (kind == Quad) {
            Rect seen = quad;
            if (texture && texRect.size.width > 0 && texRect.size.height > 0) {
                Rect ink = opaqueTexels(texture, texRect);
                // A quad with nothing opaque gives the inverted box, which adds nothing when
                // united with the boxes of the node's other calls.
                if (ink.size.width <= 0) return Box{1e9f, 1e9f, -1e9f, -1e9f};
                float u0 = (ink.getMinX() - texRect.getMinX()) / texRect.size.width;
                float u1 = (ink.getMaxX() - texRect.getMinX()) / texRect.size.width;
                float v0 = (ink.getMinY() - texRect.getMinY()) / texRect.size.height;
                float v1 = (ink.getMaxY() - texRect.getMinY()) / texRect.size.height;
                // Mirroring swaps the ends of the range as well: 0.1..0.4 becomes 0.6..0.9, so u0
                // stays the smaller one.
                if (flipX) {
                    const float a = 1 - u1, b = 1 - u0;
                    u0 = a;
                    u1 = b;
                }
                if (flipY) {
                    const float a = 1 - v1, b = 1 - v0;
                    v0 = a;
                    v1 = b;
                }
                // Texel rows run downwards and node space upwards, so v is measured from the top
                // of the quad and the lower edge comes from v1.
                seen = Rect(quad.getMinX() + u0 * quad.size.width, quad.getMaxY() - v1 * quad.size.height,
                            (u1 - u0) * quad.size.width, (v1 - v0) * quad.size.height);
            }
            return boxOf(world.apply(seen));
        }
        // Triangles are measured by their vertices alone; transparent texels inside them are not
        // trimmed away.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& v : vertices) {
            Vec2 p = world.apply(v.position);
            b = unite(b, Box{p.x, p.y, p.x, p.y});
        }
        return b;
    }

    // The alpha (0..255) this call puts at a world point.
    int alphaAt(const Vec2& p) const {
        // The clip is tested first, while the point is still in world space.
        if (!inside(p, clip)) return 0;
        Vec2 l = inverse.apply(p);
        if (kind == Solid) return quad.containsPoint(l) ? colour.a : 0;
        if (kind == Quad) {
            if (!quad.containsPoint(l) || quad.size.width <= 0 || quad.size.height <= 0) return 0;
            float u = (l.x - quad.getMinX()) / quad.size.width, v = (quad.getMaxY() - l.y) / quad.size.height;
            if (flipX) u = 1 - u;
            if (flipY) v = 1 - v;
            const unsigned char* t = texel(texture, texRect.getMinX() + u * texRect.size.width,
                                           texRect.getMinY() + v * texRect.size.height);
            // Texel and tint alpha multiply: 200 under a tint of 128 gives 200 * 128 / 255 = 100,
            // which is below kOpaque, so a half-faded picture does not count as covering.
            return t ? t[3] * colour.a / 255 : 0;
        }
        // Where triangles overlap, the strongest alpha is taken; they are not blended.
        int best = 0;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const auto& a = vertices[indices[i]];
            const auto& b = vertices[indices[i + 1]];
            const auto& c = vertices[indices[i + 2]];
            // Barycentric weights: d is twice the signed area of the triangle, and the point is
            // inside when none of the three weights is negative. A triangle without area is
            // skipped, as d is the divisor.
            float d = (b.position.y - c.position.y) * (a.position.x - c.position.x) +
                      (c.position.x - b.position.x) * (a.position.y - c.position.y);
            if (std::fabs(d) < 1e-6f) continue;
            float wa = ((b.position.y - c.position.y) * (l.x - c.position.x) +
                        (c.position.x - b.position.x) * (l.y - c.position.y)) / d;
            float wb = ((c.position.y - a.position.y) * (l.x - c.position.x) +
                        (a.position.x - c.position.x) * (l.y - c.position.y)) / d;
            float wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            int alpha = int(wa * a.color.a + wb * b.color.a + wc * c.color.a);
            if (texture) {
                // The interpolated texture coordinates go straight to texel(), so they are taken
                // in texels, not as fractions from 0 to 1.
                const unsigned char* t = texel(texture, wa * a.texCoord.x + wb * b.texCoord.x + wc * c.texCoord.x,
                                               wa * a.texCoord.y + wb * b.texCoord.y + wc * c.texCoord.y);
                alpha = t ? t[3] * alpha / 255 : 0;
            }
            best = std::max(best, alpha);
        }
        return best;
    }
};

// A point of a label's ink: where it is, its colour and the colour under it
// (when it is on the screen).
struct Ink {
    // A world point. Samples off the screen are kept with onScreen false and no ground colour, so
    // that the label's box still shows how far it sticks out.
    Vec2 at;
    Rgb colour, ground;
    bool onScreen = false;
};

// A node that drew.
struct Drawn {
    // Borrowed from the scene. Checker asks the node for its name, parent and text colours after
    // the walk, so the tree must outlive the whole check.
    Node* node = nullptr;
    eng::Label* label = nullptr;
    // Rises during the walk at an overlay or at a picture that fills the screen. Nodes of equal
    // layer are seen together; a higher one may hide a lower one.
    int layer = 0;
    std::vector<Call> calls;
    std::vector<Ink> ink;  // labels
    Box box;               // what it drew, clipped; for a label, the box of its ink

    // The strongest single call decides: two calls of alpha 100 at one point stay at 100 and are
    // not opaque together.
    int alphaAt(const Vec2& p) const {
        int a = 0;
        for (const Call& c : calls) a = std::max(a, c.alphaAt(p));
        return a;
    }
    bool opaqueAt(const Vec2& p) const { return alphaAt(p) >= kOpaque; }
};

// These strings are what the patterns of the known exceptions are matched against, so a change of
// wording here also stops existing entries from matching. Null stands for the bare screen.
std::string nameOf(const Drawn* d) {
    if (!d) return "screen";
    Node* n = d->node;
    if (auto* l = dynamic_cast<eng::Label*>(n)) return l->getString();
    if (auto* s = dynamic_cast<eng::Sprite*>(n)) return s->getTexture() ? s->getTexture()->getName() : "empty sprite";
    if (auto* s = dynamic_cast<eng::Scale9Sprite*>(n))
        return "nine-slice " + (s->getTexture() ? s->getTexture()->getName() : std::string("?"));
    if (auto* p = dynamic_cast<eng::ProgressTimer*>(n)) {
        eng::Sprite* s = p->getSprite();
        return "progress " + (s && s->getTexture() ? s->getTexture()->getName() : std::string("?"));
    }
    if (dynamic_cast<eng::LayerColor*>(n)) return "colour layer";
    return typeid(*n).name();
}

// Collects the box of everything a subtree draws (a clipping node's stencil).
class BoundsRenderer : public eng::DrawRenderer {
public:
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    void drawTexturedQuad(eng::Texture2D*, const Rect&, const Rect& quad, const AffineTransform& world,
                          const Color4B&, bool, bool) override {
        // Takes the whole quad, transparent margins included, and the clip calls below are
        // ignored. The result is the outer box of the stencil, not its shape.
        box = unite(box, boxOf(world.apply(quad)));
    }
    void drawSolidRect(const Rect& quad, const AffineTransform& world, const Color4B&) override {
        box = unite(box, boxOf(world.apply(quad)));
    }
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
    void drawTriangles(eng::Texture2D*, const eng::DrawVertex* v, int n, const int*, int,
                       const AffineTransform& world) override {
        for (int i = 0; i < n; ++i) {
            Vec2 p = world.apply(v[i].position);
            box = unite(box, Box{p.x, p.y, p.x, p.y});
        }
    }
    void drawMasked(const std::function<void(eng::Renderer*)>&, const std::function<void(eng::Renderer*)>& content,
                    bool, float) override {
        content(this);
    }
};

// Records what each node draws and passes it on to the software renderer,
// except labels: for those it reads what lies under their ink.
class Probe : public eng::DrawRenderer {
public:
    // `full`, when given, gets every call, labels included.
    Probe(eng::SdlRenderer* out, eng::SdlRenderer* full) : _out(out), _full(full) { _clips.push_back(kEverywhere); }
    // Set by Walk::drawSelf for the length of one draw call. While it is null, calls are drawn but
    // not recorded.
    Drawn* current = nullptr;

    void drawTexturedQuad(eng::Texture2D* texture, const Rect& texRect, const Rect& quad, const AffineTransform& world,
                          const Color4B& colour, bool flipX, bool flipY) override {
        Call c = start(Call::Quad, world, colour);
        c.texture = texture;
        c.texRect = texRect;
        c.quad = quad;
        c.flipX = flipX;
        c.flipY = flipY;
        // The ink must be read at this moment: pictures drawn later would change the pixels that
        // lie under the label. The full copy below still gets the text, for the dumped picture.
        if (current && current->label) {
            readInk(c);
        } else {
            _out->drawTexturedQuad(texture, texRect, quad, world, colour, flipX, flipY);
        }
        if (_full) _full->drawTexturedQuad(texture, texRect, quad, world, colour, flipX, flipY);
        keep(std::move(c));
    }
    void drawSolidRect(const Rect& quad, const AffineTransform& world, const Color4B& colour) override {
        Call c = start(Call::Solid, world, colour);
        c.quad = quad;
        _out->drawSolidRect(quad, world, colour);
        if (_full) _full->drawSolidRect(quad, world, colour);
        keep(std::move(c));
    }
    void drawTriangles(eng::Texture2D* texture, const eng::DrawVertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const AffineTransform& world) override {
        // The colours sit in the vertices, so the call's own colour is plain white.
        Call c = start(Call::Triangles, world, Color4B(255, 255, 255, 255));
        c.texture = texture;
        // Copied because the Checker examines the call long after draw() has returned, when the
        // caller's arrays may be gone.
        c.vertices.assign(vertices, vertices + vertexCount);
        c.indices.assign(indices, indices + indexCount);
        _out->drawTriangles(texture, vertices, vertexCount, indices, indexCount, world);
        if (_full) _full->drawTriangles(texture, vertices, vertexCount, indices, indexCount, world);
        keep(std::move(c));
    }
    void pushClipRect(const Rect& worldRect) override {
        // Nested clips narrow one another, so the top of the stack is the area that still shows.
        _clips.push_back(intersection(_clips.back(), boxOf(worldRect)));
        _out->pushClipRect(worldRect);
        if (_full) _full->pushClipRect(worldRect);
    }
    void popClipRect() override {
        if (_clips.size() > 1) _clips.pop_back();
        _out->popClipRect();
        if (_full) _full->popClipRect();
    }
    void drawMasked(const std::function<void(eng::Renderer*)>&, const std::function<void(eng::Renderer*)>& content,
                    bool, float) override {
        content(this);  // the walk clips masked content itself
    }

private:
    Call start(Call::Kind kind, const AffineTransform& world, const Color4B& colour) {
        Call c;
        c.kind = kind;
        c.world = world;
        c.inverse = world.inverse();
        c.colour = colour;
        c.clip = _clips.back();
        return c;
    }
    void keep(Call&& c) {
        if (current) current->calls.push_back(std::move(c));
    }
    // The label's ink texels, and the target's pixels under them before the
    // label is drawn.
    void readInk(const Call& c) {
        // Drawing still queued has to reach the surface before its pixels are read.
        _out->flush();
        SDL_Surface* target = _out->getSurface();
        SDL_Surface* s = c.texture ? c.texture->getSurface() : nullptr;
        // A label without ink is left out later, as checkLabel() finds no point of it on the
        // screen.
        if (!target || !s || c.quad.size.width <= 0 || c.quad.size.height <= 0) return;
        const Rect& tr = c.texRect;
        for (float ty = tr.getMinY(); ty < tr.getMaxY(); ty += kInkStep)
            for (float tx = tr.getMinX(); tx < tr.getMaxX(); tx += kInkStep) {
                const unsigned char* t = texel(c.texture, tx, ty);
                if (!t || t[3] < kOpaque) continue;
                // Half a texel is added to aim at the texel's middle, and v is turned over because
                // texel rows run downwards.
                float u = (tx + 0.5f - tr.getMinX()) / tr.size.width, v = (ty + 0.5f - tr.getMinY()) / tr.size.height;
                Vec2 local(c.quad.getMinX() + u * c.quad.size.width, c.quad.getMaxY() - v * c.quad.size.height);
                Vec2 p = c.world.apply(local);
                // Ink cut off by a scroll view or stencil is dropped here, so a label scrolled
                // half out of view is judged by the part that shows.
                if (!inside(p, c.clip)) continue;
                Ink ink;
                ink.at = p;
                ink.colour = Rgb{static_cast<unsigned char>(t[0] * c.colour.r / 255),
                                 static_cast<unsigned char>(t[1] * c.colour.g / 255),
                                 static_cast<unsigned char>(t[2] * c.colour.b / 255)};
                Vec2 px = _out->toPixel(p);
                int ix = int(px.x), iy = int(px.y);
                // Both tests are needed: a point exactly on the right edge of the screen is inside
                // kScreen, but its pixel column 1080 does not exist in the target.
                if (inside(p, kScreen) && ix >= 0 && iy >= 0 && ix < target->w && iy < target->h) {
                    const auto* g = static_cast<const unsigned char*>(target->pixels) + iy * target->pitch + ix * 4;
                    ink.ground = Rgb{g[0], g[1], g[2]};
                    ink.onScreen = true;
                }
                current->ink.push_back(ink);
            }
    }

    eng::SdlRenderer* _out;
    eng::SdlRenderer* _full;
    std::vector<Box> _clips;
};

// Layers of these kinds start a new layer even if they draw nothing that fills the screen.
bool isOverlay(Node* n) {
    return dynamic_cast<NoTouchLayer*>(n) || dynamic_cast<NoTouchLightningLayer*>(n) ||
           dynamic_cast<NoTouchTurnLayer*>(n) || dynamic_cast<UILockLayer*>(n);
}

// Draws the tree in the order and with the colours of Node::visit, the
// clipping of scroll views and clipping nodes (to the box of the stencil)
// included; keeps every node that drew.
class Walk {
public:
    explicit Walk(Probe& probe) : _probe(probe) {}
    std::vector<std::unique_ptr<Drawn>> drawn;

    // An invisible node or a particle system is skipped with its whole subtree. For the rest the
    // order is children with negative z, the node itself, then the other children; the rules
    // depend on this order, since a node's index in `drawn` says what lies on top.
    void visit(Node* n, const AffineTransform& parent, const Color4B& parentColour) {
        if (!n->isVisible() || dynamic_cast<eng::ParticleSystem*>(n)) return;
        const AffineTransform world = parent.concat(n->getNodeToParentTransform());
        const eng::Color3B& own = n->getColor();
        // Tints multiply down the tree: 200 under a parent's 128 gives 200 * 128 / 255 = 100.
        const Color4B shown(static_cast<unsigned char>(own.r * parentColour.r / 255),
                            static_cast<unsigned char>(own.g * parentColour.g / 255),
                            static_cast<unsigned char>(own.b * parentColour.b / 255),
                            static_cast<unsigned char>(n->getOpacity() * parentColour.a / 255));
        // Without cascading the children start again from white and full alpha. Colour and opacity
        // cascade independently, so alpha is set on its own after the colours.
        Color4B forChildren(255, 255, 255, 255);
        if (n->isCascadeColorEnabled()) forChildren = Color4B(shown.r, shown.g, shown.b, 255);
        if (n->isCascadeOpacityEnabled()) forChildren.a = shown.a;
        // Raised before the children are visited, so those behind the overlay belong to its layer
        // too. The number does not fall again afterwards: what is drawn after the overlay's
        // subtree stays at least that high.
        if (isOverlay(n)) ++_layer;

        int pushed = 0;
        const eng::Size& size = n->getContentSize();
        if (dynamic_cast<eng::ScrollView*>(n)) {
            _probe.pushClipRect(world.apply(Rect(0, 0, size.width, size.height)));
            ++pushed;
        }
        // An inverted stencil cuts a hole, which a rectangle of visible area cannot express, so no
        // clip is pushed for it.
        if (auto* clipper = dynamic_cast<eng::ClippingNode*>(n); clipper && clipper->getStencil() &&
                                                                  !clipper->isInverted()) {
            BoundsRenderer bounds;
            clipper->getStencil()->visit(&bounds, world, Color4B(255, 255, 255, 255));
            // A stencil that draws nothing leaves an inverted box; its width is raised to 0, and
            // the resulting empty clip hides all the content.
            _probe.pushClipRect(Rect(bounds.box.x0, bounds.box.y0, std::max(0.0f, bounds.box.width()),
                                     std::max(0.0f, bounds.box.height())));
            ++pushed;
        }
        const auto& children = n->getChildren();
        std::size_t i = 0;
        // Relies on the children being sorted by z: the loop ends at the first one that is not
        // negative.
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
            visit(children.at(i), world, forChildren);
        drawSelf(n, world, shown);
        for (; i < children.size(); ++i) visit(children.at(i), world, forChildren);
        while (pushed--) _probe.popClipRect();
    }

private:
    void drawSelf(Node* n, const AffineTransform& world, const Color4B& shown) {
        auto d = std::make_unique<Drawn>();
        d->node = n;
        d->label = dynamic_cast<eng::Label*>(n);
        _probe.current = d.get();
        n->draw(&_probe, world, shown);
        _probe.current = nullptr;
        // Plain containers leave no record, so they have no index and take no part in any rule.
        if (d->calls.empty()) return;
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        // Calls are clipped one by one before they are united, since a node's calls may carry
        // different clips.
        for (const Call& c : d->calls) b = unite(b, intersection(c.bounds(), c.clip));
        d->box = b;
        if (d->label) {
            Box ink{1e9f, 1e9f, -1e9f, -1e9f};
            // A sample stands for a cell of kInkStep texels, so the box reaches half a step around
            // it: one sample at 10 gives 9..11.
            const float half = kInkStep / 2.0f;
            for (const Ink& k : d->ink) ink = unite(ink, Box{k.at.x - half, k.at.y - half, k.at.x + half, k.at.y + half});
            d->box = ink;
        } else if (coversScreen(*d)) {
            ++_layer;  // a page laid over what was drawn before
        }
        d->layer = _layer;
        drawn.push_back(std::move(d));
    }
    // Tests the centre and four points 2 inside the corners instead of scanning the screen. The
    // calls of one node count together, so a page put together from several quads also passes.
    static bool coversScreen(const Drawn& d) {
        for (Vec2 p : {Vec2(2, 2), Vec2(kScreenW - 2, 2), Vec2(2, kScreenH - 2), Vec2(kScreenW - 2, kScreenH - 2),
                       Vec2(kScreenW / 2, kScreenH / 2)})
            if (!d.opaqueAt(p)) return false;
        return true;
    }

    Probe& _probe;
    int _layer = 0;
};

// Turns an sRGB byte into linear light from 0 to 1, with the straight part near black and the
// power curve above it.
double channel(unsigned char c) {
    double s = c / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}
double luminance(const Rgb& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
// The WCAG contrast ratio. The lighter colour goes on top, so the order of arguments does not
// matter: white and black give 1.05 / 0.05 = 21, equal colours give 1.
double contrastOf(const Rgb& a, const Rgb& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Rgb times(const Color4B& c, const Color4B& shown) {
    return Rgb{static_cast<unsigned char>(c.r * shown.r / 255), static_cast<unsigned char>(c.g * shown.g / 255),
               static_cast<unsigned char>(c.b * shown.b / 255)};
}

// A format with a single conversion leaves b unused, which printf allows. Longer results are cut
// to the buffer.
std::string format(const char* fmt, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

class Checker {
public:
    // Keeps a reference to the list, which must outlive the Checker. The map from node to index
    // lets checkPicture() find the record of an ancestor.
    Checker(std::string screen, std::vector<std::unique_ptr<Drawn>>& drawn) : _screen(std::move(screen)), _drawn(drawn) {
        for (std::size_t i = 0; i < _drawn.size(); ++i) _index[_drawn[i]->node] = int(i);
    }

    Report run() {
        Report report;
        for (std::size_t i = 0; i < _drawn.size(); ++i) {
            if (_drawn[i]->label) {
                checkLabel(int(i));
            } else {
                checkPicture(int(i));
            }
        }
        // Has to follow the loop, because checkLabel() fills _shown with the labels that are
        // compared here.
        checkOverlaps();
        report.violations = std::move(_out);
        // The counts differ in kind: labels hidden or off the screen are left out, while pictures
        // are counted as soon as they drew.
        report.labels = int(_shown.size());
        for (const auto& d : _drawn) report.pictures += !d->label;
        return report;
    }

private:
    // `a` must not be null. With `b` null and a box given, the second party is "screen"; with
    // neither, second stays empty and describe() leaves it out.
    void add(Rule rule, const Drawn* a, const Drawn* b, const std::string& detail, const Box* bBox = nullptr) {
        Violation v;
        v.screen = _screen;
        v.rule = rule;
        v.first = nameOf(a);
        v.firstBox = a->box;
        if (b || bBox) {
            v.second = nameOf(b);
            v.secondBox = b ? b->box : *bBox;
        }
        v.detail = detail;
        _out.push_back(std::move(v));
    }

    // The share of the points at which a picture drawn after node `from`,
    // in a higher layer than `layer`, is opaque.
    double hiddenShare(const std::vector<Vec2>& points, const Box& box, int from, int layer) const {
        if (points.empty()) return 0;
        std::size_t hidden = 0;
        // Candidates are narrowed by layer and box first, so the costly alpha lookup runs on few
        // pictures for the many ink points.
        std::vector<const Drawn*> above;
        for (std::size_t j = from + 1; j < _drawn.size(); ++j) {
            const Drawn& p = *_drawn[j];
            if (!p.label && p.layer > layer && !empty(intersection(p.box, box))) above.push_back(&p);
        }
        if (above.empty()) return 0;
        for (const Vec2& at : points)
            for (const Drawn* p : above)
                if (p->opaqueAt(at)) {
                    ++hidden;
                    // One covering picture is enough; going on would count the point twice.
                    break;
                }
        return double(hidden) / points.size();
    }

    void checkLabel(int li) {
        Drawn& l = *_drawn[li];
        std::vector<Vec2> points;
        for (const Ink& k : l.ink)
            if (k.onScreen) points.push_back(k.at);
        // Also guards the contrast rule below, which divides by the number of points on the
        // screen.
        if (points.empty()) return;  // not on the screen at all
        // Must come before _shown is filled, or a label behind a dialog would be reported as
        // overlapping the dialog's texts.
        if (hiddenShare(points, l.box, li, l.layer) >= kHiddenShare) return;
        _shown.push_back(li);

        if (!within(l.box, kScreen)) add(Rule::LabelOffScreen, &l, nullptr, "");

        // The picture it stands on.
        const Vec2 centre((l.box.x0 + l.box.x1) / 2, (l.box.y0 + l.box.y1) / 2);
        // Searches back from the label for the nearest earlier picture that is opaque at the
        // middle of the ink box. If there is none, ground stays -1 and the screen takes its place.
        int ground = -1;
        for (int j = li - 1; j >= 0 && ground < 0; --j)
            if (!_drawn[j]->label && _drawn[j]->opaqueAt(centre)) ground = j;
        const Drawn* g = ground >= 0 ? _drawn[ground].get() : nullptr;
        const Box groundBox = g ? g->box : kScreen;
        // What lies off the screen is the rule above's.
        if (!within(intersection(l.box, kScreen), groundBox)) add(Rule::LabelOutsidePicture, &l, g, "", &groundBox);

        // Pictures drawn on that ground, under the ink.
        std::unordered_map<int, std::size_t> over;
        // Each ink point is charged to the topmost picture between the ground and the label, so
        // the shares of different pictures do not overlap. With ground at -1 the search runs down
        // to the first node drawn.
        for (const Ink& k : l.ink)
            for (int j = li - 1; j > ground; --j)
                if (!_drawn[j]->label && _drawn[j]->opaqueAt(k.at)) {
                    ++over[j];
                    break;
                }
        for (const auto& [j, n] : over)
            if (double(n) / l.ink.size() >= kOverShare)
                add(Rule::LabelOverPicture, &l, _drawn[j].get(),
                    format("%.0f%% of the text", 100.0 * n / l.ink.size()));

        // Later pictures of its layer over the ink.
        for (std::size_t j = li + 1; j < _drawn.size(); ++j) {
            const Drawn& p = *_drawn[j];
            // Covering by a higher layer is normal for dialogs and was dealt with by hiddenShare()
            // above.
            if (p.label || p.layer != l.layer || empty(intersection(p.box, l.box))) continue;
            std::size_t n = 0;
            for (const Ink& k : l.ink) n += p.opaqueAt(k.at);
            // One hidden sample is not enough in a short text: of 40 samples it would already be
            // 2.5%, above kCoverShare.
            if (n >= 2 && double(n) / l.ink.size() >= kCoverShare)
                add(Rule::LabelCovered, &l, &p, format("%.0f%% of the text hidden", 100.0 * n / l.ink.size()));
        }

        // Contrast: an outlined text against its outline, another against
        // the ground under each ink point.
        const Color4B& shown = l.calls.front().colour;
        // The outline surrounds the glyphs, so the ground does not decide whether they can be
        // read, and the method returns before the ink is compared with it. Bitmap fonts take the
        // other path.
        if (l.label->isOutlined() && !l.label->isBitmapFont()) {
            double c = contrastOf(times(l.label->getTextColor(), shown), times(l.label->getOutlineColor(), shown));
            if (c < kMinContrast) add(Rule::LowContrast, &l, g, format("%.1f:1 against its outline", c), &groundBox);
            return;
        }
        std::vector<double> ratios;
        std::size_t readable = 0;
        for (const Ink& k : l.ink) {
            // Ink off the screen has no ground colour to compare with.
            if (!k.onScreen) continue;
            double c = contrastOf(k.colour, k.ground);
            ratios.push_back(c);
            readable += c >= kMinContrast;
        }
        // Allows for a few bad spots: with 100 samples, 90 readable ones pass and 89 are reported.
        if (double(readable) / ratios.size() < kReadableShare) {
            // Puts just the median in its place, which is cheaper than a full sort. The order of
            // the ratios no longer matters, as the readable ones are already counted.
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
            add(Rule::LowContrast, &l, g,
                format("%.1f:1 (median), %.0f%% of the text under 4.5:1", ratios[ratios.size() / 2],
                       100.0 * (ratios.size() - readable) / ratios.size()),
                &groundBox);
        }
    }

    // _shown is in draw order, so the label drawn first is reported as the first text. Exceptions
    // for overlaps depend on that.
    void checkOverlaps() {
        for (std::size_t a = 0; a < _shown.size(); ++a)
            for (std::size_t b = a + 1; b < _shown.size(); ++b) {
                const Drawn& x = *_drawn[_shown[a]];
                const Drawn& y = *_drawn[_shown[b]];
                if (x.layer != y.layer) continue;
                Box i = intersection(x.box, y.box);
                if (i.width() > -kMinGap && i.height() > -kMinGap)
                    add(Rule::LabelsOverlap, &x, &y,
                        i.width() > 0 && i.height() > 0 ? format("%.0f x %.0f", i.width(), i.height())
                                                        : std::string("touching"));
            }
    }

    void checkPicture(int pi) {
        const Drawn& p = *_drawn[pi];
        if (empty(p.box) || empty(intersection(p.box, kScreen))) return;  // not on the screen at all
        const Vec2 centre((p.box.x0 + p.box.x1) / 2, (p.box.y0 + p.box.y1) / 2);
        // With a single point the share is 0 or 1, so the picture is skipped when its centre lies
        // under a higher layer.
        if (hiddenShare({centre}, p.box, pi, p.layer) > 0) return;
        if (!within(p.box, kScreen)) add(Rule::PictureOffScreen, &p, nullptr, "");
        // Climbs to the nearest nine-slice ancestor, passing over other nodes, and judges the
        // picture against that one alone. If that panel drew nothing it has no box, and the rule
        // is not applied.
        for (Node* up = p.node->getParent(); up; up = up->getParent()) {
            if (!dynamic_cast<eng::Scale9Sprite*>(up)) continue;
            auto it = _index.find(up);
            if (it == _index.end()) break;
            const Drawn* panel = _drawn[it->second].get();
            if (!within(p.box, panel->box)) add(Rule::PictureOutsidePanel, &p, panel, "");
            break;
        }
    }

    std::string _screen;
    std::vector<std::unique_ptr<Drawn>>& _drawn;
    std::unordered_map<Node*, int> _index;
    std::vector<int> _shown;  // labels taken into account
    std::vector<Violation> _out;
};

std::string boxText(const Box& b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f,%.0f - %.0f,%.0f]", b.x0, b.y0, b.x1, b.y1);
    return buf;
}

}  // namespace

const char* ruleName(Rule rule) {
    // There is no default case, so a compiler can warn when a new rule has no name here.
    switch (rule) {
    case Rule::LabelOffScreen: return "label off the screen";
    case Rule::LabelOutsidePicture: return "label outside the picture it stands on";
    case Rule::LabelOverPicture: return "label over another picture";
    case Rule::LabelsOverlap: return "labels overlap";
    case Rule::LabelCovered: return "label covered by a later picture";
    case Rule::LowContrast: return "label hard to read";
    case Rule::PictureOffScreen: return "picture off the screen";
    case Rule::PictureOutsidePanel: return "picture outside its panel";
    }
    return "?";
}

std::string Violation::describe() const {
    std::string s = "[" + screen + "] " + ruleName(rule) + ": \"" + first + "\" " + boxText(firstBox);
    if (!second.empty()) s += " / \"" + second + "\" " + boxText(secondBox);
    if (!detail.empty()) s += " (" + detail + ")";
    return s;
}

// Works on bytes, which suits UTF-8 because no part of a longer character equals '*'. Example:
// "a*c" on "abcc" notes the star at index 1, tries "c" against "b" and fails, lets the star take
// "b", matches the first "c" with text left over, then lets the star take that one too and matches
// the last.
bool wildcardMatch(const char* pattern, const std::string& text) {
    // Iterative match with backtracking to the last star.
    std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    const std::string pat(pattern);
    while (t < text.size()) {
        // The star is tested before the literal comparison, so a star in the text itself cannot
        // use it up as an ordinary character.
        if (p < pat.size() && pat[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pat.size() && pat[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            // The star takes one more byte than on the last try, and matching starts again right
            // behind it.
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    // Stars left at the end match nothing, so "level-up*" also accepts "level-up" itself.
    return p == pat.size();
}

bool matches(const Exception& e, const Violation& v) {
    return e.rule == v.rule && wildcardMatch(e.screen, v.screen) && wildcardMatch(e.first, v.first) &&
           wildcardMatch(e.second, v.second);
}

double contrast(unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                unsigned char b2) {
    return contrastOf(Rgb{r1, g1, b1}, Rgb{r2, g2, b2});
}

// Looks at the tree as it stands and does not advance the scene, so the caller has to step
// animations beforehand. Without a render target the report comes back empty, with no violations
// and both counts untouched.
Report check(const std::string& screen, Node* root) {
    std::unique_ptr<eng::SdlRenderer> target = eng::SdlRenderer::createHeadless(int(kScreenW), int(kScreenH));
    if (!target) return Report{};
    target->beginFrame();
    // LAYOUT_CHECK_DUMP=DIR keeps a picture of each screen looked at, to
    // look at a violation.
    const char* dump = std::getenv("LAYOUT_CHECK_DUMP");
    std::unique_ptr<eng::SdlRenderer> full;
    if (dump && (full = eng::SdlRenderer::createHeadless(int(kScreenW), int(kScreenH)))) full->beginFrame();
    // Needed before the walk: textures may have changed or been freed since the last check, and a
    // new one can have an old one's address.
    g_opaque.clear();
    Probe probe(target.get(), full.get());
    Walk walk(probe);
    walk.visit(root, AffineTransform::identity(), Color4B(255, 255, 255, 255));
    if (full) {
        std::string file;
        // Bytes other than letters and digits become '_': "battle, level 52" is saved as
        // "battle__level_52.png". Screens whose names differ just in punctuation share one file.
        for (char ch : screen) file += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        full->flush();
        eng::saveSurfaceToFile(full->getSurface(), std::string(dump) + "/" + file + ".png");
    }
    target->endFrame();
    // The ground colours were copied during the walk, so the Checker no longer needs the target's
    // pixels.
    return Checker(screen, walk.drawn).run();
}

}  // namespace layout
