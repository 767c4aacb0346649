#include <SDL_image.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DrawFixture.h"
#include "scene/Pixels.h"

using namespace eng;
using drawtest::near;
using drawtest::Rgba;

namespace {

class RendererTest : public drawtest::DrawTest {};

TEST_F(RendererTest, RotatedScaledTintedSprite) {
    // 100 x 50: left half white, right half green. Scaled 2 and turned 90
    // degrees clockwise, the right half points down.
    auto* sprite = Sprite::createWithTexture(
        drawtest::splitTexture(100, 50, Color4B(255, 255, 255, 255), Color4B(0, 255, 0, 255)));
    sprite->setPosition(540, 960);
    sprite->setScale(2);
    sprite->setRotation(90);
    sprite->setColor(Color3B(255, 128, 255));
    scene->addChild(sprite);
    draw();

    EXPECT_TRUE(near(pixel(540, 960 + 60), Rgba{255, 128, 255, 255}));   // white half, tinted
    EXPECT_TRUE(near(pixel(540 + 40, 960 + 90), Rgba{255, 128, 255, 255}));
    EXPECT_TRUE(near(pixel(540, 960 - 60), Rgba{0, 128, 0, 255}));       // green half, tinted
    EXPECT_TRUE(near(pixel(540 - 40, 960 - 90), Rgba{0, 128, 0, 255}));
    // Any angle: at 30 degrees the green half's centre lies at 50 units
    // along (cos 30, -sin 30) from the middle.
    sprite->setRotation(30);
    sprite->setScale(1);
    draw();
    EXPECT_TRUE(near(pixel(540 + 43.3f * 0.5f, 960 - 12.5f), Rgba{0, 128, 0, 255}));
    EXPECT_TRUE(near(pixel(540 - 43.3f * 0.5f, 960 + 12.5f), Rgba{255, 128, 255, 255}));
    // 200 tall and 100 wide after the turn.
    EXPECT_TRUE(near(pixel(540 + 60, 960 + 60), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(540, 960 + 110), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(540, 960 - 110), Rgba{0, 0, 0, 255}));
}

TEST_F(RendererTest, TintedFadedCopyBlendsEveryPixelExactly) {
    // A 7 x 3 picture of every kind of alpha (transparent, faint, half,
    // nearly and fully opaque), tinted and faded, over a backdrop: each
    // pixel is the texel scaled by the colour and blended "over", rounded
    // as the copy rounds, whether it falls in a group of four or the rest.
    const unsigned char alphas[7] = {0, 1, 128, 254, 255, 60, 200};
    auto texel = [&](int x, int y) {
        return Color4B((unsigned char)(x * 36 + y), (unsigned char)(250 - y * 70), 200, alphas[(x + y) % 7]);
    };
    auto* backdrop = Sprite::createWithTexture(drawtest::solidTexture(20, 20, Color4B(40, 80, 120, 255)));
    backdrop->setAnchorPoint(Vec2(0, 0));
    backdrop->setPosition(495, 495);
    scene->addChild(backdrop);
    auto* sprite = Sprite::createWithTexture(drawtest::paintedTexture(7, 3, texel));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(500, 500);
    sprite->setColor(Color3B(200, 100, 50));
    sprite->setOpacity(180);
    scene->addChild(sprite);
    draw();

    auto div255 = [](unsigned v) { return int((v + 1 + (v >> 8)) >> 8); };
    const int tint[4] = {200, 100, 50, 180}, back[4] = {40, 80, 120, 255};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            const Color4B t = texel(x, y);
            const int s[4] = {t.r, t.g, t.b, t.a};
            const int a = div255(unsigned(s[3] * tint[3])), ia = 255 - a;
            int e[4];
            for (int k = 0; k < 3; ++k) e[k] = div255(unsigned(div255(unsigned(s[k] * tint[k])) * a + back[k] * ia));
            e[3] = a + div255(unsigned(back[3] * ia));
            if (a == 0) std::copy(back, back + 4, e);
            SCOPED_TRACE(::testing::Message() << "texel " << x << "," << y);
            EXPECT_TRUE(near(pixel(500.5f + float(x), 502.5f - float(y)), Rgba{e[0], e[1], e[2], e[3]}, 0));
        }
}

