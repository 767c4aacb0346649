// Actions: end states, lazy start, zero durations, composites, removal of
// the running node from inside its own actions.
#include <functional>
#include <vector>

#include "EngineFixture.h"

using namespace eng;
using enginetest::EngineTest;

// Each case builds its action with make on a fresh node, and read turns the changed property into
// a float, so one loop can check position, scale, rotation, opacity and colour halfway and at the
// end.
TEST_F(EngineTest, IntervalActionsReachTheirEndStates) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<float(Node*)> read;
        // Expected values follow from the start state: ScaleBy 3 on scale 2 passes 4 and ends at
        // 6, RotateBy -90 on 30 passes -15 and ends at -60. EaseOut with rate 0.5 squares the
        // time, so 0.5 becomes 0.25 and x is 125. Repeat has done two of its four 10-point rounds
        // by then, which gives 120.
        float half, end;
    };
    // Each runs 1 s on a node at position (100, 100), scale 2, rotation 30,
    // opacity 200, colour (0, 100, 200).
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(1, Vec2(300, 0)); }, [](Node* n) { return n->getPositionX(); }, 200, 300},
        {"MoveBy", [] { return MoveBy::create(1, Vec2(0, -50)); }, [](Node* n) { return n->getPositionY(); }, 75, 50},
        {"ScaleTo", [] { return ScaleTo::create(1, 4); }, [](Node* n) { return n->getScaleY(); }, 3, 4},
        {"ScaleBy", [] { return ScaleBy::create(1, 3, 0.5f); }, [](Node* n) { return n->getScaleX(); }, 4, 6},
        {"RotateTo not normalised", [] { return RotateTo::create(1, 450); }, [](Node* n) { return n->getRotation(); }, 240, 450},
        {"RotateBy", [] { return RotateBy::create(1, -90); }, [](Node* n) { return n->getRotation(); }, -15, -60},
        {"FadeOut", [] { return FadeOut::create(1); }, [](Node* n) { return float(n->getOpacity()); }, 100, 0},
        {"FadeIn", [] { return FadeIn::create(1); }, [](Node* n) { return float(n->getOpacity()); }, 228, 255},
        {"FadeTo", [] { return FadeTo::create(1, 100); }, [](Node* n) { return float(n->getOpacity()); }, 150, 100},
        {"TintTo", [] { return TintTo::create(1, 200, 0, 0); }, [](Node* n) { return float(n->getColor().r); }, 100, 200},
        {"BezierBy", [] { return BezierBy::create(1, {Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)}); },
         [](Node* n) { return n->getPositionY(); }, 175, 100},
        {"EaseOut", [] { return EaseOut::create(MoveBy::create(1, Vec2(100, 0)), 0.5f); },
         [](Node* n) { return n->getPositionX(); }, 125, 200},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 4); },
         [](Node* n) { return n->getPositionX(); }, 120, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setPosition(100, 100);
        n->setScale(2);
        n->setRotation(30);
        n->setOpacity(200);
        n->setColor(Color3B(0, 100, 200));
        scene->addChild(n);
        n->runAction(c.make());
        step(31);  // first step at 0 s, then 30 frames: 0.5 s
        // The wide tolerance is for opacity and colour, which are whole numbers: FadeIn is at
        // 227.5 halfway and the table says 228.
        EXPECT_NEAR(c.read(n), c.half, 1.01f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        step(30);
        EXPECT_NEAR(c.read(n), c.end, 0.01f);
        // The action must be gone in the frame that finishes it, not one frame later.
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(EngineTest, ActionTakesStartStateAtFirstStepAndWaitsForEnter) {
    Node* n = Node::create();
    // The node has no parent during the first ten frames, so this reference keeps it alive until
    // the scene owns it.
    n->retain();
    n->setPosition(0, 0);
    // Run before the node is placed or added: nothing happens until it enters.
    n->runAction(BezierTo::create(1, {Vec2(500, 500), Vec2(500, 500), Vec2(500, 500)}));
    // A second position action with no offset runs beside the curve for its first half; it must
    // not pull the node back to its own start.
    n->runAction(MoveBy::create(0.5f, Vec2(0, 0)));
    step(10);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    // Moved while both actions still wait: the curve has to start here and not at (0, 0), where
    // the node was when runAction was called.
    n->setPosition(100, 200);
    scene->addChild(n);
    EXPECT_EQ(n->getPosition(), Vec2(100, 200));  // not inside addChild either
    step(1);
    EXPECT_EQ(n->getPosition(), Vec2(100, 200));  // first step: the start state
    step(30);
    // Halfway along the path from (100, 200): 1/8 + 3/8 + 3/8 of the way... to 500.
    Vec2 p = n->getPosition();
    // With the three points equal, the start has a weight of 1/8 at half time, so x is 450 and y
    // is 462.5. A curve that had started at (0, 0) would be at 437.5 and fail.
    EXPECT_NEAR(p.x, 100 + (500 - 100) * 0.875f, 1.0f);
    EXPECT_NEAR(p.y, 200 + (500 - 200) * 0.875f, 1.0f);
    step(30);
    EXPECT_EQ(n->getPosition(), Vec2(500, 500));
    n->release();
}

TEST_F(EngineTest, ZeroDurationCompletesOnTheNextFrameNotInsideTheCall) {
    Node* n = Node::create();
    scene->addChild(n);
    int called = 0;
    n->runAction(MoveTo::create(0, Vec2(7, 8)));
    // Neither the delay nor the call-back takes time, so the sequence has to get through both in
    // one frame.
    n->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++called; }), nullptr));
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_EQ(called, 0);
    step(1);
    EXPECT_EQ(n->getPosition(), Vec2(7, 8));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // Run from inside an action step: it waits for the next frame's step.
    int inner = 0;
    // The outer call-back runs in the first step and adds the inner one while actions are being
    // stepped; only the second step may raise inner.
    n->runAction(CallFunc::create([&] { n->runAction(CallFunc::create([&] { ++inner; })); }));
    step(1);
    EXPECT_EQ(inner, 0);
    step(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(EngineTest, RemoveSelfInSequenceKeepsNodeAliveForLaterSteps) {
    Node* holder = Node::create();
    scene->addChild(holder);
    Node* n = Node::create();
    holder->addChild(n);
    Node* other = Node::create();
    holder->addChild(other);
    // Empties the pool so that the parents hold the nodes alone. Otherwise the pool could keep n
    // alive after RemoveSelf and hide a node that is freed too early.
    AutoreleasePool::getInstance()->clear();

    std::vector<std::string> log;
    n->runAction(RepeatForever::create(RotateBy::create(1, 90)));  // stopped by the clean-up
    n->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), RemoveSelf::create(),
                                  CallFuncN::create([&](Node* self) {
                                      // Removed, cleaned up, but still alive and usable.
                                      log.push_back(self->getParent() ? "attached" : "detached");
                                      // A count of 0 covers both the endless rotation and this
                                      // very sequence, which is still being stepped when the
                                      // clean-up stops it.
                                      log.push_back(self->getNumberOfRunningActions() == 0 ? "stopped" : "running");
                                      self->setPositionY(5);
                                  }),
                                  CallFunc::create([&] { log.push_back("last"); }), nullptr));
    // The first step is at 0 s, so six steps make 5/60 s, just short of the 0.1 s move. The
    // seventh reaches 0.1 s, and the removal and both call-backs follow in that same frame.
    step(6);
    EXPECT_TRUE(log.empty());
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"detached", "stopped", "last"}));
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getChildren().at(0), other);
    // More frames must not run the stopped sequence again.
    step(3);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EngineTest, CallbackRemovingItsOwnNodeAndSiblings) {
    // A call-back that removes its own node and a sibling with pending actions.
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    AutoreleasePool::getInstance()->clear();
    int bSteps = 0;
    a->runAction(CallFunc::create([&] {
        a->removeFromParent();
        b->removeFromParent();
    }));
    // The delay is shorter than a frame, so left alone this would count on each of the three
    // frames.
    b->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++bSteps; }), DelayTime::create(0.01f), nullptr)));
    step(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // b's action may be stepped before a's call-back removes b or not at all, so 0 and 1 are both
    // right; 2 would mean that it ran on after the removal.
    EXPECT_LE(bSteps, 1);
    // Asks the manager for its total, since a and b may no longer be used here.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, SpawnRepeatForeverAndEasesCompose) {
    Node* n = Node::create();
    scene->addChild(n);
    // The rotation takes half as long as the move: from 0.5 s on it must stay at 90 while the move
    // goes on.
    n->runAction(Spawn::create(MoveBy::create(1, Vec2(100, 0)), RotateBy::create(0.5f, 90), nullptr));
    step(31);
    EXPECT_NEAR(n->getPositionX(), 50, 0.5f);
    EXPECT_NEAR(n->getRotation(), 90, 1e-3f);
    step(30);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3f);

    // Back-in pulls back before going: the first part of the move goes the other way.
    Node* m = Node::create();
    scene->addChild(m);
    m->runAction(EaseBackIn::create(MoveTo::create(1, Vec2(100, 0))));
    step(11);
    EXPECT_LT(m->getPositionX(), 0);
    step(50);
    EXPECT_NEAR(m->getPositionX(), 100, 1e-3f);

    // A forever pulse keeps going across its rounds without drift.
    Node* p = Node::create();
    scene->addChild(p);
    // A round takes 1 s: up to 2 in the first half, back to 1 in the second. Three seconds
    // therefore end at 1, and another half second at 2. One frame changes the scale by 1/30, about
    // 0.033, so the tolerance of 0.05 allows a slip of one frame but not of two.
    p->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 2), ScaleTo::create(0.5f, 1), nullptr)));
    step(1 + 60 * 3);
    EXPECT_NEAR(p->getScale(), 1, 0.05f);
    step(30);
    EXPECT_NEAR(p->getScale(), 2, 0.05f);
    EXPECT_EQ(p->getNumberOfRunningActions(), 1u);
}

