/*
 * Draws one manifest entry as a picture. drawPicture has parseCaption split the caption into
 * colour, options and text, takes a colour from the path where none is given, and drawStyle passes
 * a new canvas to the function for the entry's style. The style functions derive their measures
 * mostly from the canvas size and paint from back to front, so the order of their calls decides
 * what stays visible. They share helpers for lines, arcs, stars and the named @ symbols, and keep
 * no state between pictures.
 */
#include "Styles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;
const RGBA kWhite{255, 255, 255, 255};
const RGBA kInk{40, 22, 10, 255};  // dark outline of captions

// Distance from a point to the nearest point of a segment. Clamping t stops at the ends: for
// (0,0)-(10,0) and the point (13,4), t = 1.3 becomes 1 and the distance is 5. The 1e-6 avoids
// dividing by zero when both ends coincide.
float sdSegment(float px, float py, Vec a, Vec b) {
    float bx = b.x - a.x, by = b.y - a.y;
    float t = ((px - a.x) * bx + (py - a.y) * by) / std::max(bx * bx + by * by, 1e-6f);
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (a.x + bx * t), py - (a.y + by * t));
}

void line(Canvas& c, Vec a, Vec b, float width, RGBA col) {
    float r = width / 2;
    // Subtracting the radius from the distance gives a stroke with round ends. The four integers
    // are its bounding box, widened a little for the soft edge.
    c.fillSdf([=](float px, float py) { return sdSegment(px, py, a, b) - r; }, col,
              int(std::min(a.x, b.x) - r) - 1, int(std::min(a.y, b.y) - r) - 1,
              int(std::max(a.x, b.x) + r) + 2, int(std::max(a.y, b.y) + r) + 2);
}

// Arc of a ring between two angles (radians, 0 = right, growing clockwise on screen).
void arc(Canvas& c, float cx, float cy, float r, float t, float a0, float a1, RGBA col) {
    c.fillSdf(
        [=](float px, float py) {
            // atan2 yields -pi to pi, so a0 and a1 must lie in that range with a0 below a1; an arc
            // across the left side cannot be given as one call. Returning 10 marks a point as well
            // outside, which cuts the ends off straight.
            float a = std::atan2(py - cy, px - cx);
            if (a < a0 || a > a1) return 10.0f;
            return std::fabs(std::hypot(px - cx, py - cy) - r) - t / 2;
        },
        col, int(cx - r - t) - 1, int(cy - r - t) - 1, int(cx + r + t) + 2, int(cy + r + t) + 2);
}

std::vector<Vec> starPoints(float cx, float cy, float R, float r) {
    std::vector<Vec> p;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top and goes round in steps of 36 degrees, outer and inner radius in turn,
        // which makes five tips.
        float a = -kPi / 2 + i * kPi / 5;
        float rad = (i % 2) ? r : R;
        p.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
    }
    return p;
}

// Outline width for a text or picture height: 1 below 48, 5 at 130, 6 from 144 on.
int outlineFor(int h) { return std::clamp(h / 24, 1, 6); }

// Readable text colour over a ground colour.
RGBA textOn(RGBA ground) { return luminance(ground) > 0.62f ? kInk : kWhite; }

