#include "draw/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Log.h"
#include "base/PixelMemory.h"
#include "base/Ref.h"
#include "director/GLView.h"
#include "scene/Pixels.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {

// Renderers alive, by serial. A texture's backend slot holds one SDL texture
// per renderer that drew it; SDL frees a renderer's textures with the
// renderer, so a slot only destroys those whose renderer is still alive.
std::unordered_map<unsigned, SdlRenderer*>& liveRenderers() {
    // Allocated once and not deleted, so the map still exists when a texture or renderer is
    // destroyed late in program exit.
    static auto* live = new std::unordered_map<unsigned, SdlRenderer*>();
    return *live;
}
// A serial is handed out once per renderer, unlike an address, which a later renderer may get
// again; a slot entry of a dead renderer therefore cannot be mistaken for a new one's.
unsigned g_nextSerial = 1;

struct TextureSlot {
    struct Entry {
        unsigned serial;
        SDL_Texture* texture;
        // The texture's version at upload; textureFor uploads again once the two differ.
        unsigned version;
    };
    std::vector<Entry> entries;
};

void deleteSlot(void* p) {
    auto* slot = static_cast<TextureSlot*>(p);
    for (auto& e : slot->entries) {
        auto live = liveRenderers().find(e.serial);
        if (live != liveRenderers().end()) live->second->letGoOfTexture(e.texture);
    }
    delete slot;
}

// Makes the slot on first use. The texture keeps it through its backend handle, so callers must
// not delete it.
TextureSlot* slotOf(Texture2D* t) {
    auto* s = static_cast<TextureSlot*>(t->getBackendHandle());
    if (!s) {
        s = new TextureSlot();
        t->setBackendHandle(s, deleteSlot);
    }
    return s;
}

constexpr float kAxisEpsilon = 1e-5f;
// Mirrored and scaled transforms count as aligned, as only b and c are tested; a quarter turn does
// not, and gets its own branch in drawTexturedQuad.
bool axisAligned(const AffineTransform& t) { return std::fabs(t.b) < kAxisEpsilon && std::fabs(t.c) < kAxisEpsilon; }

SDL_Color sdlColor(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// A texture rectangle in whole pixels.
SDL_Rect roundedRect(const Rect& r) {
    return SDL_Rect{int(std::lround(r.origin.x)), int(std::lround(r.origin.y)), int(std::lround(r.size.width)),
                    int(std::lround(r.size.height))};
}

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) {
    // The edges are computed before out is written, so out may be the same rectangle as a or b;
    // drawTexturedQuad and drawMasked rely on that. Rectangles that only touch give a zero size
    // and false.
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    *out = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return out->w > 0 && out->h > 0;
}

