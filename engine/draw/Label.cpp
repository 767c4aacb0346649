/*
 * Lays text out into lines and draws it in one of two ways. A TrueType label is rendered into a
 * single picture, with text and outline colours in its pixels, and labels with equal content share
 * that picture through a process-wide store. A bitmap-font label keeps a list of glyph quads that
 * point into the font's page pictures and is coloured when drawn. Setters change a field and run
 * relayout, which rebuilds the lines, the content size and the picture or quads; draw only hands
 * over what the last layout left. Fixed dimensions override the measured size on each axis where
 * they are above zero.
 */
#include "draw/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

#include "base/Log.h"
#include "base/Ref.h"
#include "base/Text.h"
#include "director/Renderer.h"
#include "draw/BitmapFont.h"
#include "draw/FontCache.h"
#include "scene/Pixels.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {

// The result has at least one entry: "" gives one empty line, and "a\n" gives "a" and an empty
// line, so blank lines keep their height.
std::vector<std::string> splitParagraphs(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

// Picks the length by range and spreads the bits over the bytes: 0xE9 lies below 0x800 and becomes
// 0xC3 0xA9.
std::string encodeUtf8(unsigned cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// Source over destination for straight (not premultiplied) RGBA32 pixels.
void compositeOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    // The loop below reads bytes in the order red, green, blue, alpha, so the source is brought to
    // that layout first, whatever format it came in. If that fails, nothing is drawn.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        const unsigned char* srow = pixelAt(s, 0, y);
        unsigned char* drow = pixelAt(dst, 0, ty);
        for (int x = 0; x < s->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            const unsigned char* sp = srow + x * 4;
            unsigned char* dp = drow + tx * 4;
            unsigned sa = sp[3];
            if (sa == 0) continue;
            unsigned da = dp[3];
            // An opaque source pixel, or an empty destination, needs no mixing. Taking the source
            // colour unchanged over an empty pixel also keeps the canvas's black from darkening
            // soft glyph edges.
            if (sa == 255 || da == 0) {
                dp[0] = sp[0], dp[1] = sp[1], dp[2] = sp[2], dp[3] = (unsigned char)sa;
                continue;
            }
            // White at alpha 128 over opaque black: outA is 128 * 255 + 255 * 127 = 65025, each
            // channel becomes 255 * 128 * 255 / 65025 = 128, and the alpha 65025 / 255 = 255.
            // Source alpha is above zero here, so outA is never zero.
            unsigned outA = sa * 255 + da * (255 - sa);  // scaled by 255
            for (int k = 0; k < 3; ++k)
                dp[k] = (unsigned char)((sp[k] * sa * 255 + dp[k] * da * (255 - sa)) / outA);
            dp[3] = (unsigned char)(outA / 255);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

// Greedy wrapping: a line breaks before the character that would make it
// wider than `maxWidth`, at the last space of the line when it has one.
// Stops once it has more than `maxLines` lines: the caller keeps no more.
std::vector<std::string> wrap(const std::vector<std::string>& paragraphs, float maxWidth,
                              const std::function<float(const std::string&)>& measure,
                              std::size_t maxLines = std::numeric_limits<std::size_t>::max()) {
    // No width limit means no wrapping, and maxLines is not applied either; the caller has to cut
    // the list itself.
    if (maxWidth <= 0) return paragraphs;
    std::vector<std::string> out;
    for (const auto& para : paragraphs) {
        std::vector<unsigned> cps = decodeUtf8(para);
        std::string line;
        for (std::size_t i = 0; i < cps.size() && out.size() <= maxLines; ++i) {
            std::string ch = encodeUtf8(cps[i]);
            // The first character of a line is taken without measuring, so one wider than maxWidth
            // still gets a line and the loop moves on.
            if (!line.empty() && measure(line + ch) > maxWidth) {
                std::size_t space = line.find_last_of(' ');
                // A space that would overflow is itself the break: it is dropped and the next line
                // starts with the character after it.
                if (cps[i] == ' ') {
                    out.push_back(line);
                    line.clear();
                    continue;
                }
                // If "hello wor" has no room for "l", "hello" is stored and the line goes on as
                // "worl". A space at index 0 is no break point, as it would store an empty line.
                if (space != std::string::npos && space > 0) {
                    out.push_back(line.substr(0, space));
                    line = line.substr(space + 1);
                } else {
                    out.push_back(line);
                    line.clear();
                }
            }
            line += ch;
        }
        out.push_back(line);
        if (out.size() > maxLines) break;
    }
    return out;
}

// The longest prefix of `line` of at most `maxCharacters` characters, cut
// at a character boundary, that `measure` finds no wider than `maxWidth`: a
// binary search over the character boundaries, whose result fits while one
// character more does not. The character bound keeps what is measured short:
// a picture's width holds no more glyphs of a pixel or wider.
std::string fittingPrefix(const std::string& line, std::size_t maxCharacters, float maxWidth,
                          const std::function<float(const std::string&)>& measure) {
    // ends[k] is the byte offset after k characters. The leading 0 makes the empty prefix a
    // possible answer when not even one character fits.
    std::vector<std::size_t> ends{0};
    for (std::size_t at = 0; at < line.size() && ends.size() <= maxCharacters;) {
        at += std::max<std::size_t>(1, utf8SequenceLength(line, at));
        ends.push_back(at);
    }
    if (measure(line.substr(0, ends.back())) <= maxWidth) return line.substr(0, ends.back());
    // The prefix at fits is narrow enough and the one at tooWide is not, throughout the search.
    // With 8 characters of which 5 fit, the pair goes 0 and 8, 4 and 8, 4 and 6, 5 and 6, and 5 is
    // the answer.
    std::size_t fits = 0, tooWide = ends.size() - 1;
    while (tooWide - fits > 1) {
        const std::size_t mid = fits + (tooWide - fits) / 2;
        if (measure(line.substr(0, ends[mid])) <= maxWidth)
            fits = mid;
        else
            tooWide = mid;
    }
    return line.substr(0, ends[fits]);
}

std::vector<float> lineWidths(const std::vector<std::string>& lines,
                              const std::function<float(const std::string&)>& measure) {
    std::vector<float> widths;
    for (const auto& line : lines) widths.push_back(measure(line));
    return widths;
}

// The TrueType pictures by what they are made of (Label::pictureKey),
// shared by the labels that show them; the ones no label holds are kept up
// to Label::kKeptPictureBytes. Lives until the process ends.
class TextPictures {
public:
    static TextPictures& shared() {
        static auto* pictures = new TextPictures();
        return *pictures;
    }
    // The picture made for `key`, or null.
    Texture2D* find(const std::string& key) {
        auto it = _entries.find(key);
        if (it == _entries.end()) return nullptr;
        // Counts as a use for the trimming order. The pointer is returned without an extra
        // reference, so the caller retains it before doing anything that could trim the store.
        it->second.lastUse = ++_uses;
        return it->second.texture;
    }
    void add(const std::string& key, Texture2D* texture) {
        // Retained before the old entry is released, so adding the same texture again under its
        // key cannot destroy it.
        texture->retain();
        Entry& e = _entries[key];
        safeRelease(e.texture);
        e = Entry{texture, ++_uses};
        keepWithinBudget();
    }
    std::size_t unheldBytes() const {
        std::size_t bytes = 0;
        for (const auto& kv : _entries)
            if (unheld(kv.second)) bytes += kv.second.texture->getPixelBytes();
        return bytes;
    }
    void dropUnheld() {
        for (auto it = _entries.begin(); it != _entries.end();) {
            if (unheld(it->second)) {
                it->second.texture->release();
                it = _entries.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Entry {
        Texture2D* texture = nullptr;
        unsigned long long lastUse = 0;
    };
    // The store holds one reference to each picture, so a count of 1 means nobody else does.
    static bool unheld(const Entry& e) { return e.texture->getReferenceCount() == 1; }
    // Runs only when a picture is added. Pictures that labels give up in between are not trimmed
    // at that moment, so the unheld total can stand above the budget until the next add.
    void keepWithinBudget() {
        std::vector<std::unordered_map<std::string, Entry>::iterator> kept;
        std::size_t bytes = 0;
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (unheld(it->second)) {
                kept.push_back(it);
                bytes += it->second.texture->getPixelBytes();
            }
        if (bytes <= Label::kKeptPictureBytes) return;
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a->second.lastUse < b->second.lastUse; });
        for (auto it : kept) {
            if (bytes <= Label::kKeptPictureBytes) break;
            // The size is read before the release, which may destroy the texture. Erasing one
            // entry of an unordered_map leaves the other collected iterators valid.
            bytes -= it->second.texture->getPixelBytes();
            it->second.texture->release();
            _entries.erase(it);
        }
    }

    std::unordered_map<std::string, Entry> _entries;
    unsigned long long _uses = 0;
};

}  // namespace

std::size_t Label::keptPictureBytes() { return TextPictures::shared().unheldBytes(); }

void Label::dropKeptPictures() { TextPictures::shared().dropUnheld(); }

// Everything that shapes the pixels has to be in the key, or two different labels would share one
// picture. The node's displayed colour is left out because it is applied when drawing.
std::string Label::pictureKey(int pointSize) const {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%d %d %u %u %u %u %u %u %u %u %g %g %d %d|", pointSize, _outlineWidth,
                  _textColor.r, _textColor.g, _textColor.b, _textColor.a, _outlineColor.r, _outlineColor.g,
                  _outlineColor.b, _outlineColor.a, double(_dimensions.width), double(_dimensions.height),
                  int(_hAlignment), int(_vAlignment));
    std::string key = numbers;
    key += _fontPath;
    // A file path holds no zero byte, so this marks clearly where the path ends and the text
    // begins.
    key += '\0';
    key += _text;
    return key;
}

// ---- creation ---------------------------------------------------------------------

Label* Label::create() {
    auto* l = new Label();
    l->init();
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->_fontPath = FontCache::getInstance()->resolve(l->_fontName);
    l->relayout();
    l->autorelease();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    auto* l = new Label();
    l->init();
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The fields are set directly, not through the setters, so that the text is laid out once and
    // not after each value.
    l->_text = text;
    l->_fontName = fontName.empty() ? FontCache::kDefaultName : fontName;
    l->_fontPath = FontCache::getInstance()->resolve(l->_fontName);
    l->_fontSize = fontSize;
    l->_dimensions = dimensions;
    l->_hAlignment = h;
    l->_vAlignment = v;
    l->relayout();
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // The font cache's resolve takes names and file names alike, so both kinds share one path.
    return createWithSystemFont(text, fontFile, fontSize, dimensions, h, v);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h) {
    auto* l = new Label();
    l->init();
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->_kind = Kind::BITMAP;
    l->_bitmapFile = fntFile;
    // May be null. The label is still created, but then lays out to size zero and draws nothing.
    l->_bitmap = BitmapFont::get(fntFile);
    l->_text = text;
    l->_hAlignment = h;
    if (l->_bitmap) l->_fontSize = l->_bitmap->getLineHeight();
    l->relayout();
    l->autorelease();
    return l;
}

Label::~Label() { safeRelease(_texture); }

// ---- setters ----------------------------------------------------------------------

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) return;
    _textColor = color;
    // Only TrueType pictures contain the colour; a bitmap label multiplies it in at draw time and
    // needs no new layout.
    if (_kind == Kind::TTF) relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
    _outlineColor = color;
    // A negative width asks for the default and 0 draws no outline. Bitmap labels store the
    // values, but neither their layout nor their drawing uses them.
    _outlineWidth = width < 0 ? kDefaultOutlineWidth : width;
    if (_kind == Kind::TTF) relayout();
}

