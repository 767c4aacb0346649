// Clipping nodes on pixels: rectangle stencils, picture stencils with an
// alpha threshold, inverted stencils, and stencils that move.
#include "DrawFixture.h"

using namespace eng;
using drawtest::near;
using drawtest::Rgba;

namespace {

class ClippingTest : public drawtest::DrawTest {
protected:
    // A clipping node at the origin whose content is a full-screen sprite.
    ClippingNode* clipWithFullScreenContent(Node* stencil, Color4B content = Color4B(255, 255, 255, 255)) {
        auto* clip = ClippingNode::create(stencil);
        auto* fill = Sprite::createWithTexture(drawtest::solidTexture(1080, 1920, content));
        fill->setAnchorPoint(Vec2(0, 0));
        clip->addChild(fill);
        scene->addChild(clip);
        return clip;
    }
    static Sprite* square(float x, float y, float size, Color4B c = Color4B(255, 255, 255, 255)) {
        auto* s = Sprite::createWithTexture(drawtest::solidTexture(int(size), int(size), c));
        s->setPosition(x, y);
        return s;
    }
};

const Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

TEST_F(ClippingTest, GridOfOpaqueMasksClipsToTheBoard) {
    // 4 x 3 cells of 130, like the board's cell masks.
    auto* stencil = Node::create();
    stencil->setPosition(200, 300);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) stencil->addChild(square(65 + 130 * c, 65 + 130 * r, 130));
    clipWithFullScreenContent(stencil)->setAlphaThreshold(0);
    draw();
    EXPECT_TRUE(near(pixel(205, 305), kWhite));
    EXPECT_TRUE(near(pixel(200 + 519, 300 + 389), kWhite));
    EXPECT_TRUE(near(pixel(195, 400), kBlack));
    EXPECT_TRUE(near(pixel(400, 300 + 395), kBlack));
    EXPECT_TRUE(near(pixel(200 + 525, 400), kBlack));
    EXPECT_TRUE(near(pixel(540, 1500), kBlack));
}

TEST_F(ClippingTest, SeparateMasksClipToEachShape) {
    auto* stencil = Node::create();
    stencil->addChild(square(200, 200, 100));
    stencil->addChild(square(600, 200, 100));
    auto* turned = square(400, 800, 200);
    turned->setRotation(45);
    stencil->addChild(turned);
    clipWithFullScreenContent(stencil);
    draw();
    EXPECT_TRUE(near(pixel(200, 200), kWhite));
    EXPECT_TRUE(near(pixel(600, 240), kWhite));
    EXPECT_TRUE(near(pixel(400, 200), kBlack));  // between the squares
    EXPECT_TRUE(near(pixel(400, 800 + 130), kWhite));  // the turned square's upper corner
    EXPECT_TRUE(near(pixel(400 + 90, 800 + 90), kBlack));  // outside the diamond
    EXPECT_TRUE(near(pixel(900, 1500), kBlack));
}

TEST_F(ClippingTest, AlphaThresholdUsesThePictureShape) {
    // Left half opaque, right half clear.
    auto* pic = Sprite::createWithTexture(
        drawtest::splitTexture(200, 100, Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 0)));
    pic->setPosition(540, 960);
    auto* clip = clipWithFullScreenContent(pic, Color4B(0, 0, 255, 255));
    clip->setAlphaThreshold(0);
    draw();
    EXPECT_TRUE(near(pixel(540 - 50, 960), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(540 + 50, 960), kBlack));
    // At the default threshold the whole picture area counts.
    clip->setAlphaThreshold(1);
    draw();
    EXPECT_TRUE(near(pixel(540 + 50, 960), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(540 + 110, 960), kBlack));
}

TEST_F(ClippingTest, InvertedKeepsTheOutside) {
    auto* clip = clipWithFullScreenContent(square(540, 960, 200));
    clip->setInverted(true);
    draw();
    EXPECT_TRUE(near(pixel(540, 960), kBlack));
    EXPECT_TRUE(near(pixel(540 + 110, 960), kWhite));
    EXPECT_TRUE(near(pixel(10, 10), kWhite));
}

TEST_F(ClippingTest, TranslucentContentBlendsOnceThroughTheMask) {
    auto* stencil = Node::create();
    stencil->addChild(square(300, 300, 100));
    stencil->addChild(square(700, 300, 100));
    auto* clip = clipWithFullScreenContent(stencil);
    clip->getChildren().front()->setOpacity(128);
    auto* under = square(300, 300, 300, Color4B(255, 0, 0, 255));  // below the clipping node
    scene->addChild(under, -1);
    draw();
    EXPECT_TRUE(near(pixel(300, 300), Rgba{255, 128, 128, 255}, 4));
    EXPECT_TRUE(near(pixel(700, 300), Rgba{128, 128, 128, 255}, 4));
    EXPECT_TRUE(near(pixel(300 + 100, 300), Rgba{255, 0, 0, 255}, 4));
}

