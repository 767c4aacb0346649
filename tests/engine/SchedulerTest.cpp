// Timers and per-frame updates.
#include <vector>

#include "EngineFixture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// Counts calls on a node while frames of chosen length are stepped, to pin down when timers,
// updates and queued work fire. Ticker tallies its call-backs and keeps the dt of its updates;
// other tests use a plain node with a lambda. A test arms a timer, puts the node in the scene
// before or after that, steps frames and compares the tallies. Calls depend on the node running,
// on the director not being stopped and on the node still being in the scene.
class Ticker : public Node {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void tick(float) { ++ticks; }
    // Disarms tick as well, so a single one-shot call ends the repeating timer; a later test
    // relies on this to see the tick count freeze.
    void once(float) {
        ++onces;
        unschedule(&Ticker::once);  // harmless from inside its own call-back
        unschedule(&Ticker::tick);
    }
    void update(float dt) override { updates.push_back(dt); }
    int ticks = 0, onces = 0;
    std::vector<float> updates;
};

}  // namespace

TEST_F(EngineTest, RepeatCountDelayAndRearming) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;  // at 0.1 s each
        int expected;
    };
    // Twenty frames make 2.0 s. With a delay of 1.0 and an interval of 0.2 the calls fall at 1.0,
    // 1.2, 1.4, 1.6, 1.8 and 2.0, which is six; nine frames end at 0.9 s, before the first.
    const Case cases[] = {
        {0.2f, 0, 0, 20, 1},               // repeat 0: one call
        {0.2f, 2, 0, 20, 3},               // repeat N: N + 1 calls
        {0.2f, REPEAT_FOREVER, 0, 20, 10},
        {0.2f, REPEAT_FOREVER, 1.0f, 20, 6},  // first after 1.0 s, then every 0.2
        {0.2f, REPEAT_FOREVER, 1.0f, 9, 0},
        {0, 0, 0.5f, 20, 1},               // scheduleOnce
        {0, REPEAT_FOREVER, 0, 7, 7},      // every frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.repeat << " " << c.delay);
        Ticker* t = Ticker::create();
        scene->addChild(t);
        t->schedule(&Ticker::tick, c.interval, c.repeat, c.delay);
        // If this replaced the first timer, 2 s at 0.01 s would bring some 200 calls and break the
        // expected counts.
        t->schedule(&Ticker::tick, 0.01f, REPEAT_FOREVER, 0);  // armed already: no change
        step(c.frames, 0.1f);
        EXPECT_EQ(t->ticks, c.expected);
        t->removeFromParent();
    }
}

TEST_F(EngineTest, ShortTimerCatchesUpWhateverTheFrameRate) {
    // 18 units every 0.02 s for one second: 900 units at any frame rate.
    for (float fps : {30.f, 60.f, 144.f, 20.f}) {
        SCOPED_TRACE(fps);
        Node* n = Node::create();
        scene->addChild(n);
        // At 20 fps a frame lasts 0.05 s, two and a half intervals, so several calls must share a
        // frame for the distance to come out right.
        n->schedule([n](float) { n->setPositionX(n->getPositionX() + 18); }, "move", 0.02f);
        step(int(fps), 1.0f / fps);
        // The tolerance admits one call of 18 units more or less, for an interval that falls on
        // the edge of the second.
        EXPECT_NEAR(n->getPositionX(), 900, 18.5f);
        n->removeFromParent();
    }
}

TEST_F(EngineTest, TimersRunOnlyWhileNodeRunsAndUnscheduleIsHarmless) {
    Ticker* t = Ticker::create();
    // The test's own reference keeps the node alive while no scene holds it; the release at the
    // end pairs with it.
    t->retain();
    t->schedule(&Ticker::tick, 0.1f);
    t->scheduleUpdate();
    step(5, 0.1f);
    EXPECT_EQ(t->ticks, 0);  // not running yet: waits
    EXPECT_TRUE(t->updates.empty());
    scene->addChild(t);
    step(5, 0.1f);
    EXPECT_EQ(t->ticks, 5);
    EXPECT_EQ(t->updates.size(), 5u);

    t->unschedule(&Ticker::once);  // never armed: harmless
    t->unschedule("nothing");
    t->scheduleOnce(&Ticker::once, 0.25f);
    EXPECT_TRUE(t->isScheduled(&Ticker::once));
    // Frames end at 0.1, 0.2 and 0.3 s, so the delay of 0.25 is passed in the third.
    step(3, 0.1f);
    EXPECT_EQ(t->onces, 1);
    EXPECT_FALSE(t->isScheduled(&Ticker::once));
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
    int ticks = t->ticks;
    step(5, 0.1f);
    EXPECT_EQ(t->ticks, ticks);

    t->pause();
    step(2);
    // The baseline is taken two frames into the pause, and two more frames must leave it
    // unchanged.
    std::size_t updates = t->updates.size();
    step(2);
    EXPECT_EQ(t->updates.size(), updates);
    t->resume();
    step(1);
    EXPECT_EQ(t->updates.size(), updates + 1);
    t->release();
}