TEST_F(EngineTest, FrameAnimationRestoresOrKeepsFrames) {
    // The three sizes differ so that the content size tells which frame is showing.
    std::string f1 = enginetest::writePng("f1.png", 10, 10);
    std::string f2 = enginetest::writePng("f2.png", 20, 20);
    std::string f3 = enginetest::writePng("f3.png", 30, 30);
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "keep");
        Sprite* s = Sprite::create();  // empty: the original frame is "nothing"
        scene->addChild(s);
        Animation* anim = Animation::create();
        for (const auto& f : {f1, f2, f3}) anim->addSpriteFrameWithFile(f);
        anim->setDelayPerUnit(0.1f);
        anim->setRestoreOriginalFrame(restore);
        s->runAction(Animate::create(anim));
        step(1);
        EXPECT_EQ(s->getContentSize(), Size(10, 10));
        // Each picture lasts 0.1 s. The checks fall in the middle of the second and the third,
        // away from the edges where rounding could decide.
        step(9);  // 0.15 s
        EXPECT_EQ(s->getContentSize(), Size(20, 20));
        step(6);  // 0.25 s
        EXPECT_EQ(s->getContentSize(), Size(30, 30));
        // Now at 0.35 s, past the end at 0.3 s.
        step(6);
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
        if (restore) {
            // The sprite began empty, so restoring has to take both texture and size away again.
            EXPECT_EQ(s->getTexture(), nullptr);
            EXPECT_EQ(s->getContentSize(), Size(0, 0));
        } else {
            EXPECT_EQ(s->getContentSize(), Size(30, 30));
        }
    }
}

