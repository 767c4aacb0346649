/*
 * Draws anti-aliased shapes, gradients and text into a block of RGBA bytes in memory and packs the
 * result as a PNG file. The shape fills, the text and the compositing of other pictures all end in
 * blend(), which clips to the picture and mixes by alpha and coverage; clear() and
 * verticalGradient() overwrite whole rows instead. Most shapes get their coverage from a signed
 * distance at the pixel's centre, polygons from counting sample points. Text is first fitted, then
 * rendered by Fonts to an SDL surface and blitted; Fonts remembers the size last set on its
 * handles, so that sequence runs under one lock.
 */
#include "Canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

namespace assetgen {

namespace {
// The bytes promote to int, so b - a may be negative: from 200 to 100 at t = 0.25 gives 175. t
// must stay within 0..1, or the result can leave the byte's range.
uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

RGBA lighten(RGBA c, float t) {
    return {lerp8(c.r, 255, t), lerp8(c.g, 255, t), lerp8(c.b, 255, t), c.a};
}
RGBA darken(RGBA c, float t) {
    return {lerp8(c.r, 0, t), lerp8(c.g, 0, t), lerp8(c.b, 0, t), c.a};
}
RGBA mix(RGBA a, RGBA b, float t) {
    return {lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t), lerp8(a.a, b.a, t)};
}
RGBA withAlpha(RGBA c, uint8_t a) {
    c.a = a;
    return c;
}
float luminance(RGBA c) { return (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f; }

// `out` is written only after every digit has parsed, so a failed call leaves it as it was.
// Without an alpha pair the colour is opaque: "#ff8000" gives 255, 128, 0, 255.
bool parseColour(const std::string& s, RGBA& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    int v[4] = {0, 0, 0, 255};
    // i is the offset of a digit pair less the "#": 0, 2, 4 and, for nine characters, 6.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = hi * 16 + lo;
    }
    out = {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
    return true;
}

// Distance to a box shrunk by r on each side, less r, which rounds the corners. For a 10 x 10 box
// at the origin with r = 2, the point (12, 5) has qx = 4 and qy = -3, giving 4 + 0 - 2 = 2
// outside; the centre gives 0 - 3 - 2 = -5.
float sdRoundRect(float px, float py, float x, float y, float w, float h, float r) {
    float cx = x + w / 2, cy = y + h / 2;
    r = std::min(r, std::min(w, h) / 2);
    float qx = std::fabs(px - cx) - (w / 2 - r);
    float qy = std::fabs(py - cy) - (h / 2 - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// ---------------------------------------------------------------- Fonts

Fonts::Fonts(const std::string& fontFile) {
    // The face is opened twice because size and outline are state of the handle: one stays without
    // an outline while the other carries it. A failed open leaves null, which ok() reports.
    fill_ = TTF_OpenFontIndex(fontFile.c_str(), 32, 0);
    outline_ = TTF_OpenFontIndex(fontFile.c_str(), 32, 0);
}

Fonts::~Fonts() {
    if (fill_) TTF_CloseFont(fill_);
    if (outline_) TTF_CloseFont(outline_);
}

// The handle is shared, so a later call with another size changes the font an earlier caller still
// holds.
TTF_Font* Fonts::fillFont(int pt) {
    if (pt != fillPt_) {
        TTF_SetFontSize(fill_, pt);
        fillPt_ = pt;
    }
    return fill_;
}

TTF_Font* Fonts::outlineFont(int pt, int width) {
    if (pt != outlinePt_) {
        TTF_SetFontSize(outline_, pt);
        outlinePt_ = pt;
    }
    if (width != outlineWidth_) {
        TTF_SetFontOutline(outline_, width);
        outlineWidth_ = width;
    }
    return outline_;
}

bool Fonts::hasGlyph(uint32_t ch) { return TTF_GlyphIsProvided32(fill_, ch) != 0; }

// Starts at the smaller of maxPt and maxH and shrinks by the tighter of the two ratios, less 2%
// for rounding, in at most six rounds. Text measuring 300 x 70 at 60 points, for a 200 x 100
// space, has k = 0.667 and goes on to 39.
int Fonts::fitSize(const std::string& text, int maxW, int maxH, int maxPt, int outline) {
    int pt = std::max(4, std::min(maxPt, maxH));
    for (int i = 0; i < 6; ++i) {
        int w = 0, h = 0;
        TTF_SizeUTF8(fillFont(pt), text.c_str(), &w, &h);
        // The measuring font has no outline, so the ring's width is added on both sides here.
        w += 2 * outline;
        h += 2 * outline;
        if (w <= maxW && h <= maxH) break;
        float k = std::min(float(maxW) / std::max(w, 1), float(maxH) / std::max(h, 1));
        int next = std::max(4, int(pt * k * 0.98f));
        // Happens only at the floor of 4: next becomes 3 and the loop ends with pt still 4,
        // whether or not the text fits.
        if (next == pt) next = pt - 1;
        if (next < 4) break;
        pt = next;
    }
    return pt;
}

// The alpha of both colours is ignored here; text() applies the fill colour's alpha when it blits.
// The caller frees the surface. If the ring cannot be made, the plain fill is returned instead.
SDL_Surface* Fonts::render(const std::string& text, int pt, RGBA colour, int outline,
                           RGBA outlineColour) {
    if (text.empty()) return nullptr;
    SDL_Color fc{colour.r, colour.g, colour.b, 255};
    SDL_Surface* fill = TTF_RenderUTF8_Blended(fillFont(pt), text.c_str(), fc);
    if (!fill) return nullptr;
    SDL_Surface* fillRgba = SDL_ConvertSurfaceFormat(fill, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(fill);
    if (!fillRgba || outline <= 0) return fillRgba;

    SDL_Color oc{outlineColour.r, outlineColour.g, outlineColour.b, 255};
    SDL_Surface* ring = TTF_RenderUTF8_Blended(outlineFont(pt, outline), text.c_str(), oc);
    if (!ring) return fillRgba;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(ring, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(ring);
    if (!out) return fillRgba;
    // Put the fill over the ring, offset by the outline width.
    SDL_SetSurfaceBlendMode(fillRgba, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{outline, outline, fillRgba->w, fillRgba->h};
    SDL_BlitSurface(fillRgba, nullptr, out, &dst);
    SDL_FreeSurface(fillRgba);
    return out;
}

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(int w, int h) : w_(w), h_(h), pitch_(size_t(w) * 4), px_(pitch_ * size_t(h), 0) {}

void Canvas::fillRow(int y, RGBA c) {
    uint8_t* p = row(y);
    for (int x = 0; x < w_; ++x, p += 4) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
}

void Canvas::clear(RGBA c) {
    for (int y = 0; y < h_; ++y) fillRow(y, c);
}

// Source-over with colours not premultiplied, hence the division by the resulting alpha. Opaque
// white at coverage 0.5 turns opaque black into grey 128, but on a transparent pixel stays white
// with alpha 128. Points outside the picture are ignored, so callers may pass shapes that overhang
// it.
void Canvas::blend(int x, int y, RGBA c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = row(y) + x * 4;
    if (c.a == 255 && coverage >= 1.0f) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
        return;
    }
    float sa = c.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    if (sa <= 0.0f) return;
    float da = p[3] / 255.0f;
    float oa = sa + da * (1.0f - sa);
    if (oa <= 0.0f) return;
    auto ch = [&](uint8_t s, uint8_t d) {
        return uint8_t(std::lround((s * sa + d * da * (1.0f - sa)) / oa));
    };
    p[0] = ch(c.r, p[0]);
    p[1] = ch(c.g, p[1]);
    p[2] = ch(c.b, p[2]);
    p[3] = uint8_t(std::lround(oa * 255.0f));
}

// The box excludes x1 and y1 and must reach past the shape's soft edge, or the edge is cut off. A
// centre at d = 0.2 gets coverage 0.3; from d = -0.5 inwards it is full.
void Canvas::fillSdf(const std::function<float(float, float)>& sdf, RGBA c, int x0, int y0,
                     int x1, int y1) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(w_, x1);
    y1 = std::min(h_, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float d = sdf(x + 0.5f, y + 0.5f);
            if (d < 0.5f) blend(x, y, c, 0.5f - d);
        }
}

void Canvas::fillRoundRect(float x, float y, float w, float h, float r, RGBA c) {
    fillRoundRectGradient(x, y, w, h, r, c, c);
}

void Canvas::fillRoundRectGradient(float x, float y, float w, float h, float r, RGBA top,
                                   RGBA bottom) {
    // sdRoundRect() limits the radius too, but the test for straight rows below needs the limited
    // value.
    r = std::min(r, std::min(w, h) / 2);
    int x0 = std::max(0, int(x) - 1), x1 = std::min(w_, int(x + w) + 2);
    int y0 = std::max(0, int(y) - 1), y1 = std::min(h_, int(y + h) + 2);
    // Rows clear of the corners are fully covered between the side edges.
    int inX0 = int(std::ceil(x + 0.5f)), inX1 = int(std::floor(x + w - 0.5f));
    for (int py = y0; py < y1; ++py) {
        // max(h, 1) keeps a flat rectangle from dividing by zero.
        RGBA c = mix(top, bottom, std::clamp((py + 0.5f - y) / std::max(h, 1.0f), 0.0f, 1.0f));
        float cy = py + 0.5f;
        bool straight = cy - 0.5f >= y + r && cy + 0.5f <= y + h - r;
        for (int px = x0; px < x1; ++px) {
            if (straight && px >= inX0 && px < inX1) {
                int end = std::min(inX1, x1);
                for (; px < end; ++px) blend(px, py, c);
                // Steps back one pixel because the outer loop's ++px follows the continue.
                --px;
                continue;
            }
            float d = sdRoundRect(px + 0.5f, cy, x, y, w, h, r);
            if (d < 0.5f) blend(px, py, c, 0.5f - d);
        }
    }
}

void Canvas::strokeRoundRect(float x, float y, float w, float h, float r, float width, RGBA c) {
    r = std::min(r, std::min(w, h) / 2);
    int x0 = std::max(0, int(x) - 1), x1 = std::min(w_, int(x + w) + 2);
    int y0 = std::max(0, int(y) - 1), y1 = std::min(h_, int(y + h) + 2);
    // Away from the corners only the pixels near the side edges can be in the band.
    float reach = width + r + 2;
    int skip0 = int(x + reach), skip1 = int(x + w - reach);
    for (int py = y0; py < y1; ++py) {
        float cy = py + 0.5f;
        bool straight = cy >= y + reach && cy <= y + h - reach;
        for (int px = x0; px < x1; ++px) {
            if (straight && px >= skip0 && px < skip1) {
                px = skip1 - 1;
                continue;
            }
            float d = sdRoundRect(px + 0.5f, cy, x, y, w, h, r);
            // Keeps only the band from the edge to `width` inside it. With width 3, d = -1 stays
            // -1 and is painted, while d = -5 becomes 2 and is not.
            d = std::max(d, -d - width);
            if (d < 0.5f) blend(px, py, c, 0.5f - d);
        }
    }
}

void Canvas::fillCircle(float cx, float cy, float r, RGBA c) {
    fillSdf([=](float px, float py) { return std::hypot(px - cx, py - cy) - r; }, c,
            int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2);
}

// Unlike strokeRoundRect(), the band is centred on the radius: r = 10 and t = 4 cover distances 8
// to 12.
void Canvas::fillRing(float cx, float cy, float r, float t, RGBA c) {
    fillSdf([=](float px, float py) { return std::fabs(std::hypot(px - cx, py - cy) - r) - t / 2; },
            c, int(cx - r - t) - 1, int(cy - r - t) - 1, int(cx + r + t) + 2,
            int(cy + r + t) + 2);
}

void Canvas::fillPolygon(const std::vector<Vec>& pts, RGBA c) {
    if (pts.size() < 3) return;
    float minx = pts[0].x, maxx = minx, miny = pts[0].y, maxy = miny;
    for (const auto& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    int x0 = std::max(0, int(std::floor(minx))), x1 = std::min(w_, int(std::ceil(maxx)) + 1);
    int y0 = std::max(0, int(std::floor(miny))), y1 = std::min(h_, int(std::ceil(maxy)) + 1);
    auto inside = [&](float px, float py) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec &a = pts[i], &b = pts[j];
            // Counts the edges crossed to the right of the point. The strict test on y skips
            // horizontal edges, which would divide by zero, and counts a vertex shared by two
            // edges consistently.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++n;
            if (n) blend(x, y, c, n / 16.0f);
        }
}

void Canvas::verticalGradient(RGBA top, RGBA bottom) {
    for (int y = 0; y < h_; ++y) {
        // Dividing by h_ - 1 makes the last row exactly `bottom`; a picture one row high gets
        // `top`.
        fillRow(y, mix(top, bottom, h_ > 1 ? float(y) / (h_ - 1) : 0.0f));
    }
}

// Reads bytes as R, G, B, A, so the surface must be RGBA32. Rows are stepped by the surface's
// pitch, since SDL may pad them.
void Canvas::blit(SDL_Surface* s, int x, int y, uint8_t opacity) {
    if (!s) return;
    for (int sy = 0; sy < s->h; ++sy) {
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + sy * s->pitch;
        for (int sx = 0; sx < s->w; ++sx, p += 4) {
            if (!p[3]) continue;
            blend(x + sx, y + sy, {p[0], p[1], p[2], uint8_t(p[3] * opacity / 255)});
        }
    }
}

void Canvas::draw(const Canvas& other, int x, int y) {
    for (int sy = 0; sy < other.h_; ++sy) {
        const uint8_t* p = other.row(sy);
        for (int sx = 0; sx < other.w_; ++sx, p += 4)
            if (p[3]) blend(x + sx, y + sy, {p[0], p[1], p[2], p[3]});
    }
}

void Canvas::text(Fonts& fonts, const std::string& txt, float cx, float cy, int maxW, int maxH,
                  RGBA colour, RGBA outlineColour, int outline, int maxPt) {
    if (txt.empty() || maxW <= 0 || maxH <= 0) return;
    // One lock for all canvases, held from fitting to blitting, because both Fonts calls change
    // the shared handles.
    static std::mutex textLock;
    std::lock_guard<std::mutex> lock(textLock);
    int pt = fonts.fitSize(txt, maxW, maxH, maxPt, outline);
    SDL_Surface* s = fonts.render(txt, pt, colour, outline, outlineColour);
    if (!s) return;
    blit(s, int(std::lround(cx - s->w / 2.0f)), int(std::lround(cy - s->h / 2.0f)), colour.a);
    SDL_FreeSurface(s);
}

// PNG writer: RGBA, 8 bits a channel, each row with the "up" filter (the
// pictures are mostly flat or vertical gradients) and fast deflate. Much
// quicker than the default encoder at the same sizes.
bool Canvas::savePng(const std::string& path) const {
    const size_t rowBytes = size_t(w_) * 4;
    std::vector<unsigned char> raw((rowBytes + 1) * size_t(h_));
    for (int y = 0; y < h_; ++y) {
        const uint8_t* cur = row(y);
        const uint8_t* prev = y ? row(y - 1) : nullptr;
        unsigned char* dst = &raw[(rowBytes + 1) * size_t(y)];
        // The row's PNG filter type: 2 is "up", 0 is none for the first row, which has no row
        // above.
        dst[0] = prev ? 2 : 0;
        // Differences wrap modulo 256, as the decoder's addition does: 3 under 5 is stored as 254.
        for (size_t i = 0; i < rowBytes; ++i) dst[1 + i] = uint8_t(cur[i] - (prev ? prev[i] : 0));
    }
    // The worst-case size; compress2() replaces it with the length actually used.
    uLongf zlen = compressBound(uLong(raw.size()));
    std::vector<unsigned char> z(zlen);
    if (compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), 1) != Z_OK) return false;

    std::string out("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto chunk = [&](const char* type, const unsigned char* data, size_t len) {
        be32(out, uint32_t(len));
        // Taken after the length field, because a chunk's CRC covers its type and data but not its
        // length.
        size_t start = out.size();
        out.append(type, 4);
        out.append(reinterpret_cast<const char*>(data), len);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(len + 4));
        be32(out, uint32_t(crc));
    };
    std::string ihdr;
    be32(ihdr, uint32_t(w_));
    be32(ihdr, uint32_t(h_));
    // The explicit length keeps the zero bytes, which would otherwise end the string.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter set, no interlace
    chunk("IHDR", reinterpret_cast<const unsigned char*>(ihdr.data()), ihdr.size());
    chunk("IDAT", z.data(), zlen);
    chunk("IEND", nullptr, 0);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose() comes first so that the file is closed even after a short write; it can also fail
    // itself while flushing buffered data.
    return std::fclose(f) == 0 && ok;
}

}  // namespace assetgen