TEST_F(RendererTest, FlipsAndAxisAlignedCopiesKeepOrientation) {
    // Not turned: the copy path. Flipped in x, the green half is on the left.
    auto* sprite = Sprite::createWithTexture(
        drawtest::splitTexture(100, 50, Color4B(255, 255, 255, 255), Color4B(0, 255, 0, 255)));
    sprite->setPosition(300, 300);
    sprite->setFlippedX(true);
    scene->addChild(sprite);
    auto* plain = Sprite::createWithTexture(
        drawtest::splitTexture(100, 50, Color4B(255, 255, 255, 255), Color4B(0, 255, 0, 255)));
    plain->setPosition(700, 300);
    scene->addChild(plain);
    draw();
    EXPECT_TRUE(near(pixel(300 - 25, 300), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(300 + 25, 300), Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(700 - 25, 300), Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(700 + 25, 300), Rgba{0, 255, 0, 255}));
}

TEST_F(RendererTest, PictureWithSeeThroughEdgesCopiesItsInsideAndBlendsItsEdges) {
    // 100 x 100: a 10-pixel edge of half-transparent red round an opaque
    // green inside, unscaled over blue, as it is and mirrored.
    auto* backdrop = Sprite::createWithTexture(drawtest::solidTexture(1080, 1920, Color4B(0, 0, 255, 255)));
    backdrop->setPosition(540, 960);
    scene->addChild(backdrop);
    Texture2D* framed = drawtest::paintedTexture(100, 100, [](int x, int y) {
        bool edge = x < 10 || x >= 90 || y < 10 || y >= 90;
        return edge ? Color4B(255, 0, 0, 128) : Color4B(0, 255, 0, 255);
    });
    for (float x : {300.0f, 700.0f}) {
        auto* sprite = Sprite::createWithTexture(framed);
        sprite->setPosition(x, 500);
        sprite->setFlippedX(x > 500);
        scene->addChild(sprite);
    }
    draw();
    for (float x : {300.0f, 700.0f}) {
        EXPECT_TRUE(near(pixel(x, 500), Rgba{0, 255, 0, 255}, 0));
        EXPECT_TRUE(near(pixel(x - 39, 500 + 20), Rgba{0, 255, 0, 255}, 0));
        EXPECT_TRUE(near(pixel(x - 45, 500), Rgba{128, 0, 127, 255}, 2)) << "the edge blends";
        EXPECT_TRUE(near(pixel(x + 45, 500 - 30), Rgba{128, 0, 127, 255}, 2));
        EXPECT_TRUE(near(pixel(x, 500 + 45), Rgba{128, 0, 127, 255}, 2));
        EXPECT_TRUE(near(pixel(x + 55, 500), Rgba{0, 0, 255, 255}, 0));
    }
}