// Draws a symbol: a shape "@name" or text, centred in a box of size s.
void drawSymbol(Canvas& c, Fonts& fonts, const std::string& sym, float cx, float cy, float s,
                RGBA col, RGBA ground) {
    // `ground` matters to plain text alone, as the tint of its outline. A `col` with alpha 0 asks
    // star, heart, arrow, flag and spinner for their own colour; some other shapes are white
    // whatever `col` is. Sizes below are fractions of s or of its half, h.
    if (sym.empty()) return;
    const RGBA red{214, 48, 49, 255};
    if (sym[0] != '@') {
        c.text(fonts, sym, cx, cy, int(s * 0.92f), int(s * 0.92f), col, darken(ground, 0.55f),
               outlineFor(int(s)));
        return;
    }
    const std::string name = sym.substr(1);
    float h = s / 2;
    if (name == "cross") {  // a plus: the cross bomb clears a row and a column
        float t = s * 0.22f;
        c.fillRoundRect(cx - h * 0.9f, cy - t / 2, h * 1.8f, t, t / 3, col);
        c.fillRoundRect(cx - t / 2, cy - h * 0.9f, t, h * 1.8f, t / 3, col);
        c.fillCircle(cx, cy, t * 0.7f, red);
    } else if (name == "x") {
        float t = s * 0.18f, d = h * 0.62f;
        line(c, {cx - d, cy - d}, {cx + d, cy + d}, t, col);
        line(c, {cx - d, cy + d}, {cx + d, cy - d}, t, col);
    } else if (name == "box1" || name == "box2" || name == "box3") {
        // The digit in the name is the tier: "box2" gives 2.
        int tier = name[3] - '0';
        RGBA body = lighten(col, 0.25f), lid = lighten(col, 0.45f), band = darken(col, 0.55f);
        float bw = s * 0.78f, bh = s * 0.46f;
        float bx = cx - bw / 2, by = cy - bh * 0.15f;
        c.fillRoundRect(bx, by, bw, bh, s * 0.05f, body);
        c.strokeRoundRect(bx, by, bw, bh, s * 0.05f, std::max(2.0f, s * 0.03f), band);
        c.fillRoundRect(bx - s * 0.03f, by - s * 0.26f, bw + s * 0.06f, s * 0.26f, s * 0.08f, lid);
        c.strokeRoundRect(bx - s * 0.03f, by - s * 0.26f, bw + s * 0.06f, s * 0.26f, s * 0.08f,
                          std::max(2.0f, s * 0.03f), band);
        // The clasp lies across the seam of lid and body, so it is drawn after both.
        c.fillRoundRect(cx - s * 0.06f, by - s * 0.08f, s * 0.12f, s * 0.18f, s * 0.03f, band);
        // Tier marks: one, two or three stars on the lid.
        float step = s * 0.2f;
        for (int i = 0; i < tier; ++i) {
            // Centres the row of stars: two stand at -0.5 and 0.5 steps from the middle, three at
            // -1, 0 and 1.
            float sx = cx + (i - (tier - 1) / 2.0f) * step;
            c.fillPolygon(starPoints(sx, by - s * 0.13f, s * 0.09f, s * 0.04f), {255, 243, 176, 255});
        }
    } else if (name == "star") {
        RGBA gold = col.a ? col : RGBA{244, 208, 63, 255};
        // A larger dark star under a smaller bright one leaves a rim.
        c.fillPolygon(starPoints(cx, cy + h * 0.06f, h * 0.95f, h * 0.42f), darken(gold, 0.45f));
        c.fillPolygon(starPoints(cx, cy + h * 0.06f, h * 0.8f, h * 0.34f), gold);
    } else if (name == "heart") {
        RGBA pink = col.a ? col : RGBA{231, 76, 60, 255};
        std::vector<Vec> p;
        for (int i = 0; i < 64; ++i) {
            // The usual heart curve, with x from -16 to 16; dividing by 17.5 brings that to 0.91
            // of h. The curve's y grows upwards and the screen's downwards, hence the minus,
            // without which the heart would stand on its tip's opposite end.
            float t = i * 2 * kPi / 64;
            float x = 16 * std::pow(std::sin(t), 3.0f);
            float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            p.push_back({cx + x * h / 17.5f, cy - y * h / 17.5f + h * 0.05f});
        }
        c.fillPolygon(p, pink);
    } else if (name == "arrow") {
        // Points right: the game turns it a quarter clockwise, so that it
        // points down at what it shows.
        RGBA a = col.a ? col : RGBA{245, 176, 65, 255};
        std::vector<Vec> p = {{cx - h * 0.9f, cy - h * 0.3f}, {cx - h * 0.9f, cy + h * 0.3f},
                              {cx, cy + h * 0.3f},          {cx, cy + h * 0.75f},
                              {cx + h * 0.9f, cy},          {cx, cy - h * 0.75f},
                              {cx, cy - h * 0.3f}};
        c.fillPolygon(p, darken(a, 0.4f));
        // Shrinks the points towards the centre, so that the dark arrow below shows as a rim.
        for (auto& v : p) v = {cx + (v.x - cx) * 0.82f, cy + (v.y - cy) * 0.82f};
        c.fillPolygon(p, a);
    } else if (name == "play") {
        c.fillPolygon({{cx - h * 0.45f, cy - h * 0.6f}, {cx + h * 0.6f, cy}, {cx - h * 0.45f, cy + h * 0.6f}},
                      kWhite);
    } else if (name == "flag") {
        // Light on a dark edge, pole and pennant alike: the flag stands out
        // on the red level point it is planted on and on the dark row round it.
        RGBA f = col.a ? col : RGBA{255, 236, 140, 255}, edge = darken(f, 0.8f);
        const float t = std::max(1.5f, s * 0.04f);
        const Vec foot{cx - h * 0.55f, cy + h * 0.95f}, top{cx - h * 0.55f, cy - h * 0.9f};
        line(c, top, foot, s * 0.08f + 2 * t, edge);
        line(c, top, foot, s * 0.08f, {236, 240, 241, 255});
        std::vector<Vec> pennant = {{cx - h * 0.5f, cy - h * 0.9f}, {cx + h * 0.8f, cy - h * 0.5f},
                                    {cx - h * 0.5f, cy - h * 0.1f}};
        // The centroid of the pennant: its x offsets -0.5, 0.8 and -0.5 average to about -0.07.
        // Shrinking towards it leaves an edge on the three sides, where shrinking towards the
        // symbol's centre would shift the pennant.
        const Vec mid{cx - h * 0.07f, cy - h * 0.5f};
        c.fillPolygon(pennant, edge);
        for (Vec& v : pennant) v = {mid.x + (v.x - mid.x) * 0.78f, mid.y + (v.y - mid.y) * 0.78f};
        c.fillPolygon(pennant, f);
    } else if (name == "speaker" || name == "speakeroff") {
        c.fillRoundRect(cx - h * 0.7f, cy - h * 0.25f, h * 0.35f, h * 0.5f, 2, kWhite);
        c.fillPolygon({{cx - h * 0.4f, cy - h * 0.25f}, {cx, cy - h * 0.6f}, {cx, cy + h * 0.6f}, {cx - h * 0.4f, cy + h * 0.25f}},
                      kWhite);
        if (name == "speaker") {
            arc(c, cx + h * 0.05f, cy, h * 0.35f, s * 0.06f, -0.8f, 0.8f, kWhite);
            arc(c, cx + h * 0.05f, cy, h * 0.62f, s * 0.06f, -0.8f, 0.8f, kWhite);
        } else {
            line(c, {cx - h * 0.8f, cy - h * 0.8f}, {cx + h * 0.8f, cy + h * 0.8f}, s * 0.1f, red);
        }
    } else if (name == "note" || name == "noteoff") {
        c.fillCircle(cx - h * 0.3f, cy + h * 0.45f, h * 0.26f, kWhite);
        line(c, {cx - h * 0.08f, cy + h * 0.45f}, {cx - h * 0.08f, cy - h * 0.65f}, s * 0.07f, kWhite);
        c.fillPolygon({{cx - h * 0.08f, cy - h * 0.68f}, {cx + h * 0.5f, cy - h * 0.35f}, {cx + h * 0.5f, cy - h * 0.1f}, {cx - h * 0.08f, cy - h * 0.4f}},
                      kWhite);
        if (name == "noteoff")
            line(c, {cx - h * 0.8f, cy - h * 0.8f}, {cx + h * 0.8f, cy + h * 0.8f}, s * 0.1f, red);
    } else if (name == "spinner") {  // dots of growing strength, so a turn shows
        RGBA d = col.a ? col : RGBA{236, 240, 241, 255};
        for (int i = 0; i < 8; ++i) {
            // Starts at the top and runs clockwise. The alpha grows from 60 to 60 + 7 x 27 = 249,
            // so it stays within a byte; more dots would need a smaller step.
            float a = -kPi / 2 + i * kPi / 4;
            c.fillCircle(cx + std::cos(a) * h * 0.7f, cy + std::sin(a) * h * 0.7f, s * 0.08f,
                         withAlpha(d, uint8_t(60 + i * 27)));
        }
    } else if (name == "check") {
        // Both strokes share the lower point, and their round ends close the corner.
        line(c, {cx - h * 0.55f, cy}, {cx - h * 0.1f, cy + h * 0.45f}, s * 0.12f, kWhite);
        line(c, {cx - h * 0.1f, cy + h * 0.45f}, {cx + h * 0.6f, cy - h * 0.5f}, s * 0.12f, kWhite);
    } else {
        // An unknown name is not an error: it is written as text, without the '@'.
        c.text(fonts, name, cx, cy, int(s), int(s), kWhite, kInk, 2);
    }
}