std::string lowerExtension(const std::string& path) {
    auto dot = path.find_last_of('.');
    // A dot in a directory name can be picked up as well: "a.b/c" gives "b/c", which matches no
    // known extension, so saveSurfaceToFile falls back to PNG.
    if (dot == std::string::npos) return "";
    std::string ext = path.substr(dot + 1);
    for (auto& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext;
}

// Finds out what a stencil draws without drawing it: whether it is only
// axis-aligned shapes opaque above the threshold (then the union of their
// pixel rectangles is the mask), and the pixel bounds of everything.
class StencilProbe : public DrawRenderer {
public:
    StencilProbe(const SdlRenderer& target, float threshold) : _target(target), _threshold(threshold) {}

    bool rectsOnly = true;
    bool any = false;
    std::vector<SDL_Rect> rects;
    // Starts inside out, so the first point sets all four bounds. They mean something only once
    // any is true.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;

    void drawTexturedQuad(Texture2D* texture, const Rect&, const Rect& quad, const AffineTransform& world,
                          const Color4B& color, bool, bool) override {
        if (!texture || color.a == 0) return;
        // A lower bound for the whole picture: its least opaque pixel, faded by the colour. A
        // minimum of 255 with colour alpha 200 gives 200; one fully transparent pixel gives 0 and
        // so rules out the rectangle path for thresholds below 1.
        int alpha = SdlRenderer::minimumAlpha(texture) * color.a / 255;
        addShape(quad, world, alpha);
    }
    void drawSolidRect(const Rect& quad, const AffineTransform& world, const Color4B& color) override {
        if (color.a == 0) return;
        addShape(quad, world, color.a);
    }
    // The recorded rectangles know nothing of a clip inside the stencil, so they cannot stand for
    // the mask any more. The bounds stay usable: ignoring the clip only makes them larger.
    void pushClipRect(const Rect&) override { rectsOnly = false; }
    void popClipRect() override {}
    void drawTriangles(Texture2D*, const DrawVertex* v, int n, const int*, int, const AffineTransform& world) override {
        rectsOnly = false;
        // Takes every vertex, even one that no index names; the bounds may come out too large but
        // not too small.
        for (int i = 0; i < n; ++i) addPoint(world.apply(v[i].position));
    }
    void drawMasked(const std::function<void(Renderer*)>&, const std::function<void(Renderer*)>& content, bool,
                    float) override {
        rectsOnly = false;
        // Probes only the content, since a mask can remove parts of it but add none; the bounds
        // still hold everything drawn.
        content(this);
    }

    // Whether the rectangles cover their bounding box exactly (a grid of
    // cells does): then one clip rectangle is the mask.
    bool tilesBounds(SDL_Rect* bounds) const {
        if (rects.empty()) return false;
        // The rectangles' edges cut the bounding box into a grid, and the centre of each grid cell
        // must lie in some rectangle. Two 10 x 10 squares at x 0 and 10 give xs 0, 10, 20 and ys
        // 0, 10; the centres (5, 5) and (15, 5) are covered, so the bounds are 20 x 10. With the
        // squares at 0 and 20, the centre (15, 5) is uncovered and the answer is false.
        std::vector<int> xs, ys;
        for (auto& r : rects) {
            xs.push_back(r.x), xs.push_back(r.x + r.w);
            ys.push_back(r.y), ys.push_back(r.y + r.h);
        }
        // Merges edges at most one pixel apart, which rounding makes out of neighbours that should
        // touch: 0, 10, 11, 20 becomes 0, 10, 20. The containment test below allows the same pixel
        // of slack.
        auto uniq = [](std::vector<int>& v) {
            std::sort(v.begin(), v.end());
            std::vector<int> out;
            for (int x : v)
                if (out.empty() || x - out.back() > 1) out.push_back(x);
            v.swap(out);
        };
        uniq(xs);
        uniq(ys);
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
                float cx = (xs[i] + xs[i + 1]) / 2.0f, cy = (ys[j] + ys[j + 1]) / 2.0f;
                bool covered = false;
                for (auto& r : rects)
                    if (cx >= r.x - 1 && cx <= r.x + r.w + 1 && cy >= r.y - 1 && cy <= r.y + r.h + 1) {
                        covered = true;
                        break;
                    }
                if (!covered) return false;
            }
        *bounds = SDL_Rect{xs.front(), ys.front(), xs.back() - xs.front(), ys.back() - ys.front()};
        return true;
    }

private:
    void addPoint(const Vec2& world) {
        Vec2 p = _target.toPixel(world);
        any = true;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    void addShape(const Rect& quad, const AffineTransform& world, int alpha) {
        Vec2 a = world.apply(quad.origin);
        Vec2 b = world.apply(Vec2(quad.getMaxX(), quad.getMaxY()));
        // All four corners go into the bounds before the early returns below: the mask pass needs
        // complete bounds even when the rectangle path is already ruled out.
        addPoint(a);
        addPoint(b);
        addPoint(world.apply(Vec2(quad.getMaxX(), quad.getMinY())));
        addPoint(world.apply(Vec2(quad.getMinX(), quad.getMaxY())));
        if (!rectsOnly) return;
        // Must agree with the per-pixel test in drawMasked, or the clip shortcut and the mask pass
        // would show different things. A threshold of 0.5 becomes 127, so alpha 128 passes; from 1
        // up the stencil's alpha is ignored.
        bool opaqueEnough = _threshold >= 1 || alpha > int(_threshold * 255);
        if (!axisAligned(world) || !opaqueEnough) {
            rectsOnly = false;
            return;
        }
        Vec2 pa = _target.toPixel(a), pb = _target.toPixel(b);
        int x0 = int(std::lround(std::min(pa.x, pb.x))), x1 = int(std::lround(std::max(pa.x, pb.x)));
        int y0 = int(std::lround(std::min(pa.y, pb.y))), y1 = int(std::lround(std::max(pa.y, pb.y)));
        // A shape that rounds to no pixels adds no rectangle, though its corners have already set
        // any and the bounds.
        if (x1 > x0 && y1 > y0) rects.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    }

    const SdlRenderer& _target;
    float _threshold;
};

// ---- direct drawing on the headless surface --------------------------------------
// SDL's software blitters are slow for scaled, tinted or faded copies (a
// generic per-pixel path). On our own surface, unturned quads are drawn by
// the loops below instead: nearest sampling, colour modulation and alpha
// blending as SDL does them ("over", straight alpha).

inline unsigned div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// One row of a tinted or faded copy: source texels at the byte offsets
// `cols` of `srow`, each channel multiplied by `c`, blended "over" the `w`
// pixels of `drow`. A pixel of alpha 0 leaves its destination as it is and
// one of alpha 255 replaces it: the rounding is exact on products of two
// bytes, so the blend needs no branches. Four pixels at a time where SSE2
// is there, with the same arithmetic.
void softTintRow(unsigned char* drow, const unsigned char* srow, const std::ptrdiff_t* cols, int w, const Color4B& c) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = _mm_setr_epi16(c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a);
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    auto div = [one](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    // Two pixels in 16-bit lanes: modulated source, its alpha in every lane.
    auto blend = [&](__m128i s, __m128i d) {
        s = div(_mm_mullo_epi16(s, tint));
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m128i sum = _mm_add_epi16(_mm_and_si128(_mm_mullo_epi16(s, a), colourLanes),
                                    _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
        return _mm_add_epi16(div(sum), _mm_and_si128(a, alphaLanes));
    };
    for (; i + 4 <= w; i += 4) {
        std::uint32_t p[4];
        for (int k = 0; k < 4; ++k) std::memcpy(&p[k], srow + cols[i + k], 4);
        if (((p[0] | p[1] | p[2] | p[3]) >> 24) == 0) continue;  // four transparent texels
        const __m128i s = _mm_setr_epi32(int(p[0]), int(p[1]), int(p[2]), int(p[3]));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(drow + i * 4));
        const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(drow + i * 4), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < w; ++i) {
        const unsigned char* sp = srow + cols[i];
        unsigned char* dp = drow + i * 4;
        const unsigned a = div255(sp[3] * c.a), ia = 255 - a;
        dp[0] = (unsigned char)div255(div255(sp[0] * c.r) * a + dp[0] * ia);
        dp[1] = (unsigned char)div255(div255(sp[1] * c.g) * a + dp[1] * ia);
        dp[2] = (unsigned char)div255(div255(sp[2] * c.b) * a + dp[2] * ia);
        dp[3] = (unsigned char)(a + div255(dp[3] * ia));
    }
}

struct Span {
    int begin = 0, end = 0;  // destination pixels [begin, end)
};

// Destination pixels whose centres lie in [lo, lo + len), cut to [clipLo, clipHi).
Span pixelSpan(float lo, float len, int clipLo, int clipHi) {
    // With lo 2.3 and len 3 the span is ceil(1.8) = 2 to ceil(4.8) = 5: pixels 2, 3 and 4, whose
    // centres 2.5 to 4.5 lie in [2.3, 5.3). Two quads sharing an edge value get the same number
    // for the end of one and the begin of the other, so no pixel is missed or blended twice.
    Span s;
    s.begin = std::max(clipLo, int(std::ceil(lo - 0.5f)));
    s.end = std::min(clipHi, int(std::ceil(lo + len - 0.5f)));
    return s;
}

// `runs` (may be null) gives the opaque run of each source row, which an
// unscaled copy copies without blending.
void softCopy(SDL_Surface* dst, const SDL_Rect& clip, SDL_Surface* src, const SDL_Rect& sr, const SDL_FRect& dr,
              bool flipH, bool flipV, const Color4B& c, bool opaque, const std::vector<std::pair<int, int>>* runs) {
    Span xs = pixelSpan(dr.x, dr.w, clip.x, clip.x + clip.w);
    Span ys = pixelSpan(dr.y, dr.h, clip.y, clip.y + clip.h);
    if (xs.begin >= xs.end || ys.begin >= ys.end) return;
    const int w = xs.end - xs.begin;
    static thread_local std::vector<std::ptrdiff_t> cols;
    cols.resize(std::size_t(w));
    const float kx = sr.w / dr.w, ky = sr.h / dr.h;
    for (int i = 0; i < w; ++i) {
        int sx = int((float(xs.begin + i) + 0.5f - dr.x) * kx);
        sx = std::max(0, std::min(sr.w - 1, sx));
        cols[std::size_t(i)] = pixelOffset(sr.x + (flipH ? sr.w - 1 - sx : sx), 0, 0);
    }
    const bool modulate = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    const bool unscaled = !flipH && sr.w == int(std::lround(dr.w)) && cols.size() > 1 && cols[1] - cols[0] == 4;
    for (int y = ys.begin; y < ys.end; ++y) {
        int sy = int((float(y) + 0.5f - dr.y) * ky);
        sy = std::max(0, std::min(sr.h - 1, sy));
        sy = sr.y + (flipV ? sr.h - 1 - sy : sy);
        const unsigned char* srow = pixelAt(src, 0, sy);
        unsigned char* drow = pixelAt(dst, xs.begin, y);
        if (opaque && !modulate) {
            if (unscaled) {
                std::memcpy(drow, srow + cols[0], std::size_t(w) * 4);
            } else {
                for (int i = 0; i < w; ++i) std::memcpy(drow + i * 4, srow + cols[std::size_t(i)], 4);
            }
            continue;
        }
        if (!modulate) {
            // An unscaled row copies its opaque run as it is and blends the rest.
            int runBegin = w, runEnd = w;
            if (unscaled && runs && std::size_t(sy) < runs->size()) {
                const int first = int(cols[0] / 4);
                runBegin = std::max(0, std::min(w, (*runs)[std::size_t(sy)].first - first));
                runEnd = std::max(runBegin, std::min(w, (*runs)[std::size_t(sy)].second - first));
                if (runEnd > runBegin)
                    std::memcpy(drow + runBegin * 4, srow + cols[0] + runBegin * 4, std::size_t(runEnd - runBegin) * 4);
            }
            // Two channels per multiply (R and B, then G); alpha on its own.
            for (int i = 0; i < w; ++i) {
                if (i == runBegin && runEnd > runBegin) {
                    i = runEnd - 1;
                    continue;
                }
                std::uint32_t sp, d;
                std::memcpy(&sp, srow + cols[std::size_t(i)], 4);
                const std::uint32_t a = sp >> 24;
                if (a == 0) continue;
                unsigned char* dp = drow + i * 4;
                if (a == 255) {
                    std::memcpy(dp, &sp, 4);
                    continue;
                }
                std::memcpy(&d, dp, 4);
                const std::uint32_t ia = 255 - a;
                std::uint32_t rb = (sp & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia;
                rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
                std::uint32_t g = div255(((sp >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * ia);
                std::uint32_t outA = a + div255((d >> 24) * ia);
                std::uint32_t out = rb | (g << 8) | (outA << 24);
                std::memcpy(dp, &out, 4);
            }
            continue;
        }
        // Tinted or faded (particles, fading rings).
        softTintRow(drow, srow, cols.data(), w, c);
    }
}

// A turned quad: p0, p1 and p3 are the pixel positions of the quad's
// bottom-left, bottom-right and top-left corners. Each destination pixel
// whose centre lies in the quad takes the nearest texel of `sr` (mirrored
// by the flips), modulated by `c` and blended "over" as in softCopy. Only
// the part of the quad over `ink` (the texels that are not transparent) is
// visited.
void softTurnedCopy(SDL_Surface* dst, const SDL_Rect& clip, SDL_Surface* src, const SDL_Rect& sr, const SDL_Rect& ink,
                    const Vec2& p0, const Vec2& p1, const Vec2& p3, bool flipX, bool flipY, const Color4B& c) {
    SDL_Rect visible;
    if (!SDL_IntersectRect(&sr, &ink, &visible)) return;
    // The visible texels as ranges of u (left to right) and v (bottom up).
    const float w = float(sr.w), h = float(sr.h);
    float uLo = float(visible.x - sr.x) / w, uHi = float(visible.x + visible.w - sr.x) / w;
    float vLo = float(sr.y + sr.h - visible.y - visible.h) / h, vHi = float(sr.y + sr.h - visible.y) / h;
    if (flipX) uLo = 1 - uLo, uHi = 1 - uHi, std::swap(uLo, uHi);
    if (flipY) vLo = 1 - vLo, vHi = 1 - vHi, std::swap(vLo, vHi);
    const Vec2 e = p1 - p0, f = p3 - p0;  // the quad's x and y axes on screen
    const float det = e.x * f.y - e.y * f.x;
    if (std::fabs(det) < 1e-6f || sr.w <= 0 || sr.h <= 0) return;
    // u along e and v along f, both 0..1 over the quad, as linear functions
    // of the pixel centre.
    const float dudx = f.y / det, dudy = -f.x / det;
    const float dvdx = -e.y / det, dvdy = e.x / det;
    const Vec2 p2 = p1 + f;
    const float minX = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
    const float maxX = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
    const float minY = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
    const float maxY = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
    const int x0 = std::max(clip.x, int(std::floor(minX))), x1 = std::min(clip.x + clip.w, int(std::ceil(maxX)));
    const int y0 = std::max(clip.y, int(std::floor(minY))), y1 = std::min(clip.y + clip.h, int(std::ceil(maxY)));
    const bool plain = c.r == 255 && c.g == 255 && c.b == 255;
    for (int y = y0; y < y1; ++y) {
        const float yc = float(y) + 0.5f - p0.y;
        // u and v at x = 0 of this row; the pixels where both lie in [0, 1).
        const float u0 = (0.5f - p0.x) * dudx + yc * dudy, v0 = (0.5f - p0.x) * dvdx + yc * dvdy;
        float lo = float(x0), hi = float(x1);
        auto keep = [&lo, &hi](float start, float slope, float from, float to) {
            if (slope == 0) {
                if (start < from || start >= to) hi = lo;
                return;
            }
            float a = (from - start) / slope, b = (to - start) / slope;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a), hi = std::min(hi, b);
        };
        keep(u0, dudx, uLo, uHi);
        keep(v0, dvdx, vLo, vHi);
        const int xs = std::max(x0, int(std::ceil(lo))), xe = std::min(x1, int(std::ceil(hi)));
        if (xs >= xe) continue;
        // Texel coordinates in 16.16 fixed point, stepped along the row.
        const float ws = float(sr.w) * 65536.0f, hs = float(sr.h) * 65536.0f;
        std::int32_t tu = std::int32_t((u0 + float(xs) * dudx) * ws), tv = std::int32_t((v0 + float(xs) * dvdx) * hs);
        const std::int32_t su = std::int32_t(dudx * ws), sv = std::int32_t(dvdx * hs);
        unsigned char* dp = pixelAt(dst, xs, y);
        for (int x = xs; x < xe; ++x, dp += 4, tu += su, tv += sv) {
            int tx = std::max(0, std::min(sr.w - 1, int(tu >> 16)));
            int ty = std::max(0, std::min(sr.h - 1, int(tv >> 16)));
            if (flipX) tx = sr.w - 1 - tx;
            if (!flipY) ty = sr.h - 1 - ty;  // texture rows run top down, v bottom up
            const unsigned char* sp = pixelAt(src, sr.x + tx, sr.y + ty);
            if (sp[3] == 0) continue;
            const unsigned a = div255(sp[3] * c.a);
            if (a == 0) continue;
            const unsigned r = plain ? sp[0] : div255(sp[0] * c.r);
            const unsigned g = plain ? sp[1] : div255(sp[1] * c.g);
            const unsigned b = plain ? sp[2] : div255(sp[2] * c.b);
            if (a == 255) {
                dp[0] = (unsigned char)r, dp[1] = (unsigned char)g, dp[2] = (unsigned char)b, dp[3] = 255;
                continue;
            }
            const unsigned ia = 255 - a;
            dp[0] = (unsigned char)div255(r * a + dp[0] * ia);
            dp[1] = (unsigned char)div255(g * a + dp[1] * ia);
            dp[2] = (unsigned char)div255(b * a + dp[2] * ia);
            dp[3] = (unsigned char)(a + div255(dp[3] * ia));
        }
    }
}

void softFill(SDL_Surface* dst, const SDL_Rect& clip, const SDL_FRect& dr, const Color4B& c) {
    Span xs = pixelSpan(dr.x, dr.w, clip.x, clip.x + clip.w);
    Span ys = pixelSpan(dr.y, dr.h, clip.y, clip.y + clip.h);
    if (xs.begin >= xs.end || ys.begin >= ys.end) return;
    if (c.a == 255) {
        SDL_Rect r{xs.begin, ys.begin, xs.end - xs.begin, ys.end - ys.begin};
        SDL_FillRect(dst, &r, SDL_MapRGBA(dst->format, c.r, c.g, c.b, 255));
        return;
    }
    const unsigned a = c.a, ia = 255 - a;
    const unsigned pr = c.r * a, pg = c.g * a, pb = c.b * a;
    for (int y = ys.begin; y < ys.end; ++y) {
        unsigned char* dp = pixelAt(dst, xs.begin, y);
        for (int x = xs.begin; x < xs.end; ++x, dp += 4) {
            dp[0] = (unsigned char)div255(pr + dp[0] * ia);
            dp[1] = (unsigned char)div255(pg + dp[1] * ia);
            dp[2] = (unsigned char)div255(pb + dp[2] * ia);
            dp[3] = (unsigned char)(a + div255(dp[3] * ia));
        }
    }
}

}  // namespace

// ---- creation ---------------------------------------------------------------------

SdlRenderer::SdlRenderer() : _serial(g_nextSerial++) { liveRenderers()[_serial] = this; }

bool SdlRenderer::initSoftware(int width, int height) {
    if (width <= 0 || height <= 0 || std::size_t(width) * 4 > std::size_t(INT_MAX) / std::size_t(height)) return false;
    // Zero-filled memory of its own: no clearing pass over fresh pages.
    _pixelBytes = std::size_t(width) * std::size_t(height) * 4;
    _pixels = allocatePixels(_pixelBytes);
    if (_pixels)
        _surface = SDL_CreateRGBSurfaceWithFormatFrom(_pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) return false;
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) return false;
    _software = true;
    _width = width;
    _height = height;
    _designHeight = float(height);
    return true;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (width <= 0 || height <= 0 || !r->initSoftware(width, height)) {
        log("headless renderer: %s", SDL_GetError());
        return nullptr;
    }
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r->_renderer) {
        std::string accelerated = SDL_GetError();
        r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!r->_renderer) {
            log("window renderer: accelerated: %s; software: %s", accelerated.c_str(), SDL_GetError());
            return nullptr;
        }
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r->_renderer, &info) == 0) r->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_GetRendererOutputSize(r->_renderer, &r->_width, &r->_height);
    r->_designHeight = float(r->_height);
    r->_presents = true;
    r->warmUp();
    return r;
}

