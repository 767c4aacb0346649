// The director: sizes under the design resolution, scene switching, the
// frame loop's stop and start, sprites and the texture cache.
#include <vector>

#include "EngineFixture.h"

using namespace eng;
using enginetest::EngineTest;

TEST_F(EngineTest, SizesWithoutViewAndUnderFixedHeight) {
    Director* d = Director::getInstance();
    // No view has been set in this test yet, so these sizes have to come from the director itself.
    EXPECT_EQ(d->getWinSize(), Size(1080, 1920));
    EXPECT_EQ(d->getVisibleSize(), Size(1080, 1920));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));

    struct Case {
        Size frame;
        Size win;
    };
    // The height stays at 1920 and the width follows the shape of the frame: 1080 / 2160 * 1920 =
    // 960, and 1200 / 1920 * 1920 = 1200.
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
        // The width is fitted to the frame, so nothing is cut off: the visible area is the whole
        // window and starts at (0, 0).
        EXPECT_EQ(d->getVisibleSize(), c.win);
        EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
    }
    // Frame pixels (y down) to design points (y up).
    GLView* v = d->getOpenGLView();
    // The last view was 1200 x 1920, so the new size must reach the conversion too. One frame
    // pixel is now two design points: x 270 becomes 540, and y 0, the top edge, becomes 1920.
    v->setFrameSize(Size(540, 960));
    EXPECT_EQ(v->convertFrameToDesign(Vec2(0, 960)), Vec2(0, 0));
    EXPECT_EQ(v->convertFrameToDesign(Vec2(270, 0)), Vec2(540, 1920));
}

TEST_F(EngineTest, SpriteSizeComesFromPictureAndSwapsWithTexture) {
    std::string big = enginetest::writePng("big.png", 130, 90);
    std::string small = enginetest::writePng("small.png", 20, 40);
    Sprite* s = Sprite::create(big);
    ASSERT_NE(s, nullptr);
    // The sprite is never added to a parent, and the pool is cleared further down, so the test has
    // to own it.
    s->retain();
    EXPECT_EQ(s->getContentSize(), Size(130, 90));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    TextureCache* cache = Director::getInstance()->getTextureCache();
    EXPECT_EQ(cache->addImage(big), s->getTexture());  // loaded once
    s->setTexture(small);
    EXPECT_EQ(s->getContentSize(), Size(20, 40));
    // The size now comes from the rectangle and not from the 130 x 90 picture, and the texture
    // changes back to the big one.
    s->setSpriteFrame(SpriteFrame::create(big, Rect(10, 10, 30, 20)));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    EXPECT_EQ(s->getTextureRect(), Rect(10, 10, 30, 20));

    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));

    // Purge keeps what is in use and drops the rest.
    AutoreleasePool::getInstance()->clear();
    // Two textures for two files: the repeated addImage and the empty sprite have added none.
    EXPECT_EQ(cache->getTextureCount(), 2u);
    // Leaves the big picture without a user: the sprite lets go of it here, and the temporary
    // sprite frame went with the pool.
    s->setTexture(small);
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(small), s->getTexture());
    s->release();
}

