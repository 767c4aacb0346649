// Touch-blocking overlays: what each claims and swallows, what reaches the
// nodes above them, how the lightning overlay closes, the turning lock.
#include <functional>
#include <string>

#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "NoTouchTurnLayer.h"
#include "StartupTestSupport.h"
#include "UILockLayer.h"

using namespace eng;
using startuptest::StartupTest;

namespace {

// A node with a listener that claims touches inside `area` (or everywhere)
// and counts what it sees.
struct Probe {
    Node* node = nullptr;
    int began = 0, ended = 0;

    Probe(Node* parent, int z, const Rect& area = Rect(-1e6f, -1e6f, 2e6f, 2e6f)) {
        node = Node::create();
        parent->addChild(node, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this, area](Touch* t, Event*) {
            if (!area.containsPoint(t->getLocation())) return false;
            ++began;
            return true;
        };
        l->onTouchEnded = [this](Touch*, Event*) { ++ended; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    }
};

struct Kind {
    const char* name;
    std::function<Layer*()> create;
};

const Kind kBlockers[] = {
    {"NoTouchLayer", [] { return static_cast<Layer*>(NoTouchLayer::create()); }},
    {"NoTouchTurnLayer", [] { return static_cast<Layer*>(NoTouchTurnLayer::create()); }},
    {"UILockLayer", [] { return static_cast<Layer*>(UILockLayer::create()); }},
    {"NoTouchLightningLayer", [] { return static_cast<Layer*>(NoTouchLightningLayer::create()); }},
};

}  // namespace

TEST_F(StartupTest, OverlaysSwallowEverythingBelowAndLetTheNodesAboveWork) {
    for (const Kind& k : kBlockers) {
        SCOPED_TRACE(k.name);
        Probe below(scene, 0);
        Layer* overlay = k.create();
        ASSERT_NE(overlay, nullptr);
        scene->addChild(overlay, 0);
        // Above: a later sibling at the same z, and a lower-z sibling's child
        // drawn above by a higher z.
        Probe sameZLater(scene, 0, Rect(0, 0, 100, 100));
        Probe higherZ(scene, 5, Rect(200, 0, 100, 100));
        step();

        tap(Vec2(50, 50));
        tap(Vec2(250, 50));
        EXPECT_EQ(sameZLater.began, 1);
        EXPECT_EQ(sameZLater.ended, 1);
        EXPECT_EQ(higherZ.began, 1);
        // Off every button the overlay takes it, even outside the screen (no
        // hit test). The lightning overlay closes on the first such touch.
        tap(Vec2(-50, -50));
        EXPECT_EQ(below.began, 0);
        if (overlay->getParent()) {
            tap(Vec2(600, 1500));
            EXPECT_EQ(below.began, 0);
        }

        // Gone, the overlay blocks nothing.
        if (overlay->getParent()) overlay->removeFromParent();
        step();
        tap(Vec2(600, 1500));
        EXPECT_EQ(below.began, 1);
        scene->removeAllChildren();
        step();
    }
}

TEST_F(StartupTest, TwoBlockersAreRemovedEachOnItsOwn) {
    Probe below(scene, 0);
    auto* moves = NoTouchLayer::create();
    auto* turns = NoTouchTurnLayer::create();
    scene->addChild(moves, 10);
    scene->addChild(turns, 10);
    step();
    moves->removeFromParent();
    tap(Vec2(10, 10));
    EXPECT_EQ(below.began, 0);
    turns->removeFromParent();
    tap(Vec2(10, 10));
    EXPECT_EQ(below.began, 1);
}

TEST_F(StartupTest, LightningOverlayClosesTheFirstTagSevenChildAndItselfOnTouchEnd) {
    struct Case {
        const char* name;
        int tagSeven;  // children tagged 7 beside the overlay
    };
    for (Case c : {Case{"none", 0}, Case{"one", 1}, Case{"two", 2}}) {
        SCOPED_TRACE(c.name);
        Node* gameLayer = Node::create();
        scene->addChild(gameLayer);
        Node* first = nullptr;
        for (int i = 0; i < c.tagSeven; ++i) {
            Node* n = Node::create();
            gameLayer->addChild(n, 20, 7);
            if (!first) first = n;
        }
        Node* other = Node::create();
        gameLayer->addChild(other, 0, 8);
        auto* overlay = NoTouchLightningLayer::create();
        gameLayer->addChild(overlay, 10);
        step();

        input()->dispatchTouchBegan(Vec2(500, 500));
        input()->dispatchTouchMoved(Vec2(520, 520));
        EXPECT_EQ(overlay->getParent(), gameLayer);  // nothing until the end
        input()->dispatchTouchEnded(Vec2(520, 520));

        // Only the first tagged child and the overlay are gone.
        EXPECT_EQ(gameLayer->getChildrenCount(), std::size_t(1 + (c.tagSeven > 1 ? 1 : 0)));
        EXPECT_EQ(other->getParent(), gameLayer);
        if (c.tagSeven > 1) {
            EXPECT_NE(gameLayer->getChildByTag(7), first);
            EXPECT_NE(gameLayer->getChildByTag(7), nullptr);
        }
        step();
        scene->removeAllChildren();
        step();
    }
}

TEST_F(StartupTest, CancelledTouchLeavesTheLightningOverlayInPlace) {
    Node* offer = Node::create();
    scene->addChild(offer, 5, 7);
    auto* overlay = NoTouchLightningLayer::create();
    scene->addChild(overlay, 4);
    offer->retain();  // kept to look at after they are removed
    overlay->retain();
    step();
    input()->dispatchTouchBegan(Vec2(10, 10));
    input()->dispatchTouchCancelled(Vec2(10, 10));
    step();
    EXPECT_EQ(overlay->getParent(), scene);
    EXPECT_EQ(offer->getParent(), scene);
    // A button on the offer (above the overlay) does not close it either.
    Probe button(offer, 0, Rect(0, 0, 50, 50));
    tap(Vec2(20, 20));
    EXPECT_EQ(button.began, 1);
    EXPECT_EQ(overlay->getParent(), scene);
    tap(Vec2(500, 500));
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(offer->getParent(), nullptr);
    offer->release();
    overlay->release();
}

TEST_F(StartupTest, LockSpinnerSitsMidScreenAndTurnsOncePerSecond) {
    auto* lock = UILockLayer::create();
    scene->addChild(lock);
    ASSERT_EQ(lock->getChildrenCount(), 1u);
    Node* spinner = lock->getChildren().at(0);
    Size vs = Director::getInstance()->getVisibleSize();
    Vec2 vo = Director::getInstance()->getVisibleOrigin();
    EXPECT_EQ(spinner->getPosition(), Vec2(vo.x + vs.width / 2, vo.y + vs.height / 2));
    EXPECT_EQ(spinner->getScale(), 2.0f);
    step(1, 0);  // first action step at time 0
    step(15, 0.05f);
    EXPECT_NEAR(spinner->getRotation(), 270.0f, 0.5f);
    step(15, 0.05f);
    EXPECT_NEAR(std::fmod(spinner->getRotation(), 360.0f), 180.0f, 0.5f);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
}
