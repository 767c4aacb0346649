// The daily reward and the ranking unlock screen: what they show, what OK
// writes and plays, and where it leads.
#include <string>
#include <vector>

#include "DailyReward.h"
#include "MainScene.h"
#include "OnlineTestSupport.h"
#include "RankingScene.h"
#include "UnlockRanking.h"

using namespace eng;

namespace {

// Both screens have their OK button where the ranking has its close button, so one tap position
// serves all three.
class RewardTest : public onlinetest::OnlineTest {
protected:
    // The effect files played since the last call, without their directories.
    std::vector<std::string> effects() { return pressSounds(); }
    // Presses the OK button at the bottom centre.
    static void pressOk() { tap(Vec2(540, 85)); }

};

// What OK plays on either screen, in this order; the tests compare the whole list, so an extra or
// a swapped sound fails.
const std::vector<std::string> kOkSounds = {"menu_cansel.wav", "thunder_charge.wav"};

}  // namespace

TEST_F(RewardTest, DailyRewardSetsTheFreePoolToFiveAndKeepsTheBoughtOne) {
    // Below, empty and above five: OK sets the pool rather than adding to it, so 3 becomes 5 and
    // not 8, and 9 goes down to 5.
    for (int before : {3, 0, 9}) {
        SCOPED_TRACE(before);
        DBManager::shareManager()->updateFixedLightningNum(before);
        DBManager::shareManager()->updateOtherLightningNum(17);
        // Forgets the sounds played before the screen opened, so the next check sees only the one
        // it plays on showing.
        effects();
        show(DailyReward::createScene());
        ASSERT_NE(runningLayer<DailyReward>(), nullptr);
        EXPECT_EQ(effects(), std::vector<std::string>{"thunder_charge.wav"});
        EXPECT_EQ(GameRecord::shared()->getFixedLightning(), before);  // nothing until OK

        pressOk();
        EXPECT_EQ(effects(), kOkSounds);
        // The value is checked in the running game's record and in the database, since OK has to
        // update both.
        EXPECT_EQ(GameRecord::shared()->getFixedLightning(), 5);
        EXPECT_EQ(dbValue("select fixed_lightning from lightning"), "5");
        EXPECT_EQ(GameRecord::shared()->getOtherLightning(), 17);
        EXPECT_EQ(dbValue("select other_lightning from lightning"), "17");
        step();
        EXPECT_NE(runningLayer<MainScene>(), nullptr);
    }

    GameRecord::shared()->setSoundSwitch(0);
    show(DailyReward::createScene());
    pressOk();
    EXPECT_TRUE(effects().empty());
    // The pool was already 5 after the last round, and one more OK leaves it there. The sound
    // switch silences the effects only.
    EXPECT_EQ(GameRecord::shared()->getFixedLightning(), 5);
}

TEST_F(RewardTest, DailyRewardShowsItsTextsFiveKnivesAndTheHero) {
    show(DailyReward::createScene());
    auto* layer = runningLayer<DailyReward>();
    ASSERT_NE(layer, nullptr);
    // The inner panel: the one child of the panel under the title bar.
    Node* panel = nullptr;
    // The panel has no name to look for, so it is recognised by its size.
    for (Node* child : layer->getChildren())
        if (child->getContentSize() == Size(1060, 1380)) panel = child;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition().x, 540);
    ASSERT_EQ(panel->getChildrenCount(), 1u);
    Node* inner = panel->getChildren().at(0);
    EXPECT_EQ(inner->getContentSize(), Size(1040, 1360));
    std::vector<Vec2> knives;
    std::vector<std::string> texts;
    std::vector<Sprite*> heroes;
    for (Node* child : inner->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            texts.push_back(label->getString());
            EXPECT_EQ(label->getSystemFontSize(), 70);
            EXPECT_EQ(label->getColor(), Color3B(146, 52, 0));
        } else if (auto* s = dynamic_cast<Sprite*>(child)) {
            if (s->getTexture()->getName() == "dart.png") knives.push_back(s->getPosition());
            if (s->getTexture()->getName() == "hero/hero11.png") heroes.push_back(s);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"欢迎来玩！", "你的飞刀完全恢复强力了！"}));
    // Five knives 100 apart, with the middle one at 520, half of the inner panel's width of 1040.
    // The order is that of the children, left to right.
    EXPECT_EQ(knives, (std::vector<Vec2>{{320, 430}, {420, 430}, {520, 430}, {620, 430}, {720, 430}}));
    ASSERT_EQ(heroes.size(), 1u) << "the hero's picture, once";
    // The picture sits in the upper right corner, 50 from both edges, and its position is its
    // centre. A picture 200 wide would have its centre at 1040 - 100 - 50 = 890.
    EXPECT_EQ(heroes[0]->getPosition(), Vec2(1040 - heroes[0]->getContentSize().width / 2 - 50,
                                             1360 - heroes[0]->getContentSize().height / 2 - 50));
}

TEST_F(RewardTest, UnlockScreenOpensTheRankingThatClosesToTheBattle) {
    GameRecord::shared()->setRankingFlag(2);  // as the level result left it
    show(UnlockRanking::createScene());
    auto* layer = runningLayer<UnlockRanking>();
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> texts;
    // A std::function rather than auto, because the lambda calls itself by name. It gathers the
    // labels parent first, so the expected texts are in tree order.
    std::function<void(Node*)> collect = [&](Node* n) {
        if (auto* label = dynamic_cast<Label*>(n)) texts.push_back(label->getString());
        for (Node* c : n->getChildren()) collect(c);
    };
    collect(layer);
    EXPECT_EQ(texts, (std::vector<std::string>{"恭喜你，解锁排行榜！", "可以和全世界的玩家比试啦！"}));
    effects();

    pressOk();
    EXPECT_EQ(effects(), kOkSounds);
    // OK turns the 2 into 1 before the ranking opens. With 2 left in place, closing the ranking
    // would lead to the level result instead of the battle.
    EXPECT_EQ(GameRecord::shared()->getRankingFlag(), 1);
    step();
    auto* ranking = runningLayer<RankingScene>();
    ASSERT_NE(ranking, nullptr);
    // The spinner swallows touches until the reply is handled, so a tap on the close button before
    // that would be lost.
    ASSERT_TRUE(pumpUntil([ranking] { return ranking->getLockLayer() == nullptr; }));
    tap(Vec2(540, 85));  // its close button
    step();
    EXPECT_NE(runningLayer<MainScene>(), nullptr);

    GameRecord::shared()->setSoundSwitch(0);
    // Clears the sounds of the ranking visit, so that the list after the muted OK has to be empty.
    effects();
    show(UnlockRanking::createScene());
    pressOk();
    EXPECT_TRUE(effects().empty());
}