void Label::disableOutline() {
    if (_outlineWidth == 0) return;
    _outlineWidth = 0;
    if (_kind == Kind::TTF) relayout();
}

void Label::setDimensions(float width, float height) {
    // Negative sides become 0, which leaves that axis to be sized by the text.
    Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == _dimensions) return;
    _dimensions = d;
    relayout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, _vAlignment); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlignment && v == _vAlignment) return;
    _hAlignment = h;
    _vAlignment = v;
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (_kind == Kind::BITMAP || size == _fontSize || size <= 0) return;
    _fontSize = size;
    relayout();
}

void Label::setSystemFontName(const std::string& name) {
    if (_kind == Kind::BITMAP || name == _fontName) return;
    _fontName = name.empty() ? FontCache::kDefaultName : name;
    _fontPath = FontCache::getInstance()->resolve(_fontName);
    relayout();
}

// A size set from outside becomes the fixed dimensions and lays the text out again. Only while
// setLayoutSize has raised the flag does a size go straight to the node.
void Label::setContentSize(const Size& size) {
    if (_settingSize) {
        Node::setContentSize(size);
        return;
    }
    setDimensions(size.width, size.height);
}

// ---- layout -----------------------------------------------------------------------

void Label::relayout() {
    if (_kind == Kind::BITMAP)
        layoutBitmap();
    else
        layoutTrueType();
}

