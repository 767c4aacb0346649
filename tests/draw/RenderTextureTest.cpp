/*
 * Draws nodes into an off-screen RenderTexture and checks the result three ways: as a JPEG or PNG
 * loaded back from disk, as the texture's own surface, and as a node drawn in the scene. Drawing
 * goes between a begin call and end(), and saving or reading the texture comes after. Scene
 * positions count y upwards while surface rows count down, so expected points are flipped between
 * the two.
 */
#include <SDL_image.h>
#include <unistd.h>

#include "DrawFixture.h"

using namespace eng;
using drawtest::near;
using drawtest::Rgba;

namespace {

class RenderTextureTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        auto* red = Sprite::createWithTexture(drawtest::solidTexture(200, 200, Color4B(255, 0, 0, 255)));
        // Centred here, the 200 x 200 square covers x 200 to 400 and y 1400 to 1600, which are
        // rows 320 to 520 of a 1920-high image.
        red->setPosition(300, 1500);
        scene->addChild(red);
    }
    // Converts a copy to RGBA byte order first, so one read works for any source format; a source
    // without alpha reads as 255. x and y count from the top left and must lie inside the surface.
    static Rgba at(SDL_Surface* s, int x, int y) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        const auto* p = static_cast<const unsigned char*>(c->pixels) + y * c->pitch + x * 4;
        Rgba out{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(c);
        return out;
    }
};

TEST_F(RenderTextureTest, SceneSavedAsJpegDecodesToTheWindowSize) {
    Size win = Director::getInstance()->getWinSize();
    auto* rt = RenderTexture::create(int(win.width), int(win.height));
    ASSERT_TRUE(rt);
    rt->begin();
    // Between begin() and end() the director hands out another renderer, and end() must put the
    // window's one back.
    EXPECT_NE(Director::getInstance()->getRenderer(), renderer.get());
    rt->renderNode(Director::getInstance()->getRunningScene());
    rt->end();
    EXPECT_EQ(Director::getInstance()->getRenderer(), renderer.get());

    std::string dir = drawtest::tempDir();
    FileUtils::getInstance()->setWritablePath(dir);
    std::string seen;
    EXPECT_TRUE(rt->saveToFile("passLevelImg0.jpg", ImageFormat::JPEG, false,
                               [&](RenderTexture*, const std::string& path) { seen = path; }));
    // The bare file name is resolved against the writable path, and the callback has already run
    // when saveToFile returns.
    EXPECT_EQ(seen, dir + "/passLevelImg0.jpg");
    SDL_Surface* img = IMG_Load((dir + "/passLevelImg0.jpg").c_str());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->w, 1080);
    EXPECT_EQ(img->h, 1920);
    EXPECT_EQ(img->format->Amask, 0u);  // no alpha in a JPEG
    // JPEG is lossy, hence the tolerance of 24; the PNG checks allow 0.
    EXPECT_TRUE(near(at(img, 300, 1920 - 1500), Rgba{255, 0, 0, 255}, 24));
    EXPECT_TRUE(near(at(img, 800, 400), Rgba{0, 0, 0, 255}, 24));
    SDL_FreeSurface(img);
}

TEST_F(RenderTextureTest, PngKeepsAlphaAndTheTextureShowsLikeASprite) {
    auto* rt = RenderTexture::create(100, 100);
    rt->beginWithClear(0, 0, 0, 0);
    auto* blue = Sprite::createWithTexture(drawtest::solidTexture(40, 40, Color4B(0, 0, 255, 255)));
    blue->setPosition(20, 20);  // lower-left corner
    rt->renderNode(blue);
    rt->end();
    std::string path = drawtest::tempDir() + "/rt.png";
    ASSERT_TRUE(rt->saveToFile(path, ImageFormat::PNG, true));
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_TRUE(img);
    // The square fills x 0 to 40 and the bottom 40 rows, 60 to 99, so (10, 90) hits it and (90,
    // 10) stays clear.
    EXPECT_TRUE(near(at(img, 10, 90), Rgba{0, 0, 255, 255}, 0));
    EXPECT_EQ(at(img, 90, 10).a, 0);
    SDL_FreeSurface(img);

    rt->setAnchorPoint(Vec2(0, 0));
    rt->setPosition(500, 500);
    scene->addChild(rt);
    draw();
    // With the anchor at the lower left, the texture's (10, 10) lands on (510, 510); at (590, 590)
    // its transparent part lets the black frame through.
    EXPECT_TRUE(near(pixel(510, 510), Rgba{0, 0, 255, 255}, 0));
    EXPECT_TRUE(near(pixel(590, 590), Rgba{0, 0, 0, 255}, 0));

    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    LogCapture logs;
    EXPECT_FALSE(rt->saveToFile("/nonexistent-dir/x.png", ImageFormat::PNG));
    EXPECT_TRUE(logs.contains("render texture not saved: /nonexistent-dir/x.png"));
}

TEST_F(RenderTextureTest, PngWithoutAlphaIsOpaque) {
    auto* rt = RenderTexture::create(100, 100);
    rt->beginWithClear(0, 0, 0, 0);
    auto* blue = Sprite::createWithTexture(drawtest::solidTexture(40, 40, Color4B(0, 0, 255, 255)));
    blue->setPosition(20, 20);
    rt->renderNode(blue);
    rt->end();
    std::string path = drawtest::tempDir() + "/opaque.png";
    ASSERT_TRUE(rt->saveToFile(path, ImageFormat::PNG, false));
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_TRUE(img);
    // Checked on the loaded format because at() would also give 255 for an alpha channel that is
    // merely opaque.
    EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(img->format->format));
    EXPECT_TRUE(near(at(img, 10, 90), Rgba{0, 0, 255, 255}, 0));
    EXPECT_TRUE(near(at(img, 90, 10), Rgba{0, 0, 0, 255}, 0));  // the clear part
    SDL_FreeSurface(img);
}

TEST_F(RenderTextureTest, TheTextureHoldsWhatWasDrawnAtTheLastEnd) {
    auto* rt = RenderTexture::create(10, 10);
    EXPECT_EQ(rt->getTexture(), nullptr);
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    rt->clear(0, 0, 1, 1);  // after the end: not in the texture
    ASSERT_TRUE(rt->getTexture());
    EXPECT_TRUE(near(at(rt->getTexture()->getSurface(), 5, 5), Rgba{255, 0, 0, 255}, 0));
    // A second begin and end replace the red picture with green.
    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    EXPECT_TRUE(near(at(rt->getTexture()->getSurface(), 5, 5), Rgba{0, 255, 0, 255}, 0));
}

TEST_F(RenderTextureTest, SceneScreenshotHelperWritesTheRunningScene) {
    std::string path = drawtest::tempDir() + "/shot.png";
    ASSERT_TRUE(saveSceneScreenshot(path));
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->w, 1080);
    EXPECT_TRUE(near(at(img, 300, 1920 - 1500), Rgba{255, 0, 0, 255}, 0));
    SDL_FreeSurface(img);
}

}  // namespace
