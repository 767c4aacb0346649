#include <SDL_ttf.h>

#include <string>

#include "DrawFixture.h"

using namespace eng;
using drawtest::Rgba;

namespace {

class LabelTest : public drawtest::DrawTest {
protected:
    // Lit pixels (any channel above 60) inside and outside a design rect,
    // searched over the rect grown by `margin`.
    void countLit(const Rect& r, float margin, int* inside, int* outside) {
        *inside = *outside = 0;
        for (float y = r.getMinY() - margin; y < r.getMaxY() + margin; y += 1)
            for (float x = r.getMinX() - margin; x < r.getMaxX() + margin; x += 1) {
                // Sampling half a unit in keeps the point away from cell borders. Points off the
                // surface read as -1 and so count as unlit.
                Rgba p = pixel(x + 0.5f, y + 0.5f);
                if (p.r < 60 && p.g < 60 && p.b < 60) continue;
                if (r.containsPoint(Vec2(x + 0.5f, y + 0.5f)))
                    ++*inside;
                else
                    ++*outside;
            }
    }
    static TTF_Font* face(int size) { return FontCache::getInstance()->font(FontCache::getInstance()->resolve("Arial"), size); }
};

TEST_F(LabelTest, EveryFontNameMapsToAFaceWithChineseGlyphs) {
    for (const char* name : {"Arial", "Verdana-Bold", "黑体", "HiraKakuProN-W6", "default", "fonts/arial.ttf",
                             "NoSuchFont"}) {
        std::string path = FontCache::getInstance()->resolve(name);
        ASSERT_FALSE(path.empty()) << name;
        TTF_Font* f = FontCache::getInstance()->font(path, 30);
        ASSERT_TRUE(f) << name;
        // 0x4E2D is the code point of 中. The unknown name is held to this too, so its fallback
        // face must also cover Chinese.
        EXPECT_TRUE(TTF_GlyphIsProvided32(f, 0x4E2D)) << name << ": no glyph for 中";
    }
    // A name that is itself a font path must keep that path; a substitute face would have passed
    // the glyph check above.
    EXPECT_NE(FontCache::getInstance()->resolve("fonts/arial.ttf").find("fonts/arial.ttf"), std::string::npos);
}

TEST_F(LabelTest, ContentSizeIsTheMeasuredText) {
    TTF_Font* f = face(40);
    ASSERT_TRUE(f);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, "Hello 你好", &w, &h);
    auto* label = Label::createWithSystemFont("Hello 你好", "Arial", 40);
    EXPECT_FLOAT_EQ(label->getContentSize().width, float(w));
    // One line is as high as the font, whichever glyphs it holds.
    EXPECT_FLOAT_EQ(label->getContentSize().height, float(TTF_FontHeight(f)));

    label->setString("Hello 你好\nHello 你好 again");
    int w2 = 0;
    TTF_SizeUTF8(f, "Hello 你好 again", &w2, &h);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(label->getContentSize().width, float(w2));
    // Each line after the first adds one line skip and the last takes the full font height, so n
    // lines measure (n - 1) * skip + height.
    EXPECT_FLOAT_EQ(label->getContentSize().height, float(TTF_FontLineSkip(f) + TTF_FontHeight(f)));

    label->enableOutline(Color4B(0, 0, 0, 255));
    // The outline widens the text on the left and on the right, hence twice its width.
    EXPECT_FLOAT_EQ(label->getContentSize().width, float(w2 + 2 * Label::kDefaultOutlineWidth));

    label->setDimensions(150, 500);
    EXPECT_EQ(label->getContentSize(), Size(150, 500));
    EXPECT_GT(label->getStringNumLines(), 2);  // wrapped to 150 wide

    float before = label->getContentSize().height;
    label->setDimensions(0, 0);
    label->setSystemFontSize(80);
    // before is the fixed height of 500, so this asks for more than 100 from two lines at size 80,
    // now that dimensions of 0 bring back the measured size.
    EXPECT_GT(label->getContentSize().height, before / 5);
    // Going from size 40 to 80 should about double the width; 1.8 leaves room for rounded glyph
    // advances.
    EXPECT_GT(label->getContentSize().width, float(w2) * 1.8f);

