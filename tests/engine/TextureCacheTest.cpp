// The texture cache's memory: pictures decoded when first needed, dropped
// when a scene is replaced and past the budget (only those nothing holds,
// least recently asked for first), and alpha facts kept per file.
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

#include "EngineFixture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

TextureCache* cache() { return Director::getInstance()->getTextureCache(); }

// A w x h PNG whose left half is opaque and right half clear.
std::string writeHalfClearPng(const std::string& name, int w, int h) {
    const std::string path = enginetest::writePng(name, w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, w / 2, h};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

}  // namespace

TEST_F(EngineTest, ReplacingTheSceneDropsThePicturesOnlyTheOldOneHeld) {
    const std::string shared = enginetest::writePng("shared.png", 10, 10);
    const std::string own = enginetest::writePng("own.png", 30, 20);
    for (const std::string& picture : {shared, own}) {
        Sprite* sprite = Sprite::create(picture);
        scene->addChild(sprite);
        EXPECT_FALSE(sprite->getTexture()->hasPixels()) << "decoded when first needed";
        EXPECT_TRUE(sprite->getTexture()->loadPixels());
    }
    step();
    EXPECT_EQ(cache()->getPixelBytes(), std::size_t(10 * 10 + 30 * 20) * 4);

    Scene* next = Scene::create();
    next->addChild(Sprite::create(shared));
    Director::getInstance()->replaceScene(next);
    step();
    EXPECT_EQ(cache()->getTextureForKey(own), nullptr);
    EXPECT_NE(cache()->getTextureForKey(shared), nullptr) << "the new scene holds it";
    EXPECT_EQ(cache()->getPixelBytes(), std::size_t(10 * 10) * 4);

    // Asked for again, it is decoded again.
    Sprite* again = Sprite::create(own);
    EXPECT_FALSE(again->getTexture()->isPlaceholder());
    EXPECT_EQ(again->getContentSize(), Size(30, 20));
    EXPECT_TRUE(again->getTexture()->loadPixels());

    // With dropping off, pictures stay through scene changes.
    cache()->setDropsUnused(false);
    Director::getInstance()->replaceScene(Scene::create());
    step();
    step();
    EXPECT_NE(cache()->getTextureForKey(own), nullptr);
    EXPECT_NE(cache()->getTextureForKey(shared), nullptr);
    Director::getInstance()->reset();
    EXPECT_TRUE(cache()->dropsUnused()) << "reset brings the default back";
    EXPECT_EQ(cache()->getBudget(), TextureCache::kDefaultBudget);
}

TEST_F(EngineTest, PastTheBudgetUnusedPicturesGoLeastRecentlyAskedForFirst) {
    const std::size_t picture = 40 * 40 * 4;
    std::string p[5];
    for (int i = 0; i < 5; ++i) p[i] = enginetest::writePng("budget" + std::to_string(i) + ".png", 40, 40);
    cache()->setBudget(3 * picture);
    Sprite* held = Sprite::create(p[0]);  // the oldest, but in use
    held->retain();
    held->getTexture()->loadPixels();
    step();
    cache()->addImage(p[1])->loadPixels();
    step();
    cache()->addImage(p[2])->loadPixels();
    step();
    cache()->addImage(p[1]);  // asked again: now younger than p[2]
    step();
    cache()->addImage(p[3])->loadPixels();  // four pictures: one must go
    EXPECT_EQ(cache()->getTextureForKey(p[2]), nullptr);
    for (int i : {0, 1, 3}) EXPECT_NE(cache()->getTextureForKey(p[i]), nullptr) << i;
    EXPECT_EQ(cache()->getPixelBytes(), 3 * picture);

    // Pictures asked for in the current frame stay, even past the budget:
    // their caller has not had the time to hold them.
    step();
    for (int i : {4, 2, 1}) cache()->addImage(p[i])->loadPixels();
    EXPECT_EQ(cache()->getTextureForKey(p[3]), nullptr);
    for (int i : {0, 1, 2, 4}) EXPECT_NE(cache()->getTextureForKey(p[i]), nullptr) << i;
    EXPECT_EQ(cache()->getPixelBytes(), 4 * picture);
    held->release();
}