// ---------------------------------------------------------------- styles

// The right part of a rounded fill, from cap.rightFrom of the picture's
// width, in cap.right (a panel of two colours).
void fillRightPart(Canvas& c, const Caption& cap, float x, float y, float w, float h, float r) {
    // A fraction of the whole canvas, not of w: 0.5 on a canvas 200 wide starts at 100. The max of
    // two distances is the intersection of their shapes, here the rounded box and the half plane
    // right of `from`, so the right corners stay round.
    const float from = cap.rightFrom * c.width();
    c.fillSdf(
        [=](float px, float py) {
            return std::max(sdRoundRect(px, py, x, y, w, h, r), from - px);
        },
        cap.right, int(from) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2);
}

void drawBackground(Canvas& c, Fonts& fonts, const Caption& cap) {
    int w = c.width(), h = c.height();
    c.verticalGradient(cap.hasTop ? cap.top : lighten(cap.colour, 0.22f),
                       cap.hasBottom ? cap.bottom : darken(cap.colour, 0.45f));
    RGBA grid = withAlpha(lighten(cap.colour, 0.5f), 22);
    for (int x = 0; x < w; x += 60)
        for (int y = 0; y < h; ++y) c.blend(x, y, grid);
    for (int y = 0; y < h; y += 60)
        for (int x = 0; x < w; ++x) c.blend(x, y, grid);
    c.text(fonts, cap.text, w / 2.0f, h * 0.06f, w * 8 / 10, std::max(h / 20, 8),
           withAlpha(kWhite, 70), kInk, 0);
}

void drawPanel(Canvas& c, Fonts& fonts, const Caption& cap) {
    float w = c.width(), h = c.height();
    float r = std::clamp(std::min(w, h) / 8, 2.0f, 24.0f);
    // This width hides the function line() within drawPanel. A 400 x 200 panel reaches both
    // limits, with a radius of 24 and a line of 3.
    float line = std::clamp(std::min(w, h) / 40, 1.0f, 3.0f);
    c.fillRoundRect(0, 0, w, h, r, cap.colour);
    if (cap.hasRight) fillRightPart(c, cap, 0, 0, w, h, r);
    // The rim keeps an alpha of at least 160, so a nearly transparent panel still shows its edge.
    // The lighter inner line has half the panel's alpha and fades along with it.
    c.strokeRoundRect(0, 0, w, h, r, line, withAlpha(darken(cap.colour, 0.5f), std::max<uint8_t>(cap.colour.a, 160)));
    c.strokeRoundRect(line, line, w - 2 * line, h - 2 * line, r, line,
                      withAlpha(lighten(cap.colour, 0.35f), cap.colour.a / 2));
    c.text(fonts, cap.text, w / 2, h / 2, int(w * 0.9f), int(h * 0.6f), textOn(cap.colour),
           darken(cap.colour, 0.6f), 0);
}