// The laid-out size, unless fixed dimensions set it; no side over `maxSide`.
void Label::setLayoutSize(float w, float h, float maxSide) {
    _settingSize = true;
    // Each axis is decided on its own: dimensions of 300 x 0 around a text of 120 x 40 give 300 x
    // 40. The cap applies to fixed dimensions as well.
    Node::setContentSize(Size(std::min(maxSide, _dimensions.width > 0 ? _dimensions.width : w),
                              std::min(maxSide, _dimensions.height > 0 ? _dimensions.height : h)));
    _settingSize = false;
}

void Label::layoutTrueType() {
    safeRelease(_texture);
    // Faces come in whole point sizes and the cache refuses 0, so 9.5 becomes 10 and 0.3 becomes
    // 1.
    const int pt = std::max(1, int(std::lround(_fontSize)));
    TTF_Font* font = FontCache::getInstance()->font(_fontPath, pt);
    const int ow = _outlineWidth;
    std::vector<std::string> paragraphs = splitParagraphs(_text);
    // Without a face the text stays unwrapped and unmeasured, and the label has no picture; fixed
    // dimensions still give it a size.
    if (!font) {
        _lines = paragraphs;
        _lineHeight = 0;
        setLayoutSize(0, 0);
        return;
    }
    // Measures with the face that has no outline, which is why 2 * ow is added or taken off
    // separately wherever widths meet the box.
    auto measure = [font](const std::string& s) {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0.0f;
        return float(w);
    };
    _lineHeight = float(TTF_FontLineSkip(font));
    const float fontHeight = float(TTF_FontHeight(font));
    // The lines a picture of kMaxPictureSide pixels holds (one at least), and
    // the width each may take; a text that needs more is cut.
    const float side = float(kMaxPictureSide);
    const float roomH = side - fontHeight - 2 * ow;
    // The first line needs the font height and each further one a line skip. For a side of 1000, a
    // height of 50, a skip of 48 and an outline of 2, the room is 946 and 1 + 19 = 20 lines fit,
    // 966 pixels high.
    const std::size_t maxLines = 1 + (roomH > 0 && _lineHeight > 0 ? std::size_t(roomH / _lineHeight) : 0);
    const float maxLineW = std::max(0.0f, side - 2 * ow);
    _lines = wrap(paragraphs, _dimensions.width > 0 ? _dimensions.width - 2 * ow : 0, measure, maxLines);
    bool cut = false;
    // wrap stops one line past the limit, so a list that is too long shows here that text was left
    // out.
    if (_lines.size() > maxLines) {
        _lines.resize(maxLines);
        cut = true;
    }
    // Each line measured once: a line too long to measure whole is cut first.
    std::vector<float> widths;
    widths.reserve(_lines.size());
    for (std::string& line : _lines) {
        // A line with more bytes than the picture has pixels is not measured whole; the made-up
        // width just sends it into the cutting branch. If its characters take several bytes each
        // it may still fit, and then it comes back uncut and is not reported.
        float width = line.size() <= std::size_t(kMaxPictureSide) ? measure(line) : maxLineW + 1;
        if (width > maxLineW) {
            std::string kept = fittingPrefix(line, std::size_t(kMaxPictureSide), maxLineW, measure);
            if (kept.size() != line.size()) {
                line = std::move(kept);
                cut = true;
            }
            width = measure(line);
        }
        widths.push_back(width);
    }
    if (cut)
        log("label: a text of %zu bytes needs a picture over %d pixels a side; drawn cut: %s", _text.size(),
            kMaxPictureSide, logQuote(_text).c_str());
    float textW = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    // An empty text keeps its fixed dimensions, if it has them, but gets no picture.
    if (_text.empty()) {
        setLayoutSize(0, 0);
        return;
    }
    textW += 2 * ow;
    // The last line counts with its font height, not the line skip: three lines with a skip of 48,
    // a height of 50 and an outline of 2 take 96 + 50 + 4 = 150.
    const float textH = float(_lines.size() - 1) * _lineHeight + fontHeight + 2 * ow;
    setLayoutSize(textW, textH, side);

    const float boxW = _contentSize.width, boxH = _contentSize.height;
    // Rounded up so that a fractional box keeps its last partly covered pixel: 100.5 becomes 101.
    const int pw = int(std::ceil(boxW)), ph = int(std::ceil(boxH));
    if (pw <= 0 || ph <= 0) return;
    const std::string key = pictureKey(pt);
    // Lines and size are the label's own and are ready by now; only the rendering is saved when an
    // equal picture exists.
    if (Texture2D* made = TextPictures::shared().find(key)) {
        _texture = made;
        _texture->retain();
        return;
    }
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return;
    SDL_FillRect(canvas, nullptr, 0);
    float top = 0;
    // A text higher than the box gives a negative top, and compositeOver clips what falls outside:
    // a box of 100 with a text of 150 starts at -25 and loses 25 at each end.
    if (_vAlignment == TextVAlignment::CENTER) top = (boxH - textH) / 2;
    if (_vAlignment == TextVAlignment::BOTTOM) top = boxH - textH;
    // Opening this face may close another one, but not the plain face in use: it was asked for
    // last, and the cache closes the one unused longest. If this comes back null, only the fill is
    // drawn.
    TTF_Font* outlineFont = ow > 0 ? FontCache::getInstance()->font(_fontPath, pt, ow) : nullptr;
    const SDL_Color fg{_textColor.r, _textColor.g, _textColor.b, _textColor.a};
    const SDL_Color oc{_outlineColor.r, _outlineColor.g, _outlineColor.b, _outlineColor.a};
    SDL_LockSurface(canvas);
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (_lines[i].empty()) continue;
        float lineW = widths[i] + 2 * ow;
        float x = 0;
        if (_hAlignment == TextHAlignment::CENTER) x = (boxW - lineW) / 2;
        if (_hAlignment == TextHAlignment::RIGHT) x = boxW - lineW;
        int ix = int(std::lround(x)), iy = int(std::lround(top + float(i) * _lineHeight));
        // The outline goes down first so that the fill covers its inner part.
        if (outlineFont) {
            if (SDL_Surface* o = TTF_RenderUTF8_Blended(outlineFont, _lines[i].c_str(), oc)) {
                compositeOver(canvas, o, ix, iy);
                SDL_FreeSurface(o);
            }
        }
        if (SDL_Surface* f = TTF_RenderUTF8_Blended(font, _lines[i].c_str(), fg)) {
            // The outlined glyphs are larger by ow on each side, so the fill moves in by ow to sit
            // centred: with ix at 10 and an outline of 3 it starts at 13.
            compositeOver(canvas, f, ix + ow, iy + ow);
            SDL_FreeSurface(f);
        }
    }
    SDL_UnlockSurface(canvas);
    _texture = Texture2D::createWithSurface(canvas, "label:" + _text.substr(0, 32));
    if (!_texture) return;
    // The label takes its reference before the store trims itself, so the new picture counts as
    // held.
    _texture->retain();
    TextPictures::shared().add(key, _texture);
}

