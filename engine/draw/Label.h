// Text on screen. A label draws UTF-8 text with a TrueType face (a system
// font by name, mapped through the font table, or a font file) or with an
// AngelCode bitmap font. "\n" starts a new line; with a width set, long
// lines wrap. The content size is the measured size of the text, or the
// dimensions where they are set; it is right without a display.
//
// Colours: the text colour is the colour the glyphs are drawn in (white by
// default); the node colour (setColor) and opacity multiply it, as for
// sprites. The anchor point is the centre by default.
//
// Pictures: a TrueType text is drawn into a picture once. Labels of the same
// text, face, size, colours, outline, box and alignment share it (and the
// renderer's copy of it), and a picture no label holds any more is kept for
// the next label that asks for it, up to kKeptPictureBytes of such pictures,
// the least recently asked for going first: a screen built again (the battle
// coming back from another screen) finds its texts drawn.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "scene/Node.h"

namespace eng {

class Texture2D;
class BitmapFont;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // Outline width used when enableOutline is given none.
    static constexpr int kDefaultOutlineWidth = 2;
    // No side of a TrueType label's picture is longer, in pixels (a phone's
    // GPU takes no larger texture): a text that would need more is drawn cut
    // at a character boundary (the lines that fit, each as much as fits),
    // with one log line, and the content size is the picture's.
    static constexpr int kMaxPictureSide = 4096;
    // Bytes of TrueType pictures kept while no label holds them.
    static constexpr std::size_t kKeptPictureBytes = std::size_t(2) << 20;
    // Bytes of the pictures kept now that no label holds.
    static std::size_t keptPictureBytes();
    // Lets go of every picture no label holds.
    static void dropKeptPictures();

    // An empty label in the default system font, size 12.
    static Label* create();
    // System font by name ("Arial", "黑体", ...; unknown names use the
    // default face). Zero dimensions: the label is as big as its text.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::zero(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // The same arguments (a TrueType text label by font name).
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size::zero(), TextHAlignment hAlignment = TextHAlignment::LEFT,
                         TextVAlignment vAlignment = TextVAlignment::TOP) {
        return createWithSystemFont(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    }
    // TrueType font file (found through the search paths, or a name of the font table).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::zero(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // Bitmap font: note the order, font file first. A font that cannot be
    // read gives an empty label (logged).
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Lines after wrapping.
    int getStringNumLines() const { return int(_lines.size()); }
    // Distance between two lines' tops.
    float getLineHeight() const { return _lineHeight; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // An outline around the glyphs (TrueType labels); width in pixels,
    // -1 for the default width. The content grows by the width on each side.
    void enableOutline(const Color4B& color, int width = -1);
    void disableOutline();
    bool isOutlined() const { return _outlineWidth > 0; }
    int getOutlineWidth() const { return _outlineWidth; }
    const Color4B& getOutlineColor() const { return _outlineColor; }

    // Zero width: no wrapping and as wide as the text; zero height: as high
    // as the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlignment); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlignment, v); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // Font of a system-font or TrueType label.
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return _fontName; }
    // Either kind.
    void setFontSize(float size) { setSystemFontSize(size); }
    float getFontSize() const { return _fontSize; }
    bool isBitmapFont() const { return _bitmap != nullptr || _kind == Kind::BITMAP; }

    // The label's own content size is managed by its text; a size set from
    // outside becomes the dimensions.
    void setContentSize(const Size& size) override;

    void draw(Renderer* renderer, const AffineTransform& worldTransform,
              const Color4B& displayedColorAndOpacity) override;

    // The texture the TrueType text is drawn into (null before any text).
    Texture2D* getTexture() const { return _texture; }

protected:
    Label() = default;

private:
    enum class Kind { TTF, BITMAP };
    void relayout();
    void setLayoutSize(float w, float h, float maxSide = std::numeric_limits<float>::max());
    void layoutTrueType();
    void layoutBitmap();
    // What the picture of the TrueType text depends on, at `pointSize`.
    std::string pictureKey(int pointSize) const;
    std::vector<std::string> wrapLines(const std::vector<std::string>& paragraphs, float maxWidth) const;

    Kind _kind = Kind::TTF;
    std::string _text;
    std::string _fontName = "default";
    std::string _fontPath;  // resolved face
    float _fontSize = 12;
    const BitmapFont* _bitmap = nullptr;
    std::string _bitmapFile;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor{255, 255, 255, 255};
    Color4B _outlineColor{0, 0, 0, 255};
    int _outlineWidth = 0;
    std::vector<std::string> _lines;
    float _lineHeight = 0;
    Texture2D* _texture = nullptr;

    struct Quad {
        Rect texRect;
        Rect quad;
        int page;
    };
    std::vector<Quad> _glyphQuads;  // bitmap labels
    bool _settingSize = false;
};

}  // namespace eng
