// The treasure-box reveal: where the picture starts and ends, how far it
// turns and grows on the way, and the end call exactly once at the end.
#include <vector>

#include "../startup/StartupTestSupport.h"
#include "BoxReveal.h"

using namespace eng;

namespace {

class BoxRevealTest : public startuptest::StartupTest {};

}  // namespace

TEST_F(BoxRevealTest, SpinsGrowsAndFliesForOneSecondThenCallsTheEndOnce) {
    struct Case {
        float turn;
        Vec2 start, end;
    };
    const Case cases[] = {
        {-90, Vec2(0, 0), Vec2(540, 960) + kBoxRevealEndOffset},       // a hero of the level result
        {90, Vec2(-65, -325), kBoxRevealEndOffset},                     // a weapon from the battle's cell (3, 0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        Node* parent = Node::create();
        parent->addChild(Node::create());
        scene->addChild(parent);
        std::vector<Node*> ended;
        Sprite* picture = boxReveal("hero/hero1.png", parent, c.start, c.end, c.turn,
                                    [&ended](Node* n) { ended.push_back(n); });
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getParent(), parent);
        EXPECT_EQ(parent->getChildren().back(), picture);  // drawn above the parent's other children
        EXPECT_EQ(picture->getLocalZOrder(), 0);
        EXPECT_EQ(picture->getTag(), Node::INVALID_TAG);
        EXPECT_EQ(picture->getPosition(), c.start);
        EXPECT_FLOAT_EQ(picture->getScale(), 0.2f);

        step();  // the actions take their start state
        EXPECT_EQ(picture->getPosition(), c.start);
        // Each quarter second one turn step and one scale step: 0.5, 0.7, 0.875, 0.875.
        const float scales[] = {0.5f, 0.7f, 0.875f, 0.875f};
        for (int quarter = 1; quarter <= 4; ++quarter) {
            step(15);
            EXPECT_NEAR(picture->getRotation(), c.turn * float(quarter), 1e-3) << quarter;
            EXPECT_NEAR(picture->getScale(), scales[quarter - 1], 1e-4) << quarter;
            if (quarter < 4) {
                EXPECT_TRUE(ended.empty()) << quarter;
                const Vec2 expected = c.start + (c.end - c.start) * (float(quarter) / 4);
                EXPECT_NEAR(picture->getPositionX(), expected.x, 0.5f);
                EXPECT_NEAR(picture->getPositionY(), expected.y, 0.5f);
            }
        }
        EXPECT_EQ(picture->getPosition(), c.end);
        EXPECT_NEAR(picture->getRotation(), 4 * c.turn, 1e-3);  // one full turn
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0], picture);
        EXPECT_EQ(picture->getParent(), parent);  // the end call decides what goes
        step(60);
        EXPECT_EQ(ended.size(), 1u);
        parent->removeFromParent();
    }
}