void Label::layoutBitmap() {
    _glyphQuads.clear();
    std::vector<std::string> paragraphs = splitParagraphs(_text);
    if (!_bitmap) {
        _lines = paragraphs;
        setLayoutSize(0, 0);
        return;
    }
    const BitmapFont* font = _bitmap;
    auto measure = [font](const std::string& s) {
        float pen = 0, extent = 0;
        unsigned prev = 0;
        for (unsigned cp : decodeUtf8(s)) {
            const BitmapGlyph* g = font->glyph(cp);
            if (!g) continue;
            if (prev) pen += font->kerning(prev, cp);
            // A glyph may reach past its advance. With the pen at 20, an offset of 1, a width of
            // 12 and an advance of 10, the ink ends at 33 and the pen at 30, so the line is 33
            // wide.
            extent = std::max(extent, pen + g->xOffset + g->rect.size.width);
            pen += g->xAdvance;
            prev = cp;
        }
        return std::max(pen, extent);
    };
    _lineHeight = font->getLineHeight();
    _lines = wrap(paragraphs, _dimensions.width, measure);
    if (_text.empty()) {
        setLayoutSize(0, 0);
        return;
    }
    std::vector<float> widths = lineWidths(_lines, measure);
    float textW = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    // Every line counts with the full line height here, the last one too.
    const float textH = float(_lines.size()) * _lineHeight;
    setLayoutSize(textW, textH);
    const float boxW = _contentSize.width, boxH = _contentSize.height;
    float topGap = 0;
    if (_vAlignment == TextVAlignment::CENTER) topGap = (boxH - textH) / 2;
    if (_vAlignment == TextVAlignment::BOTTOM) topGap = boxH - textH;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        float pen = 0;
        if (_hAlignment == TextHAlignment::CENTER) pen = (boxW - widths[i]) / 2;
        if (_hAlignment == TextHAlignment::RIGHT) pen = boxW - widths[i];
        const float lineTop = boxH - topGap - float(i) * _lineHeight;
        unsigned prev = 0;
        for (unsigned cp : decodeUtf8(_lines[i])) {
            const BitmapGlyph* g = font->glyph(cp);
            if (!g) continue;
            // The pen must move exactly as in measure, or centred and right-aligned lines would be
            // placed by a wrong width. A character without a glyph is skipped in both and leaves
            // prev as it was.
            if (prev) pen += font->kerning(prev, cp);
            Rect quad(pen + g->xOffset, lineTop - g->yOffset - g->rect.size.height, g->rect.size.width,
                      g->rect.size.height);
            // A glyph without area, as a space often is, moves the pen but needs no quad.
            if (g->rect.size.width > 0 && g->rect.size.height > 0) _glyphQuads.push_back(Quad{g->rect, quad, g->page});
            pen += g->xAdvance;
            prev = cp;
        }
    }
}