TEST_F(RendererTest, TurnedPictureWithATransparentMarginDrawsOnlyItsPixels) {
    // 100 x 100, transparent but for a white 30 x 30 block in the top-left
    // corner; turned a quarter clockwise the block is top right, mirrored
    // first it is bottom right; at 45 degrees it lies straight above.
    Texture2D* corner = drawtest::paintedTexture(100, 100, [](int x, int y) {
        return x < 30 && y < 30 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
    struct Case {
        float rotation;
        bool flipX;
        Vec2 block;
    };
    for (Case c : {Case{0, false, Vec2(-35, 35)}, Case{90, false, Vec2(35, 35)}, Case{90, true, Vec2(35, -35)},
                   Case{45, false, Vec2(0, 49.5f)}, Case{-45, true, Vec2(0, 49.5f)}}) {
        SCOPED_TRACE(c.rotation);
        auto* sprite = Sprite::createWithTexture(corner);
        sprite->setPosition(540, 960);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        scene->addChild(sprite);
        draw();
        EXPECT_TRUE(near(pixel(540 + c.block.x, 960 + c.block.y), Rgba{255, 255, 255, 255}, 0));
        EXPECT_TRUE(near(pixel(540 - c.block.x, 960 - c.block.y), Rgba{0, 0, 0, 255}, 0));
        EXPECT_TRUE(near(pixel(540, 960), Rgba{0, 0, 0, 255}, 0));
        sprite->removeFromParent();
    }
}

TEST_F(RendererTest, OpacityCascadesToChildrenUnlessTurnedOff) {
    auto* white = drawtest::solidTexture(100, 100, Color4B(255, 255, 255, 255));
    auto* parent = Node::create();
    parent->setOpacity(128);
    scene->addChild(parent);
    auto* child = Sprite::createWithTexture(white);
    child->setPosition(200, 200);
    parent->addChild(child);

    auto* other = Node::create();
    other->setOpacity(128);
    other->setCascadeOpacityEnabled(false);
    scene->addChild(other);
    auto* opaqueChild = Sprite::createWithTexture(white);
    opaqueChild->setPosition(600, 200);
    other->addChild(opaqueChild);

    auto* half = Sprite::createWithTexture(white);  // own opacity and parent's multiply
    half->setOpacity(128);
    half->setPosition(100, 100);
    child->addChild(half);
    draw();
    EXPECT_TRUE(near(pixel(200 - 40, 200 - 40), Rgba{128, 128, 128, 255}, 3));
    EXPECT_TRUE(near(pixel(600, 200), Rgba{255, 255, 255, 255}, 0));
    // 255 at a quarter (128 * 128 / 255) over the parent's grey, and over black.
    EXPECT_TRUE(near(pixel(200 + 20, 200 + 20), Rgba{160, 160, 160, 255}, 4));
    EXPECT_TRUE(near(pixel(200 + 80, 200 + 80), Rgba{64, 64, 64, 255}, 4));
}

TEST_F(RendererTest, EveryFrameStartsClearedUnlessABackdropCoversIt) {
    auto* backdrop = Sprite::createWithTexture(drawtest::solidTexture(1080, 1920, Color4B(255, 0, 0, 255)));
    backdrop->setPosition(540, 960);
    scene->addChild(backdrop);
    auto* tinted = Sprite::createWithTexture(drawtest::solidTexture(100, 100, Color4B(255, 255, 255, 255)));
    tinted->setColor(Color3B(0, 0, 200));
    tinted->setScale(1.5f);  // scaled and tinted on the direct path
    tinted->setPosition(300, 300);
    scene->addChild(tinted);
    draw();
    EXPECT_TRUE(near(pixel(10, 10), Rgba{255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(300 + 70, 300 - 70), Rgba{0, 0, 200, 255}, 0));
    EXPECT_TRUE(near(pixel(300 + 80, 300), Rgba{255, 0, 0, 255}, 0));
    backdrop->setScale(0.5f);  // no longer covers the target: the clear must happen
    draw();
    EXPECT_TRUE(near(pixel(10, 10), Rgba{0, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(540, 960), Rgba{255, 0, 0, 255}, 0));
    backdrop->setVisible(false);
    tinted->setVisible(false);
    draw();  // nothing drawn at all
    EXPECT_TRUE(near(pixel(540, 960), Rgba{0, 0, 0, 255}, 0));
}

TEST_F(RendererTest, DrawOrderFollowsZThenArrival) {
    auto* red = Sprite::createWithTexture(drawtest::solidTexture(100, 100, Color4B(255, 0, 0, 255)));
    auto* blue = Sprite::createWithTexture(drawtest::solidTexture(100, 100, Color4B(0, 0, 255, 255)));
    auto* green = Sprite::createWithTexture(drawtest::solidTexture(100, 100, Color4B(0, 255, 0, 255)));
    for (auto* s : {red, blue, green}) s->setPosition(500, 500);
    scene->addChild(red, 2);
    scene->addChild(blue, 1);
    scene->addChild(green, 1);  // later arrival of the same z: above blue, below red
    draw();
    EXPECT_TRUE(near(pixel(500, 500), Rgba{255, 0, 0, 255}, 0));
    red->setVisible(false);
    draw();
    EXPECT_TRUE(near(pixel(500, 500), Rgba{0, 255, 0, 255}, 0));
}

TEST_F(RendererTest, ClipRectsNestAsIntersections) {
    auto* white = drawtest::solidTexture(1080, 1920, Color4B(255, 255, 255, 255));
    renderer->beginFrame();
    renderer->pushClipRect(Rect(100, 100, 400, 400));
    renderer->pushClipRect(Rect(300, 300, 400, 400));
    renderer->drawTexturedQuad(white, Rect(0, 0, 1080, 1920), Rect(0, 0, 1080, 1920), AffineTransform::identity(),
                               Color4B(255, 255, 255, 255), false, false);
    renderer->popClipRect();
    renderer->popClipRect();
    renderer->drawSolidRect(Rect(900, 900, 50, 50), AffineTransform::identity(), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(400, 400).r, 255);
    EXPECT_EQ(pixel(200, 200).r, 0);
    EXPECT_EQ(pixel(600, 600).r, 0);
    EXPECT_EQ(pixel(920, 920).b, 255);  // after the pops nothing is clipped
    renderer->endFrame();
}

TEST_F(RendererTest, ViewMappingScalesDesignIntoTheTarget) {
    // A 540 x 960 target showing the 1080 x 1920 design: everything at half size.
    auto small = SdlRenderer::createHeadless(540, 960);
    GLView* view = GLView::create("t", Size(540, 960));
    view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::SHOW_ALL);
    small->setView(view);
    small->beginFrame();
    small->drawSolidRect(Rect(0, 0, 200, 200), AffineTransform::identity(), Color4B(255, 0, 0, 255));
    small->endFrame();
    SDL_Surface* s = small->readPixels();
    ASSERT_TRUE(s);
    auto at = [&](int x, int y) { return static_cast<unsigned char*>(s->pixels)[y * s->pitch + x * 4]; };
    EXPECT_EQ(at(50, 959 - 50), 255);  // bottom-left corner of the window
    EXPECT_EQ(at(150, 959 - 50), 0);
    SDL_FreeSurface(s);
}

TEST_F(RendererTest, CaptureSavesTheFinishedFrame) {
    auto* sprite = Sprite::createWithTexture(drawtest::solidTexture(200, 200, Color4B(0, 0, 255, 255)));
    sprite->setPosition(540, 960);
    scene->addChild(sprite);
    std::string path = drawtest::tempDir() + "/frame.png";
    bool written = false;
    renderer->requestCapture(path, [&](bool ok) { written = ok; });
    step();
    EXPECT_TRUE(written);
    EXPECT_EQ(renderer->pendingCaptures(), 0u);
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->w, 1080);
    EXPECT_EQ(img->h, 1920);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<unsigned char*>(rgba->pixels) + 960 * rgba->pitch + 540 * 4;
    EXPECT_EQ(p[2], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(img);
}

TEST_F(RendererTest, TexturesOutliveOrPredeceaseRenderersSafely) {
    // A texture drawn by two renderers, one destroyed first: its slot must
    // not touch the dead renderer's texture.
    Texture2D* t = drawtest::solidTexture(10, 10, Color4B(255, 0, 0, 255));
    t->retain();
    {
        auto other = SdlRenderer::createHeadless(64, 64);
        other->beginFrame();
        other->drawTexturedQuad(t, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), AffineTransform::identity(),
                                Color4B(255, 255, 255, 255), false, false);
        other->endFrame();
    }
    renderer->beginFrame();
    renderer->drawTexturedQuad(t, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), AffineTransform::identity(),
                               Color4B(255, 255, 255, 255), false, false);
    renderer->endFrame();
    EXPECT_EQ(pixel(5, 5).r, 255);
    t->release();
}

}  // namespace