void drawFrame(Canvas& c, Fonts& fonts, const Caption& cap) {
    float w = c.width(), h = c.height();
    float t = std::clamp(std::min(w, h) / 10, 3.0f, 16.0f);
    float r = std::clamp(std::min(w, h) / 6, 3.0f, 30.0f);
    RGBA border = cap.hasBorder ? cap.border : mix(cap.colour, {240, 192, 96, 255}, 0.6f);
    c.fillRoundRect(0, 0, w, h, r, darken(border, 0.35f));
    c.fillRoundRect(1, 1, w - 2, h - 2, r, border);
    // The inner radius is the outer one less the border width, so both corners run parallel: at
    // 120 x 120 the border is 12, the outer radius 20 and the inner 8. It stops at 1 where the
    // border is as wide as the radius.
    c.fillRoundRect(t, t, w - 2 * t, h - 2 * t, std::max(1.0f, r - t), cap.colour);
    if (cap.hasRight) fillRightPart(c, cap, t, t, w - 2 * t, h - 2 * t, std::max(1.0f, r - t));
    c.strokeRoundRect(t, t, w - 2 * t, h - 2 * t, std::max(1.0f, r - t), std::max(1.0f, t / 4),
                      darken(border, 0.45f));
    if (!cap.text.empty())
        c.text(fonts, cap.text, w / 2, h / 2, int(w - 4 * t), int(std::min(h - 4 * t, w / 4)),
               textOn(cap.colour), darken(cap.colour, 0.6f), 0);
}

enum class ButtonState { normal, pressed, lit };

void drawButton(Canvas& c, Fonts& fonts, const Caption& cap, ButtonState st) {
    float w = c.width(), h = c.height();
    float r = std::clamp(h / 3, 2.0f, 30.0f);
    float b = std::clamp(h / 30, 2.0f, 4.0f);
    // The switch sets the look by state: normal is lighter above than below, pressed is darkest at
    // the top as if sunk and moves its caption down by dy, lit has a yellow edge of double width.
    // Of these values the branch for a face uses only ink and dy; it works out its own rim
    // colours.
    RGBA top, bottom, edge, ink = kWhite;
    float dy = 0;
    switch (st) {
    case ButtonState::normal:
        top = lighten(cap.colour, 0.3f);
        bottom = darken(cap.colour, 0.2f);
        edge = darken(cap.colour, 0.55f);
        break;
    case ButtonState::pressed:
        top = darken(cap.colour, 0.5f);
        bottom = darken(cap.colour, 0.25f);
        edge = darken(cap.colour, 0.75f);
        ink = {240, 224, 160, 255};
        dy = std::max(2.0f, h / 25);
        break;
    case ButtonState::lit:
        top = lighten(cap.colour, 0.6f);
        bottom = lighten(cap.colour, 0.25f);
        edge = {255, 224, 102, 255};
        b *= 2;
        break;
    }
    if (cap.hasFace) {
        // A rim of the colour round a dark face, lit only along its top
        // edge, so that a text laid on the face keeps its contrast.
        float rim = std::clamp(h / 20, 3.0f, 8.0f);
        RGBA rimTop = st == ButtonState::pressed ? darken(cap.colour, 0.3f) : lighten(cap.colour, 0.2f);
        RGBA rimBottom = st == ButtonState::pressed ? darken(cap.colour, 0.55f) : darken(cap.colour, 0.25f);
        if (st == ButtonState::lit) rimTop = rimBottom = {255, 224, 102, 255};
        RGBA face = st == ButtonState::pressed ? darken(cap.face, 0.4f) : cap.face;
        c.fillRoundRect(0, 0, w, h, r, darken(cap.colour, 0.7f));
        c.fillRoundRectGradient(1, 1, w - 2, h - 2, std::max(1.0f, r - 1), rimTop, rimBottom);
        c.fillRoundRect(rim, rim, w - 2 * rim, h - 2 * rim, std::max(1.0f, r - rim), face);
        if (st != ButtonState::pressed)
            c.fillRoundRect(rim + r / 2, rim, w - 2 * rim - r, std::max(1.0f, rim / 2), rim / 4,
                            withAlpha(kWhite, 60));
        c.text(fonts, cap.text, w / 2, h / 2 + dy, int(w * 0.82f), int(h * 0.62f), ink, darken(cap.colour, 0.7f),
               outlineFor(int(h)));
        return;
    }
    c.fillRoundRect(0, 0, w, h, r, edge);
    c.fillRoundRectGradient(b, b, w - 2 * b, h - 2 * b, std::max(1.0f, r - b), top, bottom);
    if (st == ButtonState::normal || st == ButtonState::lit) {
        c.fillRoundRect(b * 2, b * 2, w - 4 * b, (h - 4 * b) * 0.4f, std::max(1.0f, r - 2 * b),
                        withAlpha(kWhite, 46));
    } else {
        // A dark strip under the upper edge takes the place of the gloss, as a shadow falling into
        // the pressed button.
        c.fillRoundRect(b, b, w - 2 * b, std::max(3.0f, h / 12), std::max(1.0f, r - b),
                        withAlpha({0, 0, 0, 255}, 90));
    }
    c.text(fonts, cap.text, w / 2, h / 2 + dy, int(w * 0.82f), int(h * 0.62f), ink,
           darken(cap.colour, 0.7f), outlineFor(int(h)));
}