TEST_F(EngineTest, CleanupStopsActionsAndTimersOfWholeSubtree) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    scene->addChild(root);
    int fired = 0;
    for (Node* n : {root, child, grandchild}) {
        n->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
        n->schedule([&](float) { ++fired; }, "tick", 0.1f);
    }
    step(2);
    // Leaving the scene costs root its owner; this reference bridges the gap until it is added
    // again.
    root->retain();
    root->removeFromParentAndCleanup(false);
    // Without cleanup: paused, resumed when added again.
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 1u);
    scene->addChild(root);
    root->release();
    fired = 0;
    step(12);
    EXPECT_EQ(fired, 6);  // two rounds of 0.1 s, three nodes
    // Kept to show later that the grandchild's endless move did not come back.
    float x = grandchild->getPositionX();
    EXPECT_GT(x, 0);

    child->retain();
    // The clean-up reaches down to the grandchild, while root, above the removed part, keeps its
    // timer.
    child->removeFromParent();  // with cleanup
    fired = 0;
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(grandchild->isScheduled("tick"));
    EXPECT_TRUE(root->isScheduled("tick"));
    scene->addChild(child);  // re-adding does not bring them back
    step(12);
    EXPECT_EQ(fired, 2);  // only the root's
    EXPECT_FLOAT_EQ(grandchild->getPositionX(), x);
    child->release();
}

TEST_F(EngineTest, ActionObjectRunAgainStartsAfresh) {
    Node* n = Node::create();
    scene->addChild(n);
    auto* move = MoveBy::create(0.1f, Vec2(10, 0));
    // The same object is run four times, so the test holds it between the runs.
    move->retain();
    n->runAction(move);
    step(20);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    n->runAction(move);  // finished: runs again from where the node is
    step(20);
    EXPECT_FLOAT_EQ(n->getPositionX(), 20);
    n->runAction(move);
    // Three steps are 2/60 s of a 0.1 s move, a third of it, so x is near 23.3. The next run must
    // add the full 10 from there and end near 33.3, not just make up the missing part.
    step(3);
    n->stopAction(move);  // stopped midway, then run again
    float x = n->getPositionX();
    n->runAction(move);
    step(20);
    EXPECT_NEAR(n->getPositionX(), x + 10, 1e-3f);
    move->release();
}

TEST_F(EngineTest, EaseWithoutAnInnerActionIsNotMade) {
    const std::function<Action*()> makers[] = {
        [] { return EaseOut::create(nullptr, 2); },
        [] { return EaseBackIn::create(nullptr); },
    };
    // Starts from an empty pool, so that the size read below counts only what the two makers leave
    // there.
    AutoreleasePool::getInstance()->clear();
    for (const auto& make : makers) EXPECT_EQ(make(), nullptr);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
}