    auto* empty = Label::createWithSystemFont("", "Arial", 40);
    // An empty text has no height either, not that of one blank line.
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, GlyphsLandInsideTheLabel) {
    auto* label = Label::createWithSystemFont("测试 Label", "黑体", 60);
    label->setPosition(540, 960);
    scene->addChild(label);
    draw();
    int inside = 0, outside = 0;
    countLit(label->getBoundingBox(), 30, &inside, &outside);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);

    // Right and top alignment in a bigger box: the ink sits in its top-right part.
    label->setDimensions(800, 300);
    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    draw();
    Rect box = label->getBoundingBox();
    EXPECT_EQ(box, Rect(100, 100, 800, 300));
    int topRight = 0, rest = 0;
    // The top-right quarter of the box is x 500 to 900 and y 250 to 400. With a margin of 0
    // nothing beyond it is searched, so ink elsewhere appears only in the count over the whole
    // box; the two counts being equal shows that there is none.
    countLit(Rect(100 + 400, 100 + 150, 400, 150), 0, &topRight, &rest);
    int all = 0, none = 0;
    countLit(box, 20, &all, &none);
    EXPECT_GT(topRight, 300);
    EXPECT_EQ(topRight, all);
    EXPECT_EQ(none, 0);
}

TEST_F(LabelTest, TextColourOutlineAndNodeColourCombine) {
    auto* label = Label::createWithSystemFont("■■■", "Arial", 80);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setPosition(540, 960);
    scene->addChild(label);
    draw();
    // The middle one of three solid squares covers the label's centre, so this point is ink and
    // not a gap between glyphs.
    Rgba centre = pixel(540, 960);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 30);
    label->setColor(Color3B(128, 128, 128));  // the node colour multiplies
    draw();
    EXPECT_NEAR(pixel(540, 960).r, 128, 10);

    auto* outlined = Label::createWithSystemFont("I", "Arial", 100);
    outlined->enableOutline(Color4B(0, 255, 0, 255), 6);
    outlined->setPosition(200, 300);
    scene->addChild(outlined);
    draw();
    int green = 0;
    for (float x = 150; x < 250; x += 1) {
        Rgba p = pixel(x, 300);
        // The limit on red leaves out white pixels, whose green is just as high.
        if (p.g > 200 && p.r < 80) ++green;
    }
    EXPECT_GE(green, 6);  // both sides of the stem
}