TEST_F(EngineTest, TimerArmedInsideAFrameCountsFromTheNextFrame) {
    // Armed in the input phase of a frame: that frame's dt does not count.
    Node* n = Node::create();
    scene->addChild(n);
    int fired = 0;
    Director::getInstance()->setInputHook([&] {
        // The first test stops the hook from arming again in each frame, and the count stops it
        // from arming once more after the timer has fired.
        if (!n->isScheduled("once") && fired == 0) n->scheduleOnce([&](float) { ++fired; }, 0.5f, "once");
    });
    step(1, 0.3f);
    EXPECT_EQ(fired, 0);
    // Had the arming frame counted, 0.3 + 0.3 would pass 0.5 here, one frame too early.
    step(1, 0.3f);  // 0.3 counted
    EXPECT_EQ(fired, 0);
    step(1, 0.3f);  // 0.6
    EXPECT_EQ(fired, 1);
    // The hook refers to locals of this test, so it must be gone before they are.
    Director::getInstance()->setInputHook(nullptr);
}

TEST_F(EngineTest, MainThreadQueueRunsInFrameEvenWhenStopped) {
    std::vector<int> order;
    MainThreadQueue::getInstance()->post([&] { order.push_back(1); });
    Director* d = Director::getInstance();
    d->stopAnimation();
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([&](float) { order.push_back(99); }, "t", 0);
    n->runAction(MoveBy::create(1, Vec2(100, 0)));
    unsigned long long frames = d->getTotalFrames();
    step(3);
    EXPECT_EQ(order, std::vector<int>{1});  // the queue ran; no timer, no action
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(d->getTotalFrames(), frames);
    d->startAnimation();
    step(1);
    EXPECT_EQ(order, (std::vector<int>{1, 99}));
    EXPECT_EQ(d->getTotalFrames(), frames + 1);
}

// An end asked for by a frame's input (a key that saves and quits) leaves
// the rest of that frame to the queue and the pool: no timer, action or
// scene switch runs after it, in that frame or later ones.
TEST_F(EngineTest, EndAskedByTheInputStopsTheGameInThatFrame) {
    std::vector<int> order;
    Director* d = Director::getInstance();
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([&](float) { order.push_back(99); }, "t", 0);
    n->runAction(MoveBy::create(1, Vec2(100, 0)));
    step(1);
    ASSERT_EQ(order, std::vector<int>{99});
    const float x = n->getPositionX();
    d->setInputHook([&] {
        d->end();
        d->replaceScene(Scene::create());
        MainThreadQueue::getInstance()->post([&] { order.push_back(1); });
    });
    step(1);
    d->setInputHook(nullptr);
    step(1);
    EXPECT_TRUE(d->isEndRequested());
    EXPECT_EQ(order, (std::vector<int>{99, 1})) << "the queue ran; the timer did not";
    EXPECT_EQ(n->getPositionX(), x);
    EXPECT_EQ(d->getRunningScene(), scene);
}

TEST_F(EngineTest, TimerRemovingItsOwnNode) {
    Node* n = Node::create();
    scene->addChild(n);
    AutoreleasePool::getInstance()->clear();  // the scene holds the only reference
    int fired = 0, other = 0;
    n->schedule(
        [&](float) {
            ++fired;
            n->removeFromParent();  // destroyed once this call-back returns
        },
        "self", 0.01f);
    // Due after 0.5 s, so the ten later frames, 1 s in all, would show it if it outlived the node.
    n->schedule([&](float) { ++other; }, "other", 0.01f, REPEAT_FOREVER, 0.5f);
    step(1, 0.1f);  // ten intervals due: the first call stops the catch-up
    EXPECT_EQ(fired, 1);
    step(10, 0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Neither timer was unscheduled by key; both went with the node.
    EXPECT_EQ(Director::getInstance()->getScheduler()->getTimerCount(), 0u);
}