TEST_F(EngineTest, PurgeDropsUnusedSpriteFramesAndTheTexturesOnlyTheyHeld) {
    std::string sheet = enginetest::writePng("sheet.png", 64, 64);
    std::string other = enginetest::writePng("other.png", 32, 32);
    std::string shown = enginetest::writePng("shown.png", 16, 16);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // Each frame has its own picture, so the textures left after a purge tell which kind of holder
    // kept them: none, an animation or a sprite.
    frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 32, 32)), "unused");
    frames->addSpriteFrame(SpriteFrame::create(other, Rect(0, 0, 16, 16)), "held");
    frames->addSpriteFrame(SpriteFrame::create(shown, Rect(0, 0, 8, 8)), "shown");
    // An animation holds "held"; a sprite shows "shown" (holding its texture only).
    Animation* animation = Animation::create();
    animation->addSpriteFrame(frames->getSpriteFrameByName("held"));
    animation->retain();
    Sprite* sprite = Sprite::createWithSpriteFrameName("shown");
    sprite->retain();
    // The pool's references would count as use and keep frames from being dropped.
    AutoreleasePool::getInstance()->clear();

    TextureCache* cache = Director::getInstance()->getTextureCache();
    // One purge has to drop frames before textures. The other way round, the sheet would still be
    // held by its unused frame and stay until the next purge.
    Director::getInstance()->purgeCachedData();
    // Only "held" is left. The frame "shown" goes as well, because the sprite keeps the texture
    // and not the frame; that is why its picture is still found below.
    EXPECT_EQ(frames->size(), 1u);
    EXPECT_NE(frames->getSpriteFrameByName("held"), nullptr);
    EXPECT_EQ(cache->getTextureForKey(sheet), nullptr) << "its only frame went, so it goes too";
    EXPECT_NE(cache->getTextureForKey(other), nullptr);
    EXPECT_NE(cache->getTextureForKey(shown), nullptr);

    animation->release();
    sprite->release();
    // With both holders released, a single purge must empty both caches.
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(frames->size(), 0u);
    EXPECT_EQ(cache->getTextureCount(), 0u);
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
    // Adds 1 for each line that has the message, so a second report would make the count 2.
    for (const auto& l : logs.lines()) count += l.find("missing picture: no/such/picture.png") != std::string::npos;
    EXPECT_EQ(count, 1);

    // An undecodable file is a stand-in too.
    std::string bad = enginetest::writePng("bad.png", 4, 4);
    // Overwrites the good PNG with text: the file exists and opens, and only the decoding fails.
    FILE* f = fopen(bad.c_str(), "wb");
    fputs("not a picture", f);
    fclose(f);
    Sprite* c = Sprite::create(bad);
    EXPECT_TRUE(c->getTexture()->isPlaceholder());
    EXPECT_TRUE(logs.contains("bad.png"));
}

namespace {

class TrackedScene : public Scene {
public:
    // Name and log are set before init(), which already writes to the log. The scene keeps a bare
    // pointer to the log and writes to it even from its destructor, so the log must outlive the
    // scene.
    static TrackedScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* s = new TrackedScene();
        s->_name = name;
        s->_log = log;
        if (!s->init()) {
            delete s;
            return nullptr;
        }
        s->autorelease();
        return s;
    }
    bool init() override {
        _log->push_back("init " + _name);
        return Scene::init();
    }
    void onEnter() override {
        // The entry is written after the base class has entered, and in onExit before it leaves,
        // so both lines are logged while the scene is running.
        Scene::onEnter();
        _log->push_back("enter " + _name);
    }
    void onExit() override {
        _log->push_back("exit " + _name);
        Scene::onExit();
    }
    ~TrackedScene() override { _log->push_back("dtor " + _name); }

private:
    std::string _name;
    std::vector<std::string>* _log = nullptr;
};

}  // namespace

TEST_F(EngineTest, ReplaceSceneIsDeferredToTheFrameBoundary) {
    Director* d = Director::getInstance();
    std::vector<std::string> log;
    TrackedScene* old = TrackedScene::create("old", &log);
    d->replaceScene(old);
    step(1);
    ASSERT_EQ(d->getRunningScene(), old);
    Node* child = Node::create();
    old->addChild(child);
    // An interval of 0 fires on each frame. The action below has a delay shorter than a frame, so
    // it too shows up in each frame's log.
    child->schedule([&](float) { log.push_back("old timer"); }, "t", 0);
    child->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { log.push_back("old action"); }),
                                                            DelayTime::create(0.001f), nullptr)));
    // Lets the timer and the action get going before the log is cleared, so that the frame checked
    // later is an ordinary one.
    step(1);
    log.clear();

    // The request comes from the old scene's own touch handler.
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        d->replaceScene(TrackedScene::create("new", &log));
        log.push_back(d->getRunningScene() == old ? "still old" : "switched early");
        child->setPositionX(42);  // the old scene is intact
        return true;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, child);
    d->getEventDispatcher()->dispatchTouchBegan(Vec2(1, 1));
    // The new scene has been created, but no exit or enter line may appear while the touch is
    // still being handled.
    EXPECT_EQ(log, (std::vector<std::string>{"init new", "still old"}));
    EXPECT_EQ(d->getRunningScene(), old);

    log.clear();
    step(1);
    // The old scene still gets its timers and actions for this frame; the switch comes after them.
    // It is also destroyed before the new scene enters, so the two never run side by side.
    EXPECT_EQ(log, (std::vector<std::string>{"old timer", "old action", "exit old", "dtor old", "enter new"}));
    EXPECT_NE(d->getRunningScene(), nullptr);
    // The old scene has been deleted: its address may be compared but not followed.
    EXPECT_NE(d->getRunningScene(), static_cast<Scene*>(old));
    log.clear();
    // The touch was claimed by a listener whose node went with the old scene, so its end must
    // reach nobody, and the old timer and action must stay silent too.
    d->getEventDispatcher()->dispatchTouchEnded(Vec2(1, 1));
    step(5);
    EXPECT_TRUE(log.empty());
    d->reset();  // the new scene logs its exit while `log` is alive
    EXPECT_EQ(log, (std::vector<std::string>{"exit new", "dtor new"}));
}