// A text whose picture would have a side over kMaxPictureSide pixels is
// drawn cut at a character boundary, with one log line; its content size is
// the picture's. Texts that fit are drawn whole without a word.
TEST_F(LabelTest, PictureSidesStayWithinTheMaximum) {
    const int side = Label::kMaxPictureSide;
    TTF_Font* f = face(40);
    ASSERT_TRUE(f);
    int charW = 0, h = 0;
    TTF_SizeUTF8(f, "关", &charW, &h);
    std::string wide;
    for (int i = 0; i < 100000; ++i) wide += "关";
    std::string paragraphs;
    for (int i = 0; i < 20000; ++i) paragraphs += "line\n";
    struct Case {
        const char* name;
        std::string text;
        Size dimensions;
        int outline;
        bool cut;
    };
    const Case cases[] = {
        {"one long line", wide, Size::zero(), 0, true},
        {"one long outlined line", wide, Size::zero(), 6, true},
        {"wrapped to a width", wide, Size(600, 0), 0, true},
        {"many lines", paragraphs, Size::zero(), 0, true},
        {"fixed dimensions beyond the maximum", "short", Size(5000, 5000), 0, false},
        {"a text that fits", wide.substr(0, 3 * 50), Size::zero(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto* label = Label::createWithSystemFont(c.text, "Arial", 40, c.dimensions);
        if (c.outline) {
            log.clear();  // one line per layout: the outline lays the text out again
            label->enableOutline(Color4B(0, 0, 0, 255), c.outline);
        }
        Texture2D* picture = label->getTexture();
        ASSERT_TRUE(picture);
        EXPECT_LE(picture->getPixelsWide(), side);
        EXPECT_LE(picture->getPixelsHigh(), side);
        EXPECT_EQ(label->getContentSize(), Size(float(picture->getPixelsWide()), float(picture->getPixelsHigh())));
        int cuts = 0;
        for (const std::string& line : log.lines()) cuts += line.rfind("label: a text of ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(cuts, c.cut ? 1 : 0);
        EXPECT_EQ(label->getString(), c.text) << "the label keeps its text";
    }

    // The long line keeps as many whole characters as fit: one more would not.
    auto* line = Label::createWithSystemFont(wide, "Arial", 40);
    const int kept = line->getTexture()->getPixelsWide();
    const int characters = (kept + charW / 2) / charW;
    int w = 0;
    TTF_SizeUTF8(f, wide.substr(0, 3 * characters).c_str(), &w, &h);
    EXPECT_EQ(w, kept);
    TTF_SizeUTF8(f, wide.substr(0, 3 * characters + 3).c_str(), &w, &h);
    EXPECT_GT(w, side);
    // The many lines keep the lines that fit in the height.
    auto* tall = Label::createWithSystemFont(paragraphs, "Arial", 40);
    EXPECT_EQ(tall->getStringNumLines(), 1 + (side - TTF_FontHeight(f)) / TTF_FontLineSkip(f));
    // Drawn, the cut line shows its glyphs across the screen.
    line->setAnchorPoint(Vec2(0, 0));
    line->setPosition(0, 900);
    scene->addChild(line);
    draw();
    int inside = 0, outside = 0;
    countLit(Rect(0, 900, 1080, line->getContentSize().height), 0, &inside, &outside);
    EXPECT_GT(inside, 5000);
}

// A text's picture is made once: labels that would draw the same picture
// share it, also after every label showing it went (a screen built again),
// while a label differing in anything the picture depends on gets its own.
// Pictures no label holds go past their budget, least recently asked for first.
TEST_F(LabelTest, LabelsOfTheSameTextShareOnePictureKeptWithinItsBudget) {
    Label::dropKeptPictures();
    auto make = [](const std::string& text, float size = 40) {
        return Label::createWithSystemFont(text, "Arial", size);
    };
    Label* first = make("shared 123");
    first->retain();
    Texture2D* picture = first->getTexture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(make("shared 123")->getTexture(), picture);
    Label* red = make("shared 123");
    red->setTextColor(Color4B(255, 0, 0, 255));
    Label* outlined = make("shared 123");
    outlined->enableOutline(Color4B(0, 0, 0, 255));
    for (Label* other : {make("shared 124"), make("shared 123", 41), red, outlined,
                         Label::createWithSystemFont("shared 123", "Arial", 40, Size(300, 0))})
        EXPECT_NE(other->getTexture(), picture) << other->getString();
    AutoreleasePool::getInstance()->clear();
    const std::size_t othersKept = Label::keptPictureBytes();
    EXPECT_GT(othersKept, std::size_t(0));
    first->release();
    EXPECT_EQ(Label::keptPictureBytes(), othersKept + picture->getPixelBytes()) << "kept while no label holds it";
    EXPECT_EQ(make("shared 123")->getTexture(), picture);
    AutoreleasePool::getInstance()->clear();

    // Large texts: past the budget the oldest go when the next one is made
    // (the last one let go of adds its own bytes until then).
    std::size_t made = 0;
    for (int i = 0; made <= 2 * Label::kKeptPictureBytes; ++i) {
        const std::size_t bytes = make("wide text number " + std::to_string(i), 120)->getTexture()->getPixelBytes();
        EXPECT_LE(Label::keptPictureBytes(), Label::kKeptPictureBytes) << i;
        made += bytes;
        AutoreleasePool::getInstance()->clear();
        EXPECT_LE(Label::keptPictureBytes(), Label::kKeptPictureBytes + bytes) << i;
    }
    make("one more", 120);
    EXPECT_LE(Label::keptPictureBytes(), Label::kKeptPictureBytes);
    EXPECT_GT(Label::keptPictureBytes(), Label::kKeptPictureBytes / 2);
    AutoreleasePool::getInstance()->clear();
    Label::dropKeptPictures();
    EXPECT_EQ(Label::keptPictureBytes(), std::size_t(0));
}

// An outlined line cut to the maximum keeps room for its outline: the last
// glyph it keeps shows whole, outline included, as the last glyph of a
// short outlined line does.
TEST_F(LabelTest, AnOutlinedLineCutAtTheMaximumKeepsItsLastGlyphWhole) {
    const int side = Label::kMaxPictureSide, outline = 10;
    TTF_Font* f = face(40);
    ASSERT_TRUE(f);
    int charW = 0, h = 0;
    TTF_SizeUTF8(f, "关", &charW, &h);
    ASSERT_GT(charW, 0);
    // The characters that fill the side without the outline leave it less
    // room than the outline takes.
    ASSERT_LT(side % charW, 2 * outline);
    std::string wide;
    for (int i = 0; i < 2 * side / charW; ++i) wide += "关";
    auto* cut = Label::createWithSystemFont(wide, "Arial", 40);
    cut->enableOutline(Color4B(0, 0, 255, 255), outline);
    auto* whole = Label::createWithSystemFont("关关", "Arial", 40);
    whole->enableOutline(Color4B(0, 0, 255, 255), outline);
    SDL_Surface* a = cut->getTexture()->getSurface();
    SDL_Surface* b = whole->getTexture()->getSurface();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->h, b->h);
    // The last glyph's cell, its outline on both sides included, ends each picture.
    const int cell = charW + 2 * outline;
    ASSERT_LE(a->w, side);
    ASSERT_GE(a->w, cell);
    int differing = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const unsigned char*>(a->pixels) + y * a->pitch + (a->w - cell) * 4;
        const auto* rb = static_cast<const unsigned char*>(b->pixels) + y * b->pitch + (b->w - cell) * 4;
        for (int i = 0; i < cell * 4; ++i) differing += ra[i] != rb[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(LabelTest, BitmapFontLabelsMeasureAndDrawTheirGlyphs) {
    const BitmapFont* font = BitmapFont::get("ranking/12.fnt");
    ASSERT_TRUE(font);
    const BitmapGlyph* one = font->glyph('1');
    ASSERT_TRUE(one);
    auto* label = Label::createWithBMFont("ranking/12.fnt", "111");
    EXPECT_FLOAT_EQ(label->getContentSize().height, font->getLineHeight());
    // The last glyph counts its ink where that reaches past its advance. With an advance of 10, an
    // offset of 2 and a width of 11, three glyphs give 2 * 10 + max(10, 13) = 33.
    float expected = 2 * one->xAdvance + std::max(one->xAdvance, one->xOffset + one->rect.size.width);
    EXPECT_FLOAT_EQ(label->getContentSize().width, expected);
    label->setPosition(540, 960);
    scene->addChild(label);
    draw();
    int inside = 0, outside = 0;
    countLit(label->getBoundingBox(), 20, &inside, &outside);
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);

    label->setString("12\n345");
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * font->getLineHeight());

    LogCapture logs;
    auto* missing = Label::createWithBMFont("ranking/none.fnt", "1");
    // A missing font still gives a label, only one of zero size, and the log line is the sign of
    // the failure.
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_TRUE(logs.contains("bad bitmap font: ranking/none.fnt"));
}

}  // namespace

TEST(FontFaces, OnlyTheFacesUsedLastStayOpen) {
    FontCache* fonts = FontCache::getInstance();
    fonts->clear();
    const std::string path = fonts->resolve("Arial");
    TTF_Font* kept = fonts->font(path, 30);
    ASSERT_TRUE(kept);
    for (int size = 1; size <= int(FontCache::kMaxFaces) + 4; ++size) {
        ASSERT_TRUE(fonts->font(path, 100 + size));
        EXPECT_EQ(fonts->font(path, 30), kept) << "in use all along, so never closed";
    }
    EXPECT_EQ(fonts->openFaces(), FontCache::kMaxFaces);
    // A face closed on the way opens again, at its size.
    TTF_Font* again = fonts->font(path, 101);
    ASSERT_TRUE(again);
    TTF_Font* fresh = TTF_OpenFont(path.c_str(), 101);
    EXPECT_EQ(TTF_FontHeight(again), TTF_FontHeight(fresh));
    TTF_CloseFont(fresh);
    fonts->clear();
}