void drawIcon(Canvas& c, Fonts& fonts, const Caption& cap) {
    float w = c.width(), h = c.height();
    float s = std::min(w, h);
    float cx = w / 2, cy = h / 2, r = s / 2 - 1;
    // A colour with alpha 0 means no disc. With one, a dark circle under a smaller coloured one
    // forms the rim, and the pale circle above the middle is the gloss, at a sixth of the colour's
    // alpha.
    if (cap.colour.a) {
        c.fillCircle(cx, cy, r, withAlpha(darken(cap.colour, 0.5f), cap.colour.a));
        c.fillCircle(cx, cy, r - std::max(1.5f, s / 20), cap.colour);
        c.fillCircle(cx, cy - r * 0.35f, r * 0.55f, withAlpha(kWhite, cap.colour.a / 6));
    }
    std::string sym = cap.text;
    bool shape = !sym.empty() && sym[0] == '@';
    // Without a disc a shape gets a transparent ink, which tells drawSymbol() to use the shape's
    // own colour. Text gets a readable ink in either case.
    RGBA ink = shape && !cap.colour.a ? RGBA{0, 0, 0, 0} : textOn(cap.colour);
    // Text is kept smaller than a shape so that its corners stay on the round disc: 62 against 90
    // on a 100 pixel icon.
    drawSymbol(c, fonts, sym, cx, cy, shape ? s * 0.9f : s * 0.62f, ink, cap.colour);
}

void drawWord(Canvas& c, Fonts& fonts, const Caption& cap) {
    float w = c.width(), h = c.height();
    int o = outlineFor(int(h)) + 1;
    c.text(fonts, cap.text, w / 2, h / 2, int(w * 0.94f), int(h * 0.86f), cap.colour, kInk, o);
}

void drawTile(Canvas& c, Fonts& fonts, const Caption& cap) {
    float w = c.width(), h = c.height();
    // Tiles are opaque even if the caption's colour is not.
    RGBA base = withAlpha(cap.colour, 255);
    // The insets and radii are plain pixel counts, which suit the 130 x 130 that parseManifest()
    // demands of a tile. Each layer lies inside the one before and leaves its edge showing.
    c.fillRoundRect(2, 2, w - 4, h - 4, 18, darken(base, 0.5f));
    c.fillRoundRectGradient(6, 6, w - 12, h - 12, 14, lighten(base, 0.1f), darken(base, 0.18f));
    c.fillRoundRect(10, 10, w - 20, (h - 20) * 0.35f, 10, withAlpha(kWhite, 20));
    const std::string& sym = cap.text;
    if (!sym.empty() && sym[0] == '@') {
        drawSymbol(c, fonts, sym, w / 2, h / 2, w * 0.74f, lighten(base, 0.4f), base);
    } else if (!sym.empty()) {
        // A big dark glyph in the middle and a small white one in the top
        // right corner, off the diagonal the tile's number is written along.
        c.text(fonts, sym, w / 2, h / 2 + 2, int(w * 0.72f), int(h * 0.72f), darken(base, 0.42f),
               kInk, 0);
        c.text(fonts, sym, w - 28, 28, 34, 34, kWhite, darken(base, 0.6f), 2);
    }
}

// A character: cloak, body and head, no caption (the screens show figures
// small, or under their own slots and buttons, where no caption could be read).
void drawFigure(Canvas& c, Fonts&, const Caption& cap) {
    float w = c.width(), h = c.height();
    RGBA body = withAlpha(cap.colour, 255);
    RGBA skin{245, 203, 167, 255};
    // Taken from the shorter side, so the head stays round in tall and in wide pictures. The eyes
    // have a least radius of 1.5 to survive in small ones.
    float headR = std::min(w, h) * 0.17f;
    float hx = w / 2, hy = h * 0.28f;
    // Cloak behind, body, head with eyes.
    c.fillPolygon({{w * 0.2f, h * 0.88f}, {w * 0.32f, h * 0.42f}, {w * 0.68f, h * 0.42f}, {w * 0.8f, h * 0.88f}},
                  darken(body, 0.45f));
    c.fillRoundRect(w * 0.26f, h * 0.44f, w * 0.48f, h * 0.44f, w * 0.12f, body);
    c.fillRoundRect(w * 0.3f, h * 0.48f, w * 0.4f, h * 0.1f, w * 0.05f, withAlpha(kWhite, 50));
    c.fillCircle(hx, hy, headR + 3, darken(body, 0.6f));
    c.fillCircle(hx, hy, headR, skin);
    c.fillCircle(hx - headR * 0.38f, hy - headR * 0.05f, std::max(1.5f, headR * 0.12f), kInk);
    c.fillCircle(hx + headR * 0.38f, hy - headR * 0.05f, std::max(1.5f, headR * 0.12f), kInk);
    c.fillRoundRect(hx - headR * 0.9f, hy - headR * 1.1f, headR * 1.8f, headR * 0.55f, headR * 0.25f,
                    darken(body, 0.25f));
}

