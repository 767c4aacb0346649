// The director: sizes under the design resolution, scene switching, the
// frame loop's stop and start, sprites and the texture cache.
#include <vector>

#include "EngineFixture.h"

using namespace eng;
using enginetest::EngineTest;

TEST_F(EngineTest, SizesWithoutViewAndUnderFixedHeight) {
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getWinSize(), Size(1080, 1920));
    EXPECT_EQ(d->getVisibleSize(), Size(1080, 1920));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));

    struct Case {
        Size frame;
        Size win;
    };
    const Case cases[] = {
        {{540, 960}, {1080, 1920}},   // 9:16: exact
        {{1080, 1920}, {1080, 1920}},
        {{1080, 2160}, {960, 1920}},  // taller phone: narrower design width
        {{1200, 1920}, {1200, 1920}},  // wider: more width
    };
    for (const auto& c : cases) {
        GLView* view = GLView::create("t", c.frame);
        view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::FIXED_HEIGHT);
        d->setOpenGLView(view);
        EXPECT_EQ(d->getWinSize(), c.win);
        EXPECT_EQ(d->getVisibleSize(), c.win);
        EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
    }
    // Frame pixels (y down) to design points (y up).
    GLView* v = d->getOpenGLView();
    v->setFrameSize(Size(540, 960));
    EXPECT_EQ(v->convertFrameToDesign(Vec2(0, 960)), Vec2(0, 0));
    EXPECT_EQ(v->convertFrameToDesign(Vec2(270, 0)), Vec2(540, 1920));
}

TEST_F(EngineTest, SpriteSizeComesFromPictureAndSwapsWithTexture) {
    std::string big = enginetest::writePng("big.png", 130, 90);
    std::string small = enginetest::writePng("small.png", 20, 40);
    Sprite* s = Sprite::create(big);
    ASSERT_NE(s, nullptr);
    s->retain();
    EXPECT_EQ(s->getContentSize(), Size(130, 90));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    TextureCache* cache = Director::getInstance()->getTextureCache();
    EXPECT_EQ(cache->addImage(big), s->getTexture());  // loaded once
    s->setTexture(small);
    EXPECT_EQ(s->getContentSize(), Size(20, 40));
    s->setSpriteFrame(SpriteFrame::create(big, Rect(10, 10, 30, 20)));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    EXPECT_EQ(s->getTextureRect(), Rect(10, 10, 30, 20));

    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));

    // Purge keeps what is in use and drops the rest.
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(cache->getTextureCount(), 2u);
    s->setTexture(small);
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(small), s->getTexture());
    s->release();
}

TEST_F(EngineTest, MissingPictureIsLoggedOnceAndShowsStandIn) {
    LogCapture logs;
    Sprite* a = Sprite::create("no/such/picture.png");
    Sprite* b = Sprite::create("no/such/picture.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_TRUE(a->getTexture()->isPlaceholder());
    EXPECT_EQ(a->getContentSize(), Size(64, 64));
    EXPECT_EQ(b->getTexture(), a->getTexture());
    int count = 0;
    for (const auto& l : logs.lines()) count += l.find("missing picture: no/such/picture.png") != std::string::npos;
    EXPECT_EQ(count, 1);

    // An undecodable file is a stand-in too.
    std::string bad = enginetest::writePng("bad.png", 4, 4);
    FILE* f = fopen(bad.c_str(), "wb");
    fputs("not a picture", f);
    fclose(f);
    Sprite* c = Sprite::create(bad);
    EXPECT_TRUE(c->getTexture()->isPlaceholder());
    EXPECT_TRUE(logs.contains("bad.png"));
}
