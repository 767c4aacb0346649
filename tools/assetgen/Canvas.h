#pragma once
// An RGBA picture with the few drawing operations the stand-in styles need:
// anti-aliased shapes given by signed distance, polygons, gradients and
// UTF-8 text through SDL2_ttf.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

RGBA lighten(RGBA c, float amount);  // towards white, 0..1
RGBA darken(RGBA c, float amount);   // towards black, 0..1
RGBA mix(RGBA a, RGBA b, float t);
RGBA withAlpha(RGBA c, uint8_t a);
float luminance(RGBA c);  // 0..1
// "#rrggbb" or "#rrggbbaa"; false when `s` is not such a colour.
bool parseColour(const std::string& s, RGBA& out);

struct Vec {
    float x, y;
};

// Text drawing with one face at any size; owns the two TTF_Font objects.
class Fonts {
public:
    explicit Fonts(const std::string& fontFile);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool ok() const { return fill_ && outline_; }
    // Largest point size (<= maxPt) at which `text` fits in maxW x maxH.
    int fitSize(const std::string& text, int maxW, int maxH, int maxPt, int outline);
    // Renders text in `colour` at `pt`; with outline > 0 the glyphs get a ring
    // of that many pixels in `outlineColour`. The surface is RGBA32; null on
    // failure or empty text.
    SDL_Surface* render(const std::string& text, int pt, RGBA colour, int outline,
                        RGBA outlineColour);
    bool hasGlyph(uint32_t ch);
    TTF_Font* fillFont(int pt);

private:
    TTF_Font* fill_ = nullptr;
    TTF_Font* outline_ = nullptr;
    int fillPt_ = -1, outlinePt_ = -1, outlineWidth_ = -1;
    TTF_Font* outlineFont(int pt, int width);
};

// Pictures are plain memory, so that threads can draw them side by side.
class Canvas {
public:
    Canvas(int w, int h);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }

    void clear(RGBA c);
    void blend(int x, int y, RGBA c, float coverage = 1.0f);
    // Fills every pixel whose centre has distance d (negative inside) with
    // coverage clamp(0.5 - d): soft one-pixel edges. The box limits the work.
    void fillSdf(const std::function<float(float, float)>& sdf, RGBA c, int x0, int y0, int x1,
                 int y1);
    void fillRoundRect(float x, float y, float w, float h, float radius, RGBA c);
    // Rounded rectangle whose colour runs from `top` to `bottom`.
    void fillRoundRectGradient(float x, float y, float w, float h, float radius, RGBA top,
                               RGBA bottom);
    void strokeRoundRect(float x, float y, float w, float h, float radius, float width, RGBA c);
    void fillCircle(float cx, float cy, float r, RGBA c);
    void fillRing(float cx, float cy, float r, float thickness, RGBA c);
    // Even-odd polygon fill with 4 x 4 supersampling.
    void fillPolygon(const std::vector<Vec>& pts, RGBA c);
    void verticalGradient(RGBA top, RGBA bottom);
    // Composites an RGBA32 surface with its top-left corner at (x, y).
    void blit(SDL_Surface* s, int x, int y, uint8_t opacity = 255);
    // Composites another picture with its top-left corner at (x, y).
    void draw(const Canvas& other, int x, int y);
    // Draws text centred on (cx, cy), fitted into maxW x maxH. Text goes
    // through SDL and SDL_ttf, which the drawing threads share: one lock
    // serialises it.
    void text(Fonts& fonts, const std::string& text, float cx, float cy, int maxW, int maxH,
              RGBA colour, RGBA outlineColour, int outline, int maxPt = 400);

    bool savePng(const std::string& path) const;

private:
    uint8_t* row(int y) { return px_.data() + size_t(y) * pitch_; }
    const uint8_t* row(int y) const { return px_.data() + size_t(y) * pitch_; }
    // Sets every pixel of row y to c.
    void fillRow(int y, RGBA c);

    int w_, h_;
    size_t pitch_;
    std::vector<uint8_t> px_;  // RGBA, 4 bytes a pixel
};

float sdRoundRect(float px, float py, float x, float y, float w, float h, float r);

}  // namespace assetgen
