// AngelCode bitmap fonts in the text format: "common lineHeight= base=",
// "page id= file=", "char id= x= y= width= height= xoffset= yoffset=
// xadvance= page=" and "kerning first= second= amount=" lines. Each font
// is read once; its page pictures come through the texture cache.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/Geometry.h"

namespace eng {

class Texture2D;

struct BitmapGlyph {
    Rect rect;  // in the page picture (pixels, origin top-left)
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // The font of a .fnt file (found through the search paths), or null
    // when it cannot be read (logged).
    static const BitmapFont* get(const std::string& fntFile);

    float getLineHeight() const { return _lineHeight; }
    float getBase() const { return _base; }
    const BitmapGlyph* glyph(unsigned codePoint) const;
    float kerning(unsigned first, unsigned second) const;
    // The page picture's texture (through the texture cache, never null
    // for a page the file names).
    Texture2D* page(int index) const;

private:
    bool parse(const std::string& text, const std::string& dir);

    float _lineHeight = 0, _base = 0;
    std::map<unsigned, BitmapGlyph> _glyphs;
    std::map<std::pair<unsigned, unsigned>, float> _kerning;
    std::map<int, std::string> _pages;  // page id -> picture path
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<unsigned> decodeUtf8(const std::string& text);

}  // namespace eng