namespace {

// A scene that asks for `then` while it exits.
struct ExitReplacer : Scene {
    // Not retained here: whoever sets it must keep the scene alive until this one exits.
    Scene* then = nullptr;
    void onExit() override {
        Scene::onExit();
        if (then) Director::getInstance()->replaceScene(then);
        // Cleared so that the request is made once, even if the scene should exit again.
        then = nullptr;
    }
};

// Asks for an ExitReplacer (it runs from the next frame) that asks for `then`
// when it exits.
ExitReplacer* replaceWithExitReplacer(Scene* then) {
    auto* scene = new ExitReplacer();
    scene->init();
    scene->autorelease();
    scene->then = then;
    Director::getInstance()->replaceScene(scene);
    return scene;
}

}  // namespace

TEST_F(EngineTest, ReplaceAskedWhileTheOldSceneExitsWaitsForTheNextFrame) {
    Director* d = Director::getInstance();
    Scene* third = Scene::create();
    // The replacer holds only a bare pointer, and frames pass before it is used, so the test keeps
    // the scene alive.
    third->retain();
    replaceWithExitReplacer(third);
    step(1);
    Scene* second = Scene::create();
    second->retain();
    d->replaceScene(second);
    // During this switch the replacer exits and asks for third. The switch under way must still
    // finish with second; third has to wait its turn instead of taking over or getting lost.
    step(1);
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_FALSE(third->isRunning());
    step(1);
    EXPECT_EQ(d->getRunningScene(), third);
    EXPECT_TRUE(third->isRunning());
    EXPECT_FALSE(second->isRunning());
    second->release();
    third->release();
}

TEST_F(EngineTest, ResetDropsAReplaceAskedWhileTheSceneExits) {
    Director* d = Director::getInstance();
    Scene* next = Scene::create();
    next->retain();
    ExitReplacer* first = replaceWithExitReplacer(next);
    step(1);
    ASSERT_EQ(d->getRunningScene(), first);
    // The reset makes the first scene exit, which asks for next in the middle of it. That request
    // must be dropped as well, or a scene would be pending after the reset.
    d->reset();
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getNextScene(), nullptr);
    EXPECT_FALSE(next->isRunning());
    // Only the test's own reference is left, so the dropped request has not kept one.
    EXPECT_EQ(next->getReferenceCount(), 1u);
    next->release();
}

TEST_F(EngineTest, RectOfAMissingPictureShowsTheWholeStandIn) {
    LogCapture logs;
    const Rect asked(2, 3, 10, 12);
    std::string real = enginetest::writePng("rect.png", 32, 32);
    struct Case {
        std::string file;
        Rect shown;
    };
    const Case cases[] = {{"no/such/rect.png", Rect(0, 0, 64, 64)}, {real, asked}};
    for (const Case& c : cases) {
        Sprite* s = Sprite::create(c.file, asked);
        ASSERT_NE(s, nullptr) << c.file;
        EXPECT_EQ(s->getTextureRect(), c.shown) << c.file;
        EXPECT_EQ(s->getContentSize(), c.shown.size) << c.file;
        // A sprite frame has to settle on the same rectangle as a sprite made straight from the
        // file.
        SpriteFrame* f = SpriteFrame::create(c.file, asked);
        EXPECT_EQ(f->getRect(), c.shown) << c.file;
    }
}
