/*
 * Loads text bitmap fonts into glyph, kerning and page tables, and decodes UTF-8 into the code
 * points that index them. A lookup by file name reads and parses the file on first use, one tagged
 * line at a time, then keeps the result for the life of the process. Page pictures are not held
 * here; they are fetched from the director's texture cache on request.
 */
#include "draw/BitmapFont.h"

#include <memory>
#include <sstream>

#include "base/Log.h"
#include "director/Director.h"
#include "base/FileUtils.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {
std::map<std::string, std::unique_ptr<BitmapFont>>& fonts() {
    // The map is never destroyed and entries are never erased, so the pointers handed out by get
    // stay valid, even during static destruction.
    static auto* m = new std::map<std::string, std::unique_ptr<BitmapFont>>();
    return *m;
}

// "key a=1 b="x y" c=3" -> {a: 1, b: x y, c: 3}
std::map<std::string, std::string> fields(const std::string& line, std::string* tag) {
    std::map<std::string, std::string> out;
    std::size_t i = 0, n = line.size();
    while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    *tag = line.substr(0, i);
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t k = i;
        while (i < n && line[i] != '=' && line[i] != ' ') ++i;
        // A word without '=' is dropped, and the scan goes on with the next one.
        if (i >= n || line[i] != '=') continue;
        std::string key = line.substr(k, i - k);
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            auto end = line.find('"', i + 1);
            // A missing closing quote makes the value run to the end of the line.
            if (end == std::string::npos) end = n;
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            std::size_t v = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(v, i - v);
        }
        out[key] = value;
    }
    return out;
}

// An absent key and text that is not a number both give 0, so optional fields need no check by the
// caller.
float num(const std::map<std::string, std::string>& f, const char* key) {
    auto it = f.find(key);
    return it == f.end() ? 0.0f : std::strtof(it->second.c_str(), nullptr);
}
}  // namespace

std::vector<unsigned> decodeUtf8(const std::string& text) {
    std::vector<unsigned> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned c = s[i];
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the text is rejected here, before the loop below could
        // read past it.
        if (extra < 0 || (extra > 0 && i + std::size_t(extra) >= n)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        unsigned cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned cc = s[i + std::size_t(k)];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skip just the bad lead byte, so a valid character right after it is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

const BitmapFont* BitmapFont::get(const std::string& fntFile) {
    auto it = fonts().find(fntFile);
    if (it != fonts().end()) return it->second.get();
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(fntFile);
    std::string text = path.empty() ? "" : fu->getStringFromFile(path);
    auto font = std::make_unique<BitmapFont>();
    std::string dir;
    auto slash = fntFile.find_last_of('/');
    // Page files are named relative to the font file: "fonts/a.fnt" with page "a.png" gives
    // "fonts/a.png".
    if (slash != std::string::npos) dir = fntFile.substr(0, slash + 1);
    // A failed font is not stored, so the next request reads the file and logs again.
    if (text.empty() || !font->parse(text, dir)) {
        log("bad bitmap font: %s", fntFile.c_str());
        return nullptr;
    }
    const BitmapFont* result = font.get();
    fonts()[fntFile] = std::move(font);
    return result;
}

bool BitmapFont::parse(const std::string& text, const std::string& dir) {
    std::istringstream in(text);
    std::string line, tag;
    bool sawCommon = false;
    while (std::getline(in, line)) {
        auto f = fields(line, &tag);
        if (tag == "common") {
            _lineHeight = num(f, "lineHeight");
            _base = num(f, "base");
            sawCommon = true;
        } else if (tag == "page") {
            _pages[int(num(f, "id"))] = dir + f["file"];
        } else if (tag == "char") {
            BitmapGlyph g;
            g.rect = Rect(num(f, "x"), num(f, "y"), num(f, "width"), num(f, "height"));
            g.xOffset = num(f, "xoffset");
            g.yOffset = num(f, "yoffset");
            g.xAdvance = num(f, "xadvance");
            g.page = int(num(f, "page"));
            _glyphs[unsigned(num(f, "id"))] = g;
        } else if (tag == "kerning") {
            _kerning[{unsigned(num(f, "first")), unsigned(num(f, "second"))}] = num(f, "amount");
        }
    }
    // Other tags are ignored and glyphs are not required, but a font needs its line metrics and at
    // least one page.
    return sawCommon && !_pages.empty();
}

const BitmapGlyph* BitmapFont::glyph(unsigned cp) const {
    auto it = _glyphs.find(cp);
    return it == _glyphs.end() ? nullptr : &it->second;
}

// The pair is ordered, and a pair the file does not list has no adjustment.
float BitmapFont::kerning(unsigned first, unsigned second) const {
    auto it = _kerning.find({first, second});
    return it == _kerning.end() ? 0.0f : it->second;
}

Texture2D* BitmapFont::page(int index) const {
    auto it = _pages.find(index);
    if (it == _pages.end()) return nullptr;
    return Director::getInstance()->getTextureCache()->addImage(it->second);
}

}  // namespace eng