TEST_F(RendererTest, TintedBlendIsExactInBlocksOfFourAndInTheTail) {
    // Eleven texels of alphas 0 to 255 (two blocks of four and a tail of
    // three), tinted and faded, over a known backdrop: each pixel is the
    // straight-alpha "over" of the modulated texel, rounded as the renderer
    // rounds (x + 1 + x / 256) / 256 for x / 255.
    const int alphas[11] = {0, 255, 1, 128, 0, 0, 0, 0, 77, 254, 255};
    auto* backdrop = Sprite::createWithTexture(drawtest::solidTexture(1080, 1920, Color4B(30, 60, 90, 255)));
    backdrop->setPosition(540, 960);
    scene->addChild(backdrop);
    auto* strip = Sprite::createWithTexture(drawtest::paintedTexture(11, 1, [&](int x, int) {
        return Color4B(250, uint8_t(20 * x), 140, uint8_t(alphas[x]));
    }));
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setPosition(100, 100);
    strip->setColor(Color3B(200, 100, 50));
    strip->setOpacity(180);
    scene->addChild(strip);
    draw();
    auto div = [](int v) { return (v + 1 + (v >> 8)) >> 8; };
    for (int x = 0; x < 11; ++x) {
        const int a = div(alphas[x] * 180), ia = 255 - a;
        const int src[3] = {div(250 * 200), div(20 * x * 100), div(140 * 50)}, dst[3] = {30, 60, 90};
        Rgba expected{div(src[0] * a + dst[0] * ia), div(src[1] * a + dst[1] * ia), div(src[2] * a + dst[2] * ia),
                      a + div(255 * ia)};
        EXPECT_TRUE(near(pixel(100.5f + float(x), 100.5f), expected, 0)) << x;
    }
}