// A face, hit: a head alone in the upper middle of the picture, where a
// figure of the same size has its head (centre 0.25 of the height from the
// top, radius 0.17 of it), squinting; the rest transparent.
void drawFace(Canvas& c, Fonts&, const Caption& cap) {
    float w = c.width(), h = c.height();
    float r = std::min(w, h) * 0.17f, cx = w / 2, cy = h * 0.25f;
    RGBA skin{245, 203, 167, 255}, hair = darken(withAlpha(cap.colour, 255), 0.25f);
    c.fillCircle(cx, cy, r, darken(withAlpha(cap.colour, 255), 0.55f));
    c.fillCircle(cx, cy, r - std::max(2.0f, r * 0.06f), skin);
    c.fillRoundRect(cx - r * 0.8f, cy - r * 0.95f, r * 1.6f, r * 0.45f, r * 0.2f, hair);
    // Squinting eyes, a hurt mouth and a bump.
    line(c, {cx - r * 0.55f, cy - r * 0.15f}, {cx - r * 0.2f, cy + r * 0.02f}, std::max(2.0f, r * 0.1f), kInk);
    // Meets the stroke before it at the inner end, so the left eye reads as > and the right one as
    // <.
    line(c, {cx - r * 0.55f, cy + r * 0.15f}, {cx - r * 0.2f, cy + r * 0.02f}, std::max(2.0f, r * 0.1f), kInk);
    line(c, {cx + r * 0.55f, cy - r * 0.15f}, {cx + r * 0.2f, cy + r * 0.02f}, std::max(2.0f, r * 0.1f), kInk);
    line(c, {cx + r * 0.55f, cy + r * 0.15f}, {cx + r * 0.2f, cy + r * 0.02f}, std::max(2.0f, r * 0.1f), kInk);
    c.fillRoundRect(cx - r * 0.3f, cy + r * 0.4f, r * 0.6f, r * 0.22f, r * 0.1f, {150, 40, 40, 255});
    c.fillCircle(cx + r * 0.55f, cy - r * 0.55f, r * 0.18f, {231, 76, 60, 255});
}

void drawKnife(Canvas& c, Fonts& fonts, const Caption& cap) {
    float w = c.width(), h = c.height();
    float m = std::min(w, h) * 0.08f;
    // The knife lies on the diagonal, from the lower left corner to the upper right, with a margin
    // of 8 percent of the shorter side. That margin cannot use up the picture, so L is above 0.
    Vec o{m, h - m};
    float ux = w - 2 * m, uy = -(h - 2 * m);
    float L = std::hypot(ux, uy);
    ux /= L;
    uy /= L;
    // The normal needs the unit vector, so it follows the division by L. In at(), t is the part of
    // the length from the handle's end and s the pixels sideways; a negative s lies to the upper
    // left, where the blade gets its light half.
    float nx = -uy, ny = ux;
    float bw = std::min(w, h) * 0.09f;
    auto at = [&](float t, float s) { return Vec{o.x + ux * t * L + nx * s, o.y + uy * t * L + ny * s}; };
    RGBA blade = withAlpha(cap.colour, 255);
    uint8_t alpha = cap.colour.a;
    RGBA handle = withAlpha({110, 70, 40, 255}, alpha), guard = withAlpha({200, 160, 60, 255}, alpha);
    c.fillPolygon({at(0.0f, -bw * 0.45f), at(0.3f, -bw * 0.45f), at(0.3f, bw * 0.45f), at(0.0f, bw * 0.45f)},
                  handle);
    // Starts at 0.28, before the handle ends at 0.3, so no gap opens between them.
    c.fillPolygon({at(0.28f, -bw * 1.5f), at(0.36f, -bw * 1.5f), at(0.36f, bw * 1.5f), at(0.28f, bw * 1.5f)},
                  guard);
    c.fillPolygon({at(0.36f, -bw), at(0.86f, -bw * 0.8f), at(1.0f, 0), at(0.86f, bw * 0.8f), at(0.36f, bw)},
                  withAlpha(darken(blade, 0.35f), alpha));
    c.fillPolygon({at(0.38f, -bw * 0.7f), at(0.86f, -bw * 0.55f), at(0.97f, 0), at(0.38f, 0)},
                  withAlpha(lighten(blade, 0.35f), alpha));
    // Below the diagonal, where the caption does not cover the blade.
    if (!cap.text.empty())
        c.text(fonts, cap.text, w * 0.78f, h * 0.78f, int(w * 0.3f), int(h * 0.3f), kWhite, kInk,
               outlineFor(int(h * 0.3f)));
}

