// The tutorial pointer, the rising number over a move and the achievement
// toast on a manual clock.
#include <string>

#include "AnimationManager.h"
#include "ChineseRead.h"
#include "StartupTestSupport.h"
#include "draw/Label.h"

using namespace eng;
using startuptest::StartupTest;

namespace {

AnimationManager* am() { return AnimationManager::shareAnimation(); }

// The cast is unchecked, so the node must be a label.
std::string text(Node* n) { return static_cast<Label*>(n)->getString(); }

}  // namespace

TEST_F(StartupTest, GuidePointerOfEachStep) {
    // Steps outside 1 to 3 add nothing to the scene.
    am()->showGuide(scene, 400, 300, 0);
    am()->showGuide(scene, 400, 300, 4);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    for (int guideStep = 1; guideStep <= 3; ++guideStep) {
        am()->showGuide(scene, 400, 300, guideStep);
        Node* ring = scene->getChildByTag(301);
        Node* hand = scene->getChildByTag(302);
        Node* panel = scene->getChildByTag(303);
        Node* arrow = scene->getChildByTag(304);
        ASSERT_TRUE(ring && hand && panel && arrow) << guideStep;
        Size rs = ring->getContentSize();
        EXPECT_EQ(ring->getPosition(), Vec2(400, 300));
        EXPECT_EQ(ring->getScale(), 4.0f);
        // The offsets use the ring's unscaled size although it is drawn at scale 4: for a ring 100
        // wide the hand sits 25 to the right, not 100.
        EXPECT_EQ(hand->getPosition(), Vec2(400 + rs.width / 4, 300 - rs.height / 4));
        EXPECT_EQ(panel->getPosition(), Vec2(400, 300 + rs.height / 2 + 300));
        EXPECT_EQ(arrow->getPosition(), Vec2(400, 300 + rs.height / 2 + 110));
        EXPECT_EQ(arrow->getRotation(), 90.0f);
        EXPECT_EQ(panel->getChildrenCount(), guideStep == 1 ? 2u : 1u);
        const char* key = guideStep == 1 ? "quvenkayingdao1" : guideStep == 2 ? "dianjishangshengyiceng" : "dianjigongji";
        EXPECT_EQ(text(panel->getChildren().at(0)), ChineseRead::getInstance()->ChineseWord(key));

        // Ring and hand stay hidden for 0.4 s; panel and arrow show at once.
        step(1, 0);
        EXPECT_FALSE(ring->isVisible());
        EXPECT_FALSE(hand->isVisible());
        EXPECT_TRUE(panel->isVisible() && arrow->isVisible());
        // This goes just past the 0.4 s delay; the odd 0.01 s is taken off again in the next step.
        step(1, 0.41f);
        EXPECT_TRUE(ring->isVisible() && hand->isVisible());

        // The hand's stroke: out and back in 1.4 s, then a 1.0 s pause in step 1 only.
        Vec2 start(400 + rs.width / 4, 300 - rs.height / 4);
        // The clock now reads 0.7 s, the far end of the stroke, 30 to the right. The stroke
        // therefore runs from time 0, also while the hand is still hidden.
        step(1, 0.7f - 0.41f);
        EXPECT_NEAR(hand->getPositionX(), start.x + 30, 0.5f);
        step(1, 0.7f);
        EXPECT_NEAR(hand->getPositionX(), start.x, 0.5f);
        // At 1.9 s step 1 is inside its pause, which lasts until 2.4 s, while the other steps are
        // 0.5 s into their second stroke and well away from the start.
        step(1, 0.5f);
        if (guideStep == 1)
            EXPECT_NEAR(hand->getPositionX(), start.x, 0.5f);
        else
            EXPECT_GT(hand->getPositionX(), start.x + 10);
        // The pointer does not remove itself here, so its four nodes go by tag; otherwise the next
        // round could find the old ones.
        for (int tag = 301; tag <= 304; ++tag) scene->removeChildByTag(tag);
    }
}

TEST_F(StartupTest, RisingNumberAndWordByColumnAndKind) {
    struct Case {
        int column;
        bool stacked;
        int kind;
        float dx;
        const char* key;
    };
    // The outer columns shift the labels 165 inwards, so column 0 puts x = 500 at 665 and column 7
    // at 335; columns between them don't shift. A stacked move uses the same word for kinds 1 and
    // 4, while an unstacked one picks it by kind.
    for (Case c : {Case{0, false, 1, 165, "daji"}, Case{7, false, 3, -165, "jingyan"}, Case{3, false, 2, 0, "jingyan"},
                   Case{4, true, 1, 0, "quvenka"}, Case{0, true, 4, 165, "quvenka"}}) {
        am()->operationDataShowAnimation(scene, 500, 600, c.column, c.stacked, 42, c.kind);
        ASSERT_EQ(scene->getChildrenCount(), 2u);
        Node* number = scene->getChildren().at(0);
        Node* word = scene->getChildren().at(1);
        EXPECT_EQ(text(number), "42");
        EXPECT_EQ(text(word), ChineseRead::getInstance()->ChineseWord(c.key)) << c.column;
        EXPECT_EQ(number->getPosition(), Vec2(500 + c.dx, 940));
        EXPECT_EQ(word->getPosition(), Vec2(500 + c.dx, 860));
        step(1, 0);
        step(1, 0.71f);
        EXPECT_EQ(scene->getChildrenCount(), 0u) << "labels remove themselves after 0.7 s";
    }
}

TEST_F(StartupTest, AchievementToastSlidesInWaitsAndGoes) {
    am()->achieveTipAnomation(scene, 5);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    Node* panel = scene->getChildren().at(0);
    Size p = panel->getContentSize();
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    Size v = Director::getInstance()->getVisibleSize();
    float y = o.y + v.height - 300;
    // The toast starts with its centre half a width beyond the right edge, so just out of view.
    EXPECT_EQ(panel->getPosition(), Vec2(o.x + v.width + p.width / 2, y));
    ASSERT_EQ(panel->getChildrenCount(), 3u);
    EXPECT_EQ(text(panel->getChildren().at(0)), ChineseRead::getInstance()->ChineseWord("xinchengjiu"));
    EXPECT_EQ(text(panel->getChildren().at(2)), "+5");

    step(1, 0);
    step(1, 0.5f);
    // At rest the last 100 of the panel still hang over the right edge.
    EXPECT_NEAR(panel->getPositionX(), o.x + v.width - p.width / 2 + 100, 0.5f);
    step(1, 2.0f);
    EXPECT_NEAR(panel->getPositionX(), o.x + v.width - p.width / 2 + 100, 0.5f);
    // The toast removes itself at the end of its way out, so it is held here to keep its position
    // readable.
    panel->retain();
    step(1, 0.3f);
    // It goes before it has left the view, with 180 still inside: a panel 600 wide moves from 200
    // left of the edge to 120 right of it, not to 300.
    EXPECT_NEAR(panel->getPositionX(), o.x + v.width + p.width / 2 - 180, 0.5f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    panel->release();
}