// ---- drawing ----------------------------------------------------------------------

void Label::draw(Renderer* renderer, const AffineTransform& world, const Color4B& displayed) {
    if (!renderer || displayed.a == 0) return;
    if (_kind == Kind::BITMAP) {
        if (!_bitmap) return;
        // Multiplies the two colours on a scale of 0 to 255: 200 with 128 gives 25600 / 255 = 100.
        Color4B c((unsigned char)(displayed.r * _textColor.r / 255), (unsigned char)(displayed.g * _textColor.g / 255),
                  (unsigned char)(displayed.b * _textColor.b / 255), (unsigned char)(displayed.a * _textColor.a / 255));
        for (const Quad& q : _glyphQuads) {
            Texture2D* page = _bitmap->page(q.page);
            if (page) renderer->drawTexturedQuad(page, q.texRect, q.quad, world, c, false, false);
        }
        return;
    }
    if (!_texture) return;
    float pw = float(_texture->getPixelsWide()), ph = float(_texture->getPixelsHigh());
    // The quad has the picture's size, not the box's, so texels are not stretched. It hangs from
    // the top edge: a box 100.5 high with a picture of 101 starts at y = -0.5.
    renderer->drawTexturedQuad(_texture, Rect(0, 0, pw, ph), Rect(0, _contentSize.height - ph, pw, ph), world,
                               displayed, false, false);
}

}  // namespace eng