// Draws, once and unseen, a small picture in every way the drawing uses
// (blended and copied, tinted and faded, scaled, turned and flipped, as
// triangles, and plain fills), then clears: a driver that prepares its
// code for each such way when it first meets it does so now, not in the
// first frame of the first screen that draws that way.
void SdlRenderer::warmUp() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 128));
    SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, s);
    SDL_FreeSurface(s);
    if (!t) return;
    if (!_software) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    const SDL_FRect dst[] = {{0, 0, 16, 16}, {0, 0, 40, 24}};
    for (SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE})
        for (Uint8 tint : {Uint8(255), Uint8(120)})
            for (Uint8 alpha : {Uint8(255), Uint8(90)})
                for (const SDL_FRect& d : dst) {
                    SDL_SetTextureBlendMode(t, blend);
                    SDL_SetTextureColorMod(t, 255, tint, tint);
                    SDL_SetTextureAlphaMod(t, alpha);
                    SDL_RenderCopyF(_renderer, t, nullptr, &d);
                    SDL_RenderCopyExF(_renderer, t, nullptr, &d, 30, nullptr, SDL_FLIP_HORIZONTAL);
                }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    const SDL_Vertex v[3] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                             {{20, 0}, {255, 200, 100, 200}, {1, 0}},
                             {{0, 20}, {255, 255, 255, 255}, {0, 1}}};
    SDL_RenderGeometry(_renderer, t, v, 3, nullptr, 0);
    SDL_RenderGeometry(_renderer, nullptr, v, 3, nullptr, 0);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, 10, 20, 30, 100);
    SDL_FRect fill{0, 0, 8, 8};
    SDL_RenderFillRectF(_renderer, &fill);
    SDL_RenderFlush(_renderer);
    SDL_DestroyTexture(t);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    SDL_RenderFlush(_renderer);
}