void drawRing(Canvas& c, Fonts&, const Caption& cap) {
    float w = c.width(), h = c.height();
    float s = std::min(w, h), cx = w / 2, cy = h / 2;
    int k = 0, n = 0;
    // A caption such as "2/4" selects one frame of a series; k must be from 1 to n, which also
    // keeps n from being 0 in the divisions. Other texts fall through to the plain ring and are
    // not drawn.
    if (std::sscanf(cap.text.c_str(), "%d/%d", &k, &n) == 2 && n > 0 && k >= 1 && k <= n) {
        // Frame k of n of a flash: the ring grows and fades, rays shrink.
        float f = float(k) / n;
        // For "2/4" f is 0.5: the radius is 0.29 s, the thickness 0.06 s and the alpha 207. In the
        // last frame the inner disc is gone, while the ring keeps a little over a quarter of its
        // alpha.
        float r = s * (0.12f + 0.34f * f);
        float t = s * 0.1f * (1.1f - f);
        uint8_t a = uint8_t(255 * (1.0f - 0.75f * (k - 1) / n));
        c.fillCircle(cx, cy, r * 0.8f, withAlpha(cap.colour, uint8_t(a * (1 - f) * 0.6f)));
        c.fillRing(cx, cy, r, t, withAlpha(cap.colour, a));
        c.fillRing(cx, cy, r, t * 0.4f, withAlpha(kWhite, a));
        for (int i = 0; i < 8; ++i) {
            // Adding f turns the rays a little from frame to frame. Their outer ends reach 0.494 s
            // when f is 1, just inside the picture.
            float ang = i * kPi / 4 + f;
            float r0 = r + t, r1 = r0 + s * 0.12f * (1.2f - f);
            line(c, {cx + std::cos(ang) * r0, cy + std::sin(ang) * r0},
                 {cx + std::cos(ang) * r1, cy + std::sin(ang) * r1}, std::max(2.0f, s * 0.02f),
                 withAlpha(cap.colour, a));
        }
        return;
    }
    float r = s * 0.42f, t = s * 0.1f;
    c.fillRing(cx, cy, r, t * 1.6f, withAlpha(cap.colour, 70));
    c.fillRing(cx, cy, r, t, cap.colour);
    c.fillRing(cx, cy, r, t * 0.35f, withAlpha(kWhite, 200));
}

void drawSpark(Canvas& c, Fonts&, const Caption& cap) {
    int w = c.width(), h = c.height();
    float rx = w / 2.0f, ry = h / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Measured at the pixel's centre and scaled by half the width and height, so d is 1 on
            // the ellipse that touches the edges. Pixels beyond it stay transparent.
            float dx = (x + 0.5f - rx) / rx, dy = (y + 0.5f - ry) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0f) continue;
            // The alpha falls with the square: halfway out it is a quarter, 63 for an opaque
            // colour. The white core fades sooner and ends at d = 0.4.
            float k = (1.0f - d) * (1.0f - d);
            RGBA col = mix(cap.colour, kWhite, std::max(0.0f, 1.0f - d * 2.5f));
            c.blend(x, y, withAlpha(col, uint8_t(255 * k * cap.colour.a / 255)));
        }
}

void drawBar(Canvas& c, Fonts&, const Caption& cap) {
    int w = c.width(), h = c.height();
    RGBA l = darken(cap.colour, 0.2f), r = lighten(cap.colour, 0.25f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A bar one pixel wide would divide 0 by 0 here, so it takes the left colour.
            RGBA col = mix(l, r, w > 1 ? float(x) / (w - 1) : 0.0f);
            if (y < h * 0.4f) col = lighten(col, 0.25f);
            c.blend(x, y, col);
        }
}

}  // namespace

bool parseCaption(const std::string& caption, int width, int height, Caption& c, std::string& error) {
    // Starts from a fresh Caption, so a reused one keeps nothing. The order in the text is colour,
    // options, words: on a 100 x 60 picture "area=10,10,80,40 Start" sets the area and leaves
    // "Start" as text. After a failure `c` may be partly filled.
    c = Caption();
    std::string rest = caption;
    auto nextWord = [&rest]() {
        size_t sp = rest.find(' ');
        std::string word = rest.substr(0, sp);
        rest = sp == std::string::npos ? std::string() : rest.substr(sp + 1);
        return word;
    };
    auto peek = [&rest]() { return rest.substr(0, rest.find(' ')); };
    // The colour is optional: a first word that does not parse as one is left in place for the
    // options or the text.
    if (parseColour(peek(), c.colour)) {
        c.hasColour = true;
        nextWord();
    }
    static const char* const keys[] = {"area=", "face=", "top=", "bottom=", "right=", "border="};
    for (;;) {
        std::string word = peek();
        const char* key = nullptr;
        for (const char* k : keys)
            if (word.compare(0, std::strlen(k), k) == 0) key = k;
        // The first word without a known key ends the options; the rest is text, spaces included.
        // A misspelt key therefore shows up in the picture and not as an error.
        if (!key) break;
        nextWord();
        std::string value = word.substr(std::strlen(key));
        std::string name(key, std::strlen(key) - 1);
        bool ok = true;
        if (name == "area") {
            // The area must have a size and lie wholly inside the picture; touching the edges is
            // allowed.
            ok = std::sscanf(value.c_str(), "%d,%d,%d,%d", &c.areaX, &c.areaY, &c.areaW, &c.areaH) == 4 &&
                 c.areaW > 0 && c.areaH > 0 && c.areaX >= 0 && c.areaY >= 0 && c.areaX + c.areaW <= width &&
                 c.areaY + c.areaH <= height;
            c.hasArea = ok;
        } else if (name == "right") {
            const size_t comma = value.find(',');
            const std::string from = value.substr(0, comma);
            char* end = nullptr;
            c.rightFrom = std::strtof(from.c_str(), &end);
            // strtof reads an empty string as 0 and leaves `end` at the terminator, so emptiness
            // needs its own test. The test of `end` refuses "0.5x", and the range test also
            // refuses nan, which fails any comparison of this kind.
            ok = comma != std::string::npos && !from.empty() && *end == '\0' && c.rightFrom >= 0 &&
                 c.rightFrom <= 1 && parseColour(value.substr(comma + 1), c.right);
            c.hasRight = ok;
        } else {
            // "border" is what remains after the other names, so a new key needs a branch of its
            // own or it would set the border.
            RGBA& colour = name == "face" ? c.face : name == "top" ? c.top : name == "bottom" ? c.bottom : c.border;
            bool& has = name == "face" ? c.hasFace : name == "top" ? c.hasTop : name == "bottom" ? c.hasBottom
                                                                                                : c.hasBorder;
            ok = has = parseColour(value, colour);
        }
        if (!ok) {
            error = "bad option '" + word + "'";
            return false;
        }
    }
    c.text = rest;
    return true;
}

