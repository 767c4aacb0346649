/*
 * Gives each drawing test a freshly reset director with an empty scene and its own headless
 * renderer, and reads back what was drawn. A test adds nodes, calls step or draw, and then reads
 * pixels; without a new draw, pixel shows what the last frame left. The texture helpers all end in
 * paintedTexture, which fills a surface in memory.
 */
#include "DrawFixture.h"

#include <sys/stat.h>

#include <cstdlib>

#include "TempDir.h"

namespace drawtest {

void DrawTest::SetUp() {
    eng::Director::getInstance()->reset();
    renderer = eng::SdlRenderer::createHeadless(1080, 1920);
    // A fatal failure here makes googletest skip the test body, so no test runs without a renderer
    // or scene.
    ASSERT_TRUE(renderer);
    eng::Director::getInstance()->setRenderer(renderer.get());
    scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
}

void DrawTest::TearDown() {
    // The director was handed a bare pointer to the renderer, so it is reset while the renderer
    // still exists.
    eng::Director::getInstance()->reset();
    renderer.reset();
}

void DrawTest::step(int n, float dt) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(dt);
}

void DrawTest::draw() { eng::Director::getInstance()->drawScene(); }

Rgba DrawTest::pixel(float x, float y) const {
    renderer->flush();
    SDL_Surface* s = renderer->getSurface();
    eng::Vec2 p = renderer->toPixel(eng::Vec2(x, y));
    int px = int(p.x), py = int(p.y);
    // A point off the surface gives -1 in every channel. The alpha is what tells it from opaque
    // black, because -1 and 0 are within near's default tolerance.
    if (px < 0 || py < 0 || px >= s->w || py >= s->h) return Rgba{-1, -1, -1, -1};
    const auto* b = static_cast<const unsigned char*>(s->pixels) + py * s->pitch + px * 4;
    return Rgba{b[0], b[1], b[2], b[3]};
}

eng::Texture2D* paintedTexture(int w, int h, const std::function<eng::Color4B(int x, int y)>& colourAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        // Rows may be padded, so they are stepped by pitch and not by w * 4.
        auto* row = static_cast<unsigned char*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const eng::Color4B c = colourAt(x, y);
            unsigned char* p = row + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return eng::Texture2D::createWithSurface(s, "painted");
}

eng::Texture2D* splitTexture(int w, int h, eng::Color4B left, eng::Color4B right) {
    // An odd width gives the extra column to the right: w = 5 paints 2 left and 3 right.
    return paintedTexture(w, h, [=](int x, int) { return x < w / 2 ? left : right; });
}

eng::Texture2D* solidTexture(int w, int h, eng::Color4B color) { return splitTexture(w, h, color, color); }

std::string tempDir() {
    // Fresh directories inside one that is removed when the test program ends.
    static test::TempDir root;
    static int count = 0;
    std::string dir = root.path() + std::to_string(++count);
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

::testing::AssertionResult near(const Rgba& a, const Rgba& e, int tol) {
    if (std::abs(a.r - e.r) <= tol && std::abs(a.g - e.g) <= tol && std::abs(a.b - e.b) <= tol &&
        std::abs(a.a - e.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << a.r << "," << a.g << "," << a.b << "," << a.a
                                         << ") expected (" << e.r << "," << e.g << "," << e.b << "," << e.a
                                         << ") +-" << tol;
}

}  // namespace drawtest