// Row offsets past 2 GiB: a surface of 16384 pixels a row (pitch 65536)
// reaches byte 2^31 at row 32768, where an int product wraps.
TEST(PixelOffset, HoldsOffsetsPastTwoGibibytes) {
    static_assert(pixelOffset(0, 32768, 65536) == std::int64_t(1) << 31, "row 32768 starts at 2^31");
    EXPECT_EQ(pixelOffset(1, 32768, 65536), (std::int64_t(1) << 31) + 4);
    EXPECT_GT(pixelOffset(16383, 32767, 65536), std::int64_t(INT_MAX) - 65536);
    EXPECT_EQ(pixelOffset(16383, 65535, 65536), std::int64_t(65535) * 65536 + 16383 * 4);
    // On a real surface it addresses the pixel it names.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    EXPECT_EQ(pixelAt(s, 4, 2), static_cast<unsigned char*>(s->pixels) + 2 * s->pitch + 16);
    SDL_FreeSurface(s);
}

TEST_F(RendererTest, APictureIsDecodedOnlyWhenItsQuadReachesTheTarget) {
    const std::string path = drawtest::tempDir() + "/page.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    Texture2D* picture = Director::getInstance()->getTextureCache()->addImage(path);
    auto* page = Sprite::createWithTexture(picture);
    scene->addChild(page);
    // Beyond each edge: drawn, but not a pixel of it reaches the target.
    for (Vec2 at : {Vec2(-51, 960), Vec2(1131, 960), Vec2(540, -51), Vec2(540, 1971)}) {
        page->setPosition(at);
        draw();
        EXPECT_FALSE(picture->hasPixels()) << at.x << "," << at.y;
    }
    page->setPosition(-49, 960);  // one column in
    draw();
    EXPECT_TRUE(picture->hasPixels());
    EXPECT_TRUE(near(pixel(0, 960), Rgba{0, 200, 0, 255}));
}

namespace {

// A w x h PNG of one colour in the test's directory.
std::string solidPng(const std::string& name, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    const std::string path = drawtest::tempDir() + "/" + name;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

}  // namespace

// The frame that shows new pictures lists them first, without drawing: the
// ones its drawing would decode, not those beyond the target, clipped away
// by a scrolling view or masked out by a clipping node without a stencil.
TEST_F(RendererTest, TheUndecodedPicturesOfAFrameAreTheOnesItsDrawingWouldDecode) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    auto place = [&](Node* parent, const std::string& name, Vec2 at) {
        auto* sprite = Sprite::createWithTexture(cache->addImage(solidPng(name, 100, 100, 0, 200, 0)));
        sprite->setPosition(at);
        parent->addChild(sprite);
        return sprite->getTexture();
    };
    Texture2D* shown = place(scene, "shown.png", Vec2(300, 300));
    Texture2D* beyond = place(scene, "beyond.png", Vec2(-200, 300));
    auto* view = ScrollView::create(Size(400, 400));
    view->setPosition(500, 500);
    scene->addChild(view);
    Texture2D* inView = place(view->getContainer(), "in-view.png", Vec2(100, 100));
    Texture2D* scrolledAway = place(view->getContainer(), "scrolled-away.png", Vec2(100, 700));
    auto* clip = ClippingNode::create(Node::create());  // a stencil that draws nothing
    scene->addChild(clip);
    Texture2D* masked = place(clip, "masked.png", Vec2(800, 300));
    Texture2D* decoded = place(scene, "decoded.png", Vec2(300, 1500));
    ASSERT_TRUE(decoded->loadPixels());

    std::vector<Texture2D*> listed;
    renderer->beginFrame();
    const int calls = renderer->getDrawCallCount();
    renderer->listUndecoded(
        [&](Renderer* r) { scene->visit(r, AffineTransform::identity(), Color4B(255, 255, 255, 255)); }, listed);
    EXPECT_EQ(renderer->getDrawCallCount(), calls) << "nothing drawn";
    renderer->endFrame();
    EXPECT_EQ(listed, (std::vector<Texture2D*>{shown, inView}));
    for (Texture2D* t : {shown, beyond, inView, scrolledAway, masked}) EXPECT_FALSE(t->hasPixels()) << t->getName();
    EXPECT_TRUE(near(pixel(300, 300), Rgba{0, 0, 0, 255})) << "nothing drawn";

    draw();  // decodes those two together, then draws them
    EXPECT_TRUE(shown->hasPixels());
    EXPECT_TRUE(inView->hasPixels());
    for (Texture2D* t : {beyond, scrolledAway, masked}) EXPECT_FALSE(t->hasPixels()) << t->getName();
    EXPECT_TRUE(near(pixel(300, 300), Rgba{0, 200, 0, 255}));
    EXPECT_TRUE(near(pixel(600, 600), Rgba{0, 200, 0, 255}));
}