// The masked pass's targets and upload texture are kept from frame to
// frame; an area that grows taller only must not be drawn through ones of
// the earlier height (a write past their end, and a stretched copy).
TEST_F(ClippingTest, AMaskedAreaThatGrowsTallerOnlyIsMaskedWhole) {
    // 200 x 40, the top half opaque: the mask is the picture's shape.
    auto* stencil = Sprite::createWithTexture(
        drawtest::paintedTexture(200, 40, [](int, int y) { return Color4B(255, 255, 255, y < 20 ? 255 : 0); }));
    stencil->setPosition(540, 960);
    clipWithFullScreenContent(stencil, Color4B(0, 0, 255, 255))->setAlphaThreshold(0);
    const Rgba kBlue{0, 0, 255, 255};
    draw();
    EXPECT_TRUE(near(pixel(540, 970), kBlue));
    EXPECT_TRUE(near(pixel(540, 950), kBlack));
    stencil->setScaleY(10);  // 200 x 400 now
    draw();
    for (float y : {1150.0f, 1100.0f, 970.0f}) EXPECT_TRUE(near(pixel(540, y), kBlue)) << y;
    for (float y : {950.0f, 900.0f, 770.0f}) EXPECT_TRUE(near(pixel(540, y), kBlack)) << y;
}

// The masked pass starts every frame from clear targets: translucent
// content does not build up over frames.
TEST_F(ClippingTest, TwoIdenticalFramesOfTranslucentMaskedContentGiveIdenticalPixels) {
    auto* stencil = Sprite::createWithTexture(drawtest::splitTexture(200, 100, Color4B(255, 255, 255, 255),
                                                                     Color4B(255, 255, 255, 0)));
    stencil->setPosition(540, 960);
    auto* clip = clipWithFullScreenContent(stencil);
    clip->setAlphaThreshold(0);
    clip->getChildren().front()->setOpacity(128);
    draw();
    const Rgba first = pixel(540 - 50, 960);
    EXPECT_TRUE(near(first, Rgba{128, 128, 128, 255}, 4));
    draw();
    EXPECT_TRUE(near(pixel(540 - 50, 960), first, 0));
    EXPECT_TRUE(near(pixel(540 + 50, 960), kBlack, 0));
}

TEST_F(ClippingTest, StencilThatIsAlsoAChildShowsAndMovesWithActions) {
    // The home title: the word picture is both the stencil and a child, and
    // a spark moves across; the stencil's own actions run.
    auto* word = square(0, 0, 100, Color4B(0, 255, 0, 255));
    auto* clip = ClippingNode::create(word);
    clip->setAlphaThreshold(0);
    clip->setPosition(540, 960);
    clip->addChild(word, 1);
    auto* spark = square(-200, 0, 60, Color4B(255, 0, 0, 255));
    clip->addChild(spark, 2);
    scene->addChild(clip);
    step();
    EXPECT_TRUE(near(pixel(540, 960), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(540 - 200, 960), kBlack));  // the spark is outside the word
    spark->setPosition(0, 0);
    step();
    EXPECT_TRUE(near(pixel(540, 960), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(540 + 40, 960), Rgba{0, 255, 0, 255}));

    auto* own = square(0, 0, 50);
    clip->setStencil(own);
    own->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    step(1, 0);
    step(1, 1.0f);
    EXPECT_FLOAT_EQ(own->getPositionX(), 100);  // a stencil that is not a child runs its actions too
    EXPECT_TRUE(near(pixel(540 + 100, 960), kBlack));  // the masked children lie outside it now
    EXPECT_TRUE(near(pixel(540, 960), kBlack));
}

}  // namespace

TEST(MaskedPass, ItsTargetsCoverTheMaskedAreaAndGoWhenFramesStopMasking) {
    Director::getInstance()->reset();
    auto renderer = SdlRenderer::createHeadless(1080, 1920);
    Director::getInstance()->setRenderer(renderer.get());
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // A 100 x 40 word masking its own light, as the home title does.
    auto* word = Sprite::createWithTexture(drawtest::splitTexture(100, 40, Color4B(0, 255, 0, 255), Color4B(0, 0, 0, 0)));
    auto* clip = ClippingNode::create(word);
    clip->setAlphaThreshold(0);
    clip->setPosition(540, 960);
    clip->addChild(word, 1);
    scene->addChild(clip);
    Director::getInstance()->mainLoop(1.0f / 60);
    const std::size_t bytes = renderer->getScratchBytes();
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(bytes, std::size_t(3 * 102 * 42 * 4)) << "two scratch targets and the upload, each the word's size";
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(renderer->getScratchBytes(), bytes) << "kept while the effect runs";
    clip->removeFromParent();
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(renderer->getScratchBytes(), 0u);
    Director::getInstance()->reset();
}