TEST_F(EngineTest, ADeferredPictureIsDecodedWhenNeededAndItsAlphaFactsAreFoundOnce) {
    const std::string path = writeHalfClearPng("deferred.png", 64, 32);
    Texture2D* t = cache()->addImage(path);
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getPixelsWide(), 64);
    EXPECT_EQ(t->getPixelsHigh(), 32);
    EXPECT_EQ(cache()->addImage(path), t);

    ASSERT_TRUE(t->loadPixels());
    const AlphaFacts* facts = t->getAlphaFacts();
    EXPECT_EQ(facts->minAlpha, 0);
    EXPECT_EQ(facts->ink.w, 32);
    t->releasePixels();
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getAlphaFacts(), facts) << "the facts stay with the pixels let go of";
    const auto* p = static_cast<const unsigned char*>(t->getSurface()->pixels);  // decoded again
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(t->getAlphaFacts(), facts);

    // Dropped from the cache and asked for again: still not scanned again.
    AutoreleasePool::getInstance()->clear();
    cache()->removeUnusedTextures();
    ASSERT_EQ(cache()->getTextureForKey(path), nullptr);
    Texture2D* again = cache()->addImage(path);
    EXPECT_EQ(again->getAlphaFacts(), facts);

    // A file changed since gets new facts.
    AutoreleasePool::getInstance()->clear();
    cache()->removeUnusedTextures();
    enginetest::writePng("deferred.png", 64, 32);
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    Texture2D* changed = cache()->addImage(path);
    EXPECT_EQ(changed->getAlphaFacts()->minAlpha, 255);

    // Textures made in memory keep their pixels.
    Texture2D* made = Texture2D::createWithSurface(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
    made->releasePixels();
    EXPECT_TRUE(made->hasPixels());
}

// A picture already in the cache and asked for again in this frame is not
// held yet by anything (neither a node nor the autorelease pool): its caller
// has not had the time to hold it. Another picture decoded past the budget
// must leave it.
TEST_F(EngineTest, APictureAskedForInTheCurrentFrameStaysPastTheBudgetBeforeAnythingHoldsIt) {
    const std::string asked = enginetest::writePng("asked.png", 40, 40);
    const std::string other = enginetest::writePng("other.png", 40, 40);
    cache()->setBudget(40 * 40 * 4);
    cache()->addImage(asked)->loadPixels();
    step();  // the autorelease pool lets go of it: only the cache holds it
    Texture2D* t = cache()->addImage(asked);
    ASSERT_FALSE(AutoreleasePool::getInstance()->contains(t));
    cache()->addImage(other)->loadPixels();
    ASSERT_EQ(cache()->getTextureForKey(asked), t);
    EXPECT_TRUE(t->hasPixels());
    EXPECT_EQ(cache()->getPixelBytes(), std::size_t(2 * 40 * 40 * 4)) << "over the budget: nothing may go";
}

// A picture dropped by the cache on its own keeps its alpha facts: asked
// for again, it has them without being decoded.
TEST_F(EngineTest, PicturesDroppedAtASceneChangeOrPastTheBudgetKeepTheirAlphaFacts) {
    const std::size_t picture = 64 * 32 * 4;
    struct Case {
        const char* name;
        std::function<void()> drop;
    };
    const Case cases[] = {
        {"a scene change",
         [] {
             Director::getInstance()->replaceScene(Scene::create());
             step();
         }},
        {"past the budget",
         [picture] {
             cache()->setBudget(picture);
             cache()->addImage(enginetest::writePng("over.png", 64, 32))->loadPixels();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeHalfClearPng(std::string(c.name) + ".png", 64, 32);
        Texture2D* t = cache()->addImage(path);
        ASSERT_TRUE(t->loadPixels());
        ASSERT_EQ(t->getAlphaFacts()->ink.w, 32);
        step();  // only the cache holds it now
        c.drop();
        ASSERT_EQ(cache()->getTextureForKey(path), nullptr);
        Texture2D* again = cache()->addImage(path);
        const AlphaFacts* facts = again->getAlphaFacts();
        ASSERT_NE(facts, nullptr);
        EXPECT_FALSE(again->hasPixels()) << "the facts came without decoding the file";
        EXPECT_EQ(facts->minAlpha, 0);
        EXPECT_EQ(facts->ink.w, 32);
    }
}