// Pictures decoded together end as each decoded alone would: the pixels of
// the file, a damaged file logged once and shown as the stand-in's checker.
TEST_F(RendererTest, PicturesDecodedTogetherEndAsEachDecodedAlone) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    std::vector<Texture2D*> pictures;
    for (int i = 0; i < 9; ++i)
        pictures.push_back(cache->addImage(solidPng("together" + std::to_string(i) + ".png", 40 + 30 * i, 50,
                                                    Uint8(20 * i), 100, 7)));
    const std::string damaged = solidPng("damaged.png", 60, 40, 1, 2, 3);
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const std::size_t idat = bytes.find("IDAT");
        ASSERT_NE(idat, std::string::npos);
        f.seekp(std::streamoff(idat + 10));
        f.put(char(bytes[idat + 10] ^ 0x55));
    }
    pictures.push_back(cache->addImage(damaged));
    for (Texture2D* t : pictures) ASSERT_FALSE(t->hasPixels());
    LogCapture log;
    auto badLines = [&] {
        std::size_t n = 0;
        for (const std::string& line : log.lines()) n += line.find("bad picture: " + damaged) != std::string::npos;
        return n;
    };

    cache->decodeTogether(pictures);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        SDL_Surface* s = pictures[std::size_t(i)]->getSurface();
        ASSERT_TRUE(pictures[std::size_t(i)]->hasPixels());
        ASSERT_EQ(s->w, 40 + 30 * i);
        const auto* p = pixelAt(s, s->w - 1, 49);
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{20 * i, 100, 7, 255}));
        EXPECT_EQ(pictures[std::size_t(i)]->getAlphaFacts()->minAlpha, 255);
    }
    Texture2D* bad = pictures.back();
    ASSERT_TRUE(bad->hasPixels());
    const auto* p = pixelAt(bad->getSurface(), 0, 0);
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{255, 0, 255, 255})) << "the checker's magenta";
    EXPECT_EQ(bad->getSurface()->w, 60);
    EXPECT_EQ(badLines(), 1u);
    cache->decodeTogether(pictures);  // nothing left to decode
    EXPECT_EQ(badLines(), 1u);
}

// A large picture's texture let go of in a frame is taken over by a
// picture of its size drawn in that frame, and does not outlive the frame;
// small ones, and large ones no picture takes, are destroyed.
TEST_F(RendererTest, ALargeTextureLetGoOfServesAPictureOfItsSizeInThatFrameOnly) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    auto picture = [&](const std::string& name, int w, int h, Uint8 g) {
        Texture2D* t = cache->addImage(solidPng(name, w, h, 0, g, 0));
        t->retain();
        return t;
    };
    Texture2D* old = picture("old.png", 700, 500, 10);
    Texture2D* next = picture("next.png", 700, 500, 200);
    Texture2D* other = picture("other.png", 600, 500, 90);
    Texture2D* small = picture("small.png", 100, 100, 50);
    renderer->beginFrame();
    SDL_Texture* oldTexture = renderer->textureFor(old);
    ASSERT_TRUE(oldTexture);
    ASSERT_TRUE(renderer->textureFor(small));
    old->releasePixels();
    small->releasePixels();
    EXPECT_EQ(renderer->spareTextureCount(), 1u) << "the large one only";
    EXPECT_EQ(renderer->textureFor(other) == oldTexture, false) << "another size";
    EXPECT_EQ(renderer->textureFor(next), oldTexture);
    EXPECT_EQ(renderer->spareTextureCount(), 0u);
    // It shows the new picture: a radial progress timer draws through the texture.
    auto* ring = ProgressTimer::create(Sprite::createWithTexture(next));
    ring->setType(ProgressTimer::Type::RADIAL);
    ring->setPercentage(60);
    ring->setPosition(540, 960);
    scene->addChild(ring);
    scene->visit(renderer.get(), AffineTransform::identity(), Color4B(255, 255, 255, 255));
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(640, 1060), Rgba{0, 200, 0, 255}));

    renderer->beginFrame();
    other->releasePixels();
    EXPECT_EQ(renderer->spareTextureCount(), 1u);
    renderer->endFrame();
    EXPECT_EQ(renderer->spareTextureCount(), 0u) << "not kept past the frame";
    for (Texture2D* t : {old, next, other, small}) t->release();
}