RGBA colourForPath(const std::string& path) {
    // The FNV-1a hash of the path, so a picture keeps its colour from run to run. Reading unsigned
    // chars gives UTF-8 bytes the same value whether or not char is signed.
    uint32_t hsh = 2166136261u;
    for (unsigned char ch : path) hsh = (hsh ^ ch) * 16777619u;
    // Dark enough for a white text laid over the picture.
    float hue = (hsh % 360) / 60.0f, s = 0.6f, v = 0.45f;
    // HSV to RGB by sixths of the colour circle. The chroma is 0.27 and m is 0.18, so channels run
    // from 45 to 114. A hue of 90 degrees is 1.5 here: x is 0.135, case 1 applies, and the result
    // is 80, 114, 45.
    float cc = v * s, x = cc * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - cc;
    float r = 0, g = 0, b = 0;
    switch (int(hue)) {
    case 0: r = cc; g = x; break;
    case 1: r = x; g = cc; break;
    case 2: g = cc; b = x; break;
    case 3: g = x; b = cc; break;
    case 4: r = x; b = cc; break;
    default: r = cc; b = x; break;
    }
    return {uint8_t((r + m) * 255), uint8_t((g + m) * 255), uint8_t((b + m) * 255), 255};
}

// The style alone, on a picture of the entry's size.
std::unique_ptr<Canvas> drawStyle(const PictureEntry& e, const Caption& cap, Fonts& fonts) {
    auto c = std::make_unique<Canvas>(e.width, e.height);
    const std::string& s = e.style;
    // The names must match knownStyles(); a name missing here ends in the null at the bottom.
    // "mask" ignores the caption and is plain white.
    if (s == "background") drawBackground(*c, fonts, cap);
    else if (s == "panel") drawPanel(*c, fonts, cap);
    else if (s == "frame") drawFrame(*c, fonts, cap);
    else if (s == "button") drawButton(*c, fonts, cap, ButtonState::normal);
    else if (s == "pressed") drawButton(*c, fonts, cap, ButtonState::pressed);
    else if (s == "lit") drawButton(*c, fonts, cap, ButtonState::lit);
    else if (s == "icon") drawIcon(*c, fonts, cap);
    else if (s == "word") drawWord(*c, fonts, cap);
    else if (s == "tile") drawTile(*c, fonts, cap);
    else if (s == "mask") c->clear({255, 255, 255, 255});
    else if (s == "figure") drawFigure(*c, fonts, cap);
    else if (s == "knife") drawKnife(*c, fonts, cap);
    else if (s == "ring") drawRing(*c, fonts, cap);
    else if (s == "spark") drawSpark(*c, fonts, cap);
    else if (s == "bar") drawBar(*c, fonts, cap);
    else if (s == "face") drawFace(*c, fonts, cap);
    else return nullptr;
    return c;
}

std::unique_ptr<Canvas> drawPicture(const PictureEntry& e, Fonts& fonts) {
    Caption cap;
    std::string error;
    // Null means a bad caption or an unknown style; the error text is dropped, as parseManifest()
    // reports it with its line.
    if (!parseCaption(e.caption, e.width, e.height, cap, error)) return nullptr;
    if (!cap.hasColour) cap.colour = colourForPath(e.path);
    if (cap.hasArea) {
        // The style in its part of a transparent picture.
        PictureEntry part = e;
        part.width = cap.areaW;
        part.height = cap.areaH;
        // The words are still drawn: drawStyle() takes them from `cap`, not from this string. With
        // area=10,10,80,40 the style sees a canvas of 80 x 40, so its borders, text and right part
        // scale to the area, and the result is then placed at 10,10.
        part.caption.clear();
        auto inner = drawStyle(part, cap, fonts);
        if (!inner) return nullptr;
        auto c = std::make_unique<Canvas>(e.width, e.height);
        c->draw(*inner, cap.areaX, cap.areaY);
        return c;
    }
    return drawStyle(e, cap, fonts);
}

}  // namespace assetgen