SdlRenderer::~SdlRenderer() {
    liveRenderers().erase(_serial);
    destroySpares();
    releaseScratch();
    if (_renderer) SDL_DestroyRenderer(_renderer);  // frees this renderer's textures
    if (_surface) SDL_FreeSurface(_surface);
    freePixels(_pixels, _pixelBytes);
    safeRelease(_view);
}

// ---- mapping ----------------------------------------------------------------------

void SdlRenderer::setView(GLView* view) {
    safeAssign(_view, view);
    // Without a view the mapping falls back to one design unit per pixel.
    if (!view) setMapping(float(_height), 1, 1, 0, 0);
}

void SdlRenderer::setMapping(float designHeight, float scaleX, float scaleY, float offsetX, float offsetY) {
    _designHeight = designHeight;
    _scaleX = scaleX;
    _scaleY = scaleY;
    _offsetX = offsetX;
    _offsetY = offsetY;
}

Vec2 SdlRenderer::toPixel(const Vec2& p) const {
    // The origin is a whole number of pixels: taking it off is exact.
    return Vec2(_offsetX + p.x * _scaleX - float(_originX), _offsetY + (_designHeight - p.y) * _scaleY - float(_originY));
}

SDL_Rect SdlRenderer::pixelRectOf(const Rect& worldRect) const {
    Vec2 a = toPixel(worldRect.origin), b = toPixel(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    // The y flip swaps the corners' order, hence min and max. Edges are rounded rather than sizes,
    // so rectangles sharing an edge meet without a gap or an overlap.
    int x0 = int(std::lround(std::min(a.x, b.x))), x1 = int(std::lround(std::max(a.x, b.x)));
    int y0 = int(std::lround(std::min(a.y, b.y))), y1 = int(std::lround(std::max(a.y, b.y)));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// ---- frames -----------------------------------------------------------------------

void SdlRenderer::beginFrame() {
    if (_presents) SDL_GetRendererOutputSize(_renderer, &_width, &_height);
    if (_view) {
        const Size& frame = _view->getFrameSize();
        // The view measures in frame units, while the renderer's output may have more pixels: a
        // frame 800 wide with an output of 1600 gives 2, which scales both the view's scale and
        // its viewport offset.
        float rx = frame.width > 0 ? _width / frame.width : 1;
        float ry = frame.height > 0 ? _height / frame.height : 1;
        const Rect& vp = _view->getViewportRect();
        setMapping(_view->getDesignResolutionSize().height, _view->getScaleX() * rx, _view->getScaleY() * ry,
                   vp.origin.x * rx, vp.origin.y * ry);
    }
    _clipStack.clear();
    applyClip();
    _drawCalls = 0;
    // Headless, the clear waits for the first drawing: an opaque picture
    // covering the whole target (a screen's background) makes it needless.
    _clearPending = true;
    if (!_surface) ensureCleared();
}

void SdlRenderer::ensureCleared() {
    if (!_clearPending) return;
    // Reset before the work, so the clear happens once per frame however many drawing calls ask
    // for it.
    _clearPending = false;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    SDL_RenderClear(_renderer);
    // The clear removed SDL's clip rectangle, so the one from the stack has to be put back before
    // drawing goes on.
    applyClip();
}

void SdlRenderer::endFrame() {
    ensureCleared();
    _clipStack.clear();
    applyClip();
    // The masked pass's targets stay while frames use them (the home
    // screen's title light), and go after the first frame that does not.
    if (!_maskedThisFrame) releaseScratch();
    _maskedThisFrame = false;
    if (!_captures.empty()) {
        auto captures = std::move(_captures);
        _captures.clear();
        SDL_Surface* pixels = readPixels();
        for (auto& c : captures) {
            bool ok = pixels && saveSurfaceToFile(pixels, c.path);
            if (!ok) log("screenshot not written: %s", c.path.c_str());
            if (c.done) c.done(ok);
        }
        if (pixels) SDL_FreeSurface(pixels);
    }
    destroySpares();
    if (_presents) SDL_RenderPresent(_renderer);
}

void SdlRenderer::requestCapture(const std::string& path, std::function<void(bool)> done) {
    _captures.push_back(Capture{path, std::move(done)});
}

void SdlRenderer::flush() {
    ensureCleared();
    SDL_RenderFlush(_renderer);
}

SDL_Surface* SdlRenderer::readPixels() {
    flush();
    // Headless, the pixels are already in memory. The result is a copy, so later drawing does not
    // change it, and the caller frees it in this case as in the other.
    if (_surface) return SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_RenderSetClipRect(_renderer, nullptr);
    int rc = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    applyClip();
    if (rc != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool saveSurfaceToFile(SDL_Surface* surface, const std::string& path) {
    if (!surface || path.empty()) return false;
    std::string ext = lowerExtension(path);
    // JPEG stores no alpha, so the pixels are converted to RGB first. The caller's surface is left
    // as it is and stays the caller's to free.
    if (ext == "jpg" || ext == "jpeg") {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        if (!rgb) return false;
        int rc = IMG_SaveJPG(rgb, path.c_str(), 90);
        SDL_FreeSurface(rgb);
        return rc == 0;
    }
    return IMG_SavePNG(surface, path.c_str()) == 0;
}

// ---- textures ---------------------------------------------------------------------

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture) {
    if (!texture || !texture->getSurface()) return nullptr;
    TextureSlot* slot = slotOf(texture);
    for (auto it = slot->entries.begin(); it != slot->entries.end(); ++it) {
        if (it->serial != _serial) continue;
        if (it->version == texture->getVersion()) return it->texture;
        SDL_DestroyTexture(it->texture);
        slot->entries.erase(it);
        break;
    }
    SDL_Surface* pixels = texture->getSurface();
    SDL_Texture* t = spareFor(pixels);
    if (!t) t = SDL_CreateTextureFromSurface(_renderer, pixels);
    if (!t) {
        log("texture upload failed: %s: %s", texture->getName().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (!_software) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    slot->entries.push_back(TextureSlot::Entry{_serial, t, texture->getVersion()});
    return t;
}

int SdlRenderer::minimumAlpha(Texture2D* texture) {
    const AlphaFacts* facts = texture ? texture->getAlphaFacts() : nullptr;
    return facts ? facts->minAlpha : 0;
}

// ---- drawing ----------------------------------------------------------------------

void SdlRenderer::drawTexturedQuad(Texture2D* texture, const Rect& tr, const Rect& quad, const AffineTransform& world,
                                   const Color4B& color, bool flipX, bool flipY) {
    if (!texture || color.a == 0 || _clipEmpty) return;
    if (_solidMode) {
        drawSolidRect(quad, world, Color4B(255, 255, 255, 255));
        return;
    }
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    Vec2 p0 = toPixel(world.apply(Vec2(quad.getMinX(), quad.getMinY())));  // bottom-left
    Vec2 p1 = toPixel(world.apply(Vec2(quad.getMaxX(), quad.getMinY())));  // bottom-right
    Vec2 p2 = toPixel(world.apply(Vec2(quad.getMaxX(), quad.getMaxY())));  // top-right
    Vec2 p3 = toPixel(world.apply(Vec2(quad.getMinX(), quad.getMaxY())));  // top-left
    ++_drawCalls;
    // A quad wholly outside the clip draws nothing and leaves its pixels
    // alone (a picture not decoded yet stays so).
    const SDL_Rect clip = currentClip();
    if (std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x)) <= float(clip.x) ||
        std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x)) >= float(clip.x + clip.w) ||
        std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y)) <= float(clip.y) ||
        std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y)) >= float(clip.y + clip.h))
        return;
    if (_undecoded) {
        if (!texture->hasPixels()) _undecoded->push_back(texture);
        return;
    }
    // Headless, quads are drawn straight onto the surface and need no SDL texture.
    SDL_Texture* tex = _surface ? nullptr : textureFor(texture);
    if (!tex && (!_surface || !texture->getSurface())) return;
    if (axisAligned(world)) {
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p3.y), std::fabs(p1.x - p0.x), std::fabs(p0.y - p3.y)};
        if (dst.w <= 0 || dst.h <= 0) return;
        int flip = SDL_FLIP_NONE;
        if ((p1.x < p0.x) != flipX) flip |= SDL_FLIP_HORIZONTAL;
        if ((p3.y > p0.y) != flipY) flip |= SDL_FLIP_VERTICAL;
        SDL_Rect src = roundedRect(tr);
        SDL_Surface* pixels = texture->getSurface();
        SDL_Rect whole{0, 0, pixels->w, pixels->h};
        if (!intersect(src, whole, &src)) return;
        // Opaque pictures are copied without blending.
        bool opaque = color.a == 255 && minimumAlpha(texture) == 255;
        if (_clearPending && opaque && color.r == 255 && color.g == 255 && color.b == 255 && _clipStack.empty() &&
            dst.x <= 0.5f && dst.y <= 0.5f && dst.x + dst.w >= _width - 0.5f && dst.y + dst.h >= _height - 0.5f)
            _clearPending = false;  // every pixel is about to be written
        if (drawsDirectly()) {
            softCopy(_surface, currentClip(), pixels, src, dst, (flip & SDL_FLIP_HORIZONTAL) != 0,
                     (flip & SDL_FLIP_VERTICAL) != 0, color, opaque, &texture->getAlphaFacts()->opaqueRuns);
            return;
        }
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, color.a);
        SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(_renderer, tex, &src, &dst);
        else
            SDL_RenderCopyExF(_renderer, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        return;
    }
    if (drawsDirectly()) {
        SDL_Rect src = roundedRect(tr);
        SDL_Surface* pixels = texture->getSurface();
        SDL_Rect whole{0, 0, pixels->w, pixels->h};
        if (intersect(src, whole, &src))
            softTurnedCopy(_surface, currentClip(), pixels, src, texture->getAlphaFacts()->ink, p0, p1, p3, flipX, flipY,
                           color);
        return;
    }
    ensureCleared();
    if (std::fabs(world.a) < kAxisEpsilon && std::fabs(world.d) < kAxisEpsilon) {
        // A quarter turn. SDL's software geometry takes such a quad for an
        // unturned copy, so copy it turned: the angle of the quad's x axis
        // on screen, mirrored when its axes are the other way round.
        Vec2 ex = p1 - p0, ey = p3 - p0;
        float w = ex.length(), h = ey.length();
        if (w <= 0 || h <= 0) return;
        Vec2 centre = (p0 + p2) * 0.5f;
        SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        int flip = SDL_FLIP_NONE;
        if (ex.x * ey.y - ex.y * ey.x > 0) flip |= SDL_FLIP_VERTICAL;
        if (flipX) flip ^= SDL_FLIP_HORIZONTAL;
        if (flipY) flip ^= SDL_FLIP_VERTICAL;
        SDL_Rect src = roundedRect(tr);
        if (src.w <= 0 || src.h <= 0) return;
        double angle = std::atan2(ex.y, ex.x) * 180.0 / M_PI;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, color.a);
        SDL_RenderCopyExF(_renderer, tex, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
        return;
    }
    float u0 = tr.origin.x / tw, u1 = (tr.origin.x + tr.size.width) / tw;
    float v0 = tr.origin.y / th, v1 = (tr.origin.y + tr.size.height) / th;  // v0: top of the rect
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    SDL_Color c = sdlColor(color);
    SDL_Vertex v[4] = {
        {SDL_FPoint{p0.x, p0.y}, c, SDL_FPoint{u0, v1}},
        {SDL_FPoint{p1.x, p1.y}, c, SDL_FPoint{u1, v1}},
        {SDL_FPoint{p2.x, p2.y}, c, SDL_FPoint{u1, v0}},
        {SDL_FPoint{p3.x, p3.y}, c, SDL_FPoint{u0, v0}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(_renderer, tex, v, 4, idx, 6);
}

void SdlRenderer::drawSolidRect(const Rect& quad, const AffineTransform& world, const Color4B& color) {
    if (color.a == 0 || _clipEmpty || _undecoded) return;
    ensureCleared();
    ++_drawCalls;
    Vec2 p0 = toPixel(world.apply(Vec2(quad.getMinX(), quad.getMinY())));
    Vec2 p1 = toPixel(world.apply(Vec2(quad.getMaxX(), quad.getMinY())));
    Vec2 p2 = toPixel(world.apply(Vec2(quad.getMaxX(), quad.getMaxY())));
    Vec2 p3 = toPixel(world.apply(Vec2(quad.getMinX(), quad.getMaxY())));
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    if (axisAligned(world)) {
        SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p3.y), std::fabs(p1.x - p0.x), std::fabs(p0.y - p3.y)};
        if (drawsDirectly()) {
            softFill(_surface, currentClip(), r, color);
            return;
        }
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    SDL_Color c = sdlColor(color);
    SDL_Vertex v[4] = {{SDL_FPoint{p0.x, p0.y}, c, SDL_FPoint{0, 0}},
                       {SDL_FPoint{p1.x, p1.y}, c, SDL_FPoint{0, 0}},
                       {SDL_FPoint{p2.x, p2.y}, c, SDL_FPoint{0, 0}},
                       {SDL_FPoint{p3.x, p3.y}, c, SDL_FPoint{0, 0}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, v, 4, idx, 6);
}

void SdlRenderer::drawTriangles(Texture2D* texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                                int indexCount, const AffineTransform& world) {
    if (vertexCount <= 0 || indexCount < 3 || _clipEmpty) return;
    if (_undecoded) {
        if (texture && !_solidMode && !texture->hasPixels()) _undecoded->push_back(texture);
        return;
    }
    ensureCleared();
    // Headless, unturned quads are copied directly and need no SDL texture.
    if (texture && !_solidMode && axisAligned(world) && _surface &&
        drawQuadList(texture, vertices, vertexCount, indices, indexCount, world))
        return;
    SDL_Texture* tex = nullptr;
    float tw = 1, th = 1;
    if (texture && !_solidMode) {
        tex = textureFor(texture);
        if (!tex) return;
        tw = float(texture->getPixelsWide());
        th = float(texture->getPixelsHigh());
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    _vertexBuffer.resize(std::size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const DrawVertex& dv = vertices[i];
        Vec2 p = toPixel(world.apply(dv.position));
        Color4B c = _solidMode ? Color4B(255, 255, 255, 255) : dv.color;
        _vertexBuffer[std::size_t(i)] =
            SDL_Vertex{SDL_FPoint{p.x, p.y}, sdlColor(c), SDL_FPoint{dv.texCoord.x / tw, dv.texCoord.y / th}};
    }
    ++_drawCalls;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, tex, _vertexBuffer.data(), vertexCount, indices, indexCount);
}

// Triangles that are a list of unturned, one-coloured quads (particles):
// each becomes a direct copy. False (nothing drawn) for any other shape.
bool SdlRenderer::drawQuadList(Texture2D* texture, const DrawVertex* v, int vertexCount, const int* idx,
                               int indexCount, const AffineTransform& world) {
    // Each quad needs 4 vertices and 6 indices. The whole list is checked before anything is
    // drawn, so a false return lets drawTriangles draw it all its own way without doubling a part.
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    for (int q = 0; q < vertexCount / 4; ++q) {
        const int b = q * 4;
        const int* i = idx + q * 6;
        // The only accepted order is 0, 1, 2, 0, 2, 3 counted from the quad's first vertex: two
        // triangles sharing the diagonal from corner 0 to corner 2.
        if (i[0] != b || i[1] != b + 1 || i[2] != b + 2 || i[3] != b || i[4] != b + 2 || i[5] != b + 3) return false;
        const DrawVertex* p = v + b;
        // Going round the corners, neighbours must share y, x, y, x in turn, which makes the quad
        // an upright rectangle. The texture coordinates must do the same, as a copy cannot skew
        // the picture.
        if (p[0].position.y != p[1].position.y || p[1].position.x != p[2].position.x ||
            p[2].position.y != p[3].position.y || p[3].position.x != p[0].position.x)
            return false;
        if (p[0].texCoord.y != p[1].texCoord.y || p[1].texCoord.x != p[2].texCoord.x ||
            p[2].texCoord.y != p[3].texCoord.y || p[3].texCoord.x != p[0].texCoord.x)
            return false;
        if (p[0].color != p[1].color || p[0].color != p[2].color || p[0].color != p[3].color) return false;
    }
    for (int b = 0; b < vertexCount; b += 4) {
        const DrawVertex* p = v + b;
        Rect quad(std::min(p[0].position.x, p[2].position.x), std::min(p[0].position.y, p[2].position.y),
                  std::fabs(p[2].position.x - p[0].position.x), std::fabs(p[2].position.y - p[0].position.y));
        // Corner 0 is the quad's lower-left; its texture corner says which way it faces.
        float u0 = p[0].texCoord.x, u1 = p[2].texCoord.x, v0 = p[2].texCoord.y, v1 = p[0].texCoord.y;
        // Texture rows count from the top, so the lower-left corner normally has the larger v.
        // With corner 0 at v 32 and corner 2 at v 0, v1 is 32 and v0 is 0: not flipped.
        bool fx = u1 < u0, fy = v1 < v0;
        Rect tex(std::min(u0, u1), std::min(v0, v1), std::fabs(u1 - u0), std::fabs(v1 - v0));
        --_drawCalls;  // counted as one call below
        drawTexturedQuad(texture, tex, quad, world, p[0].color, fx, fy);
    }
    ++_drawCalls;
    return true;
}

// ---- clipping ---------------------------------------------------------------------

void SdlRenderer::pushClipRect(const Rect& worldRect) { pushPixelClip(pixelRectOf(worldRect)); }

void SdlRenderer::pushPixelClip(const SDL_Rect& pixelRect) {
    SDL_Rect r = pixelRect;
    // Each entry is already cut by the ones below it, so the top alone is the clip in force and a
    // pop needs no recomputing. An empty result is pushed too, which keeps pushes and pops paired.
    if (!_clipStack.empty()) intersect(pixelRect, _clipStack.back(), &r);
    _clipStack.push_back(r);
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (!_clipStack.empty()) _clipStack.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (_clipStack.empty()) {
        _clipEmpty = false;
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const SDL_Rect& r = _clipStack.back();
    // An empty clip is not passed to SDL; the drawing methods test _clipEmpty and return instead.
    _clipEmpty = r.w <= 0 || r.h <= 0;
    if (!_clipEmpty) SDL_RenderSetClipRect(_renderer, &r);
}

SDL_Rect SdlRenderer::currentClip() const {
    SDL_Rect full{0, 0, _width, _height};
    if (_clipStack.empty()) return full;
    SDL_Rect r;
    // The direct loops write to the surface without bounds checks of their own, so the clip is cut
    // to the target here.
    intersect(_clipStack.back(), full, &r);
    return r;
}

bool SdlRenderer::drawsDirectly() {
    // More than a question: on a headless surface it also clears and flushes, so call it right
    // before writing pixels. SDL queues its commands, and without the flush an earlier one could
    // land on top of what is written directly after it.
    if (!_surface) return false;
    ensureCleared();
    SDL_RenderFlush(_renderer);  // earlier SDL commands land first
    return true;
}

SdlRenderer* SdlRenderer::scratch(int which, const SDL_Rect& region) {
    auto& s = _scratch[which];
    if (!s || s->_width < region.w || s->_height < region.h) s = createHeadless(region.w, region.h);
    if (!s) return nullptr;
    // The same mapping as this target's, with the region's corner at the
    // scratch target's origin.
    s->setMapping(_designHeight, _scaleX, _scaleY, _offsetX, _offsetY);
    s->_originX = _originX + region.x;
    s->_originY = _originY + region.y;
    return s.get();
}

std::size_t SdlRenderer::getScratchBytes() const {
    std::size_t bytes = 0;
    for (const auto& s : _scratch)
        if (s) bytes += s->_pixelBytes + s->getScratchBytes();
    if (_maskUpload) {
        int w = 0, h = 0;
        SDL_QueryTexture(_maskUpload, nullptr, nullptr, &w, &h);
        bytes += std::size_t(w) * std::size_t(h) * 4;
    }
    return bytes;
}

// A large picture's texture let go of (its picture dropped at a scene
// change, say) is kept until the end of the frame: a picture of the same
// size drawn in that frame (the next screen's background) takes it over
// instead of a new texture being made and the old one destroyed.
void SdlRenderer::letGoOfTexture(SDL_Texture* texture) {
    int w = 0, h = 0;
    Uint32 format = 0;
    int access = 0;
    if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STATIC ||
        std::size_t(w) * std::size_t(h) * 4 < kSpareTextureBytes || _spares.size() >= kSpareTextures) {
        SDL_DestroyTexture(texture);
        return;
    }
    _spares.push_back(texture);
}

SDL_Texture* SdlRenderer::spareFor(SDL_Surface* pixels) {
    for (auto it = _spares.begin(); it != _spares.end(); ++it) {
        int w = 0, h = 0;
        Uint32 format = 0;
        SDL_QueryTexture(*it, &format, nullptr, &w, &h);
        if (w != pixels->w || h != pixels->h || format != pixels->format->format) continue;
        SDL_Texture* t = *it;
        _spares.erase(it);
        if (SDL_UpdateTexture(t, nullptr, pixels->pixels, pixels->pitch) != 0) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return t;
    }
    return nullptr;
}

void SdlRenderer::destroySpares() {
    for (SDL_Texture* t : _spares) SDL_DestroyTexture(t);
    _spares.clear();
}

void SdlRenderer::listUndecoded(const std::function<void(Renderer*)>& draw, std::vector<Texture2D*>& out) {
    if (_undecoded || !draw) return;
    const int drawCalls = _drawCalls;
    const std::size_t clips = _clipStack.size();
    _undecoded = &out;
    draw(this);
    _undecoded = nullptr;
    _drawCalls = drawCalls;
    if (_clipStack.size() != clips) {
        _clipStack.resize(std::min(clips, _clipStack.size()));
        applyClip();
    }
}

void SdlRenderer::releaseScratch() {
    _scratch[0].reset();
    _scratch[1].reset();
    if (_maskUpload) SDL_DestroyTexture(_maskUpload);
    _maskUpload = nullptr;
}

void SdlRenderer::drawMasked(const std::function<void(Renderer*)>& stencil,
                             const std::function<void(Renderer*)>& content, bool inverted, float alphaThreshold) {
    if (_clipEmpty) return;
    if (_undecoded) {
        // The content as far as the clip shows it: a mask only narrows that.
        StencilProbe probe(*this, alphaThreshold);
        stencil(&probe);
        if (probe.any || inverted) content(this);
        return;
    }
    ensureCleared();
    StencilProbe probe(*this, alphaThreshold);
    stencil(&probe);

    // Fast paths: no stencil at all, or a stencil of opaque rectangles that
    // tile one rectangle (the board's cell masks): a plain clip rectangle.
    if (!probe.any) {
        if (inverted) content(this);
        return;
    }
    SDL_Rect tiled;
    if (!inverted && probe.rectsOnly && probe.tilesBounds(&tiled)) {
        pushPixelClip(tiled);
        content(this);
        popClipRect();
        return;
    }

    // Mask pass: draw the stencil and the content into two scratch targets,
    // keep the content's pixels where the stencil passes, and copy the
    // result over this target.
    SDL_Rect region{0, 0, _width, _height};
    if (!_clipStack.empty()) region = _clipStack.back();
    if (!inverted) {
        SDL_Rect bounds{int(std::floor(probe.minX)), int(std::floor(probe.minY)),
                        int(std::ceil(probe.maxX)) - int(std::floor(probe.minX)),
                        int(std::ceil(probe.maxY)) - int(std::floor(probe.minY))};
        SDL_Rect out;
        if (!intersect(region, bounds, &out)) return;
        region = out;
    }
    SDL_Rect full{0, 0, _width, _height};
    if (!intersect(region, full, &region)) return;
    // The scratch targets cover the region only; their pixel (0, 0) is the
    // region's corner.
    const SDL_Rect local{0, 0, region.w, region.h};
    SdlRenderer* mask = _scratchBusy ? nullptr : scratch(0, region);
    SdlRenderer* layer = _scratchBusy ? nullptr : scratch(1, region);
    if (!mask || !layer) {
        content(this);  // cannot mask: draw unmasked rather than lose the content
        return;
    }
    _scratchBusy = true;
    _maskedThisFrame = true;
    for (SdlRenderer* s : {mask, layer}) {
        SDL_RenderFlush(s->_renderer);
        SDL_FillRect(s->_surface, &local, 0);
        s->_clipStack.assign(1, local);
        s->applyClip();
    }
    mask->_solidMode = alphaThreshold >= 1;
    stencil(mask);
    mask->_solidMode = false;
    content(layer);
    SDL_RenderFlush(mask->_renderer);
    SDL_RenderFlush(layer->_renderer);
    _drawCalls += mask->_drawCalls + layer->_drawCalls;
    mask->_drawCalls = layer->_drawCalls = 0;

    const int threshold = alphaThreshold >= 1 ? 0 : std::max(0, int(alphaThreshold * 255));
    SDL_Surface* ms = mask->_surface;
    SDL_Surface* ls = layer->_surface;
    for (int y = 0; y < region.h; ++y) {
        const auto* mrow = pixelAt(ms, 0, y);
        auto* lrow = pixelAt(ls, 0, y);
        for (int x = 0; x < region.w; ++x) {
            unsigned char* p = lrow + x * 4;
            bool pass = mrow[x * 4 + 3] > threshold;
            if (pass == inverted) {
                p[3] = 0;
                continue;
            }
            // Blending onto a clear target leaves colours multiplied by
            // alpha; undo that so the copy below blends them once.
            unsigned a = p[3];
            if (a > 0 && a < 255) {
                p[0] = (unsigned char)std::min(255u, p[0] * 255u / a);
                p[1] = (unsigned char)std::min(255u, p[1] * 255u / a);
                p[2] = (unsigned char)std::min(255u, p[2] * 255u / a);
            }
        }
    }
    for (SdlRenderer* s : {mask, layer}) {
        s->_clipStack.clear();
        s->applyClip();
    }
    _scratchBusy = false;

    if (_maskUpload) {
        int w = 0, h = 0;
        SDL_QueryTexture(_maskUpload, nullptr, nullptr, &w, &h);
        if (w < region.w || h < region.h) {
            SDL_DestroyTexture(_maskUpload);
            _maskUpload = nullptr;
        }
    }
    if (!_maskUpload) {
        _maskUpload =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, region.w, region.h);
        if (_maskUpload) SDL_SetTextureBlendMode(_maskUpload, SDL_BLENDMODE_BLEND);
    }
    if (!_maskUpload) return;
    SDL_UpdateTexture(_maskUpload, &local, ls->pixels, ls->pitch);
    ++_drawCalls;
    SDL_RenderCopy(_renderer, _maskUpload, &local, &region);
}

}  // namespace eng
