// The top bar (level, title, health, turns, best score) and the bottom bar
// (knives and the buttons that leave the battle).
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "AchieveScene.h"
#include "BattleTestSupport.h"
#include "BottomMenu.h"
#include "ChineseRead.h"
#include "HeroList.h"
#include "MainMenu.h"
#include "PurchaseScene.h"
#include "ShareFriends.h"
#include "Tools.h"
#include "TopMenu.h"
#include "draw/Label.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::BattleTest;

namespace {

// The pictures shown on the knife button, by file name.
int countPictures(Node* parent, const std::string& name) {
    int n = 0;
    for (Node* child : parent->getChildren()) {
        // Children of other types, such as labels, fail the cast and are skipped. A sprite without
        // a texture is passed over too, since its name could not be read. Only direct children are
        // counted, not their descendants.
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getTexture() && sprite->getTexture()->getName() == name) ++n;
    }
    return n;
}

// Searches direct children in child order and gives null when none of them is a label.
Label* firstLabel(Node* parent) {
    for (Node* child : parent->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) return label;
    return nullptr;
}

}  // namespace

// A guide flag of 0 puts the bar in its tutorial state. The level 4 and score 77 set here are
// decoys: the bar must show level 0 and score 3 regardless, and creating it writes 3 and 0 turns
// back to the record.
TEST_F(BattleTest, TutorialTopBar) {
    GameRecord* record = GameRecord::shared();
    record->setNewGuideFlag(0);
    record->setSelectLevel(4);
    record->setReadCardsMatrixFlag(1);
    record->setNowLevelScore(77);
    TopMenu* bar = TopMenu::create();
    EXPECT_EQ(bar->levelLabel->getString(), "0");
    EXPECT_EQ(bar->scoreLabel->getString(), "3") << "a resumed tutorial keeps the fixed 3";
    EXPECT_EQ(bar->turnLabel, nullptr);
    EXPECT_EQ(bar->getT_level_require_turn(), "0");
    EXPECT_EQ(record->getNowLevelScore(), 3);
    EXPECT_EQ(record->getNowLevelTurn(), 0);
    // The title has no field of its own on the bar, so every child label is compared. The |= keeps
    // an earlier match when later labels differ.
    bool titled = false;
    for (Node* child : bar->getChildren())
        if (auto* label = dynamic_cast<Label*>(child))
            titled |= label->getString() == ChineseRead::getInstance()->ChineseWord("maoxiankaishi");
    EXPECT_TRUE(titled);
    bar->refresh();
    EXPECT_EQ(bar->levelLabel->getString(), "0") << "refresh leaves the tutorial's level at 0";
}

// Flag 0 starts a level afresh: level 2 shows 35 and 21 and stores both in the record, replacing
// the zeros. Flag 1 resumes: the stored 12 and 0 are shown with a leading space and stay stored.
// Level 53 has no turn panel, and resuming it with 5 stored turns resets them to 0.
TEST_F(BattleTest, TopBarOfALevelNewAndResumed) {
    GameRecord* record = GameRecord::shared();
    struct Case {
        int level, flag, score, turn;
        const char* scoreText;
        const char* turnText;  // null: no turn panel
        int recordScore, recordTurn;
    };
    for (Case c : {Case{2, 0, 0, 0, "35", "21", 35, 21}, Case{2, 1, 12, 0, " 12", " 0", 12, 0},
                   Case{9, 1, 60, 7, " 60", " 7", 60, 7}, Case{53, 0, 0, 0, "9999999", nullptr, 9999999, 0},
                   Case{53, 1, 123, 5, " 123", nullptr, 123, 0}}) {
        // Level and flag share one number in a failure message: level 9 resumed reads 91, level 53
        // new reads 530.
        SCOPED_TRACE(c.level * 10 + c.flag);
        playLevel(c.level);
        record->setReadCardsMatrixFlag(c.flag);
        // The record must be filled before the bar is created, because the labels are checked
        // straight after create() with no refresh in between.
        record->setNowLevelScore(c.score);
        record->setNowLevelTurn(c.turn);
        record->setHighestScore(4321);
        TopMenu* bar = TopMenu::create();
        EXPECT_EQ(bar->levelLabel->getString(), std::to_string(c.level));
        EXPECT_EQ(bar->scoreLabel->getString(), c.scoreText);
        EXPECT_EQ(bar->highScoreLabel->getString(), " 4321");
        if (c.turnText) {
            ASSERT_NE(bar->turnLabel, nullptr);
            EXPECT_EQ(bar->turnLabel->getString(), c.turnText);
        } else {
            EXPECT_EQ(bar->turnLabel, nullptr);
        }
        EXPECT_EQ(record->getNowLevelScore(), c.recordScore);
        EXPECT_EQ(record->getNowLevelTurn(), c.recordTurn);
        bool titled = false;
        // Levels count from 1 but the table from 0, so level 2 reads row 1; column 1 holds the
        // title, converted by a2u before the comparison.
        for (Node* child : bar->getChildren())
            if (auto* label = dynamic_cast<Label*>(child))
                titled |= label->getString() == Tools::a2u(record->allLevels[c.level - 1][1].c_str());
        EXPECT_TRUE(titled);
    }
}

// Score and turns reach the labels through the bar's own strings, while the best score is read
// from the record at refresh.
TEST_F(BattleTest, TopBarRefreshShowsTurnsOnlyAboveZero) {
    playLevel(2);
    TopMenu* bar = TopMenu::create();
    GameRecord::shared()->setHighestScore(99);
    bar->setT_level_require_score("17");
    bar->setT_level_require_turn("4");
    bar->refresh();
    // After a refresh the number stands without the leading space it has on a newly created bar.
    EXPECT_EQ(bar->highScoreLabel->getString(), "99");
    EXPECT_EQ(bar->scoreLabel->getString(), "17");
    EXPECT_EQ(bar->turnLabel->getString(), "4");
    bar->setT_level_require_turn("0");
    bar->refresh();
    EXPECT_EQ(bar->turnLabel->getString(), "4") << "refresh does not show 0 turns";
    // Unlike refresh(), lastRefresh() writes a turn count of 0, so the label finally leaves the
    // stale 4.
    bar->lastRefresh();
    EXPECT_EQ(bar->turnLabel->getString(), "0");
}

TEST_F(BattleTest, BottomBarShowsTheKnives) {
    GameRecord* record = GameRecord::shared();
    struct Case {
        int free, bought;
    };
    // Knives beyond the fifth lie right of the fifth slot, as far as the
    // screen reaches: an edited save's count draws only those on the screen.
    for (Case c : {Case{3, 12}, Case{0, 0}, Case{7, 1}, Case{INT_MAX, 2}}) {
        SCOPED_TRACE(c.free);
        record->setFixedLightning(c.free);
        record->setOtherLightning(c.bought);
        BottomMenu* bar = BottomMenu::create();
        ASSERT_EQ(bar->getChildrenCount(), 1u);
        Node* knifeButton = bar->knifeMenu->getChildren().at(0);
        EXPECT_EQ(knifeButton->getTag(), BottomMenu::KNIFE_SHOP);
        // The five shadows mark the slots and are drawn whatever the count, even for 0 knives.
        EXPECT_EQ(countPictures(knifeButton, "dart_shadow.png"), 5);
        EXPECT_EQ(firstLabel(knifeButton)->getString(), "+ " + std::to_string(c.bought));
        EXPECT_EQ(record->getFixedLightning(), c.free) << "the count itself is unchanged";
        // The knives' left edges on the screen, in the order drawn.
        float fifthSlot = 0;
        std::vector<float> knives;
        for (Node* child : knifeButton->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (!sprite) continue;
            float left = sprite->convertToWorldSpace(Vec2(0, 0)).x;
            // Each shadow overwrites the last, so after the loop this holds the left edge of the
            // last one drawn, the fifth.
            if (sprite->getTexture()->getName() == "dart_shadow.png") fifthSlot = left;
            if (sprite->getTexture()->getName() == "dart.png") knives.push_back(left);
        }
        if (c.free <= 7) {
            EXPECT_EQ(int(knives.size()), c.free);
            if (c.free == 7) {
                // With 7 knives the sixth and seventh lie beyond the fifth slot. The strict
                // comparison keeps out a knife sitting exactly on the slot's edge.
                EXPECT_EQ(std::count_if(knives.begin(), knives.end(), [&](float x) { return x > fifthSlot; }), 2);
            }
        } else {
            // Every place on the screen holds a knife, and the next one lies off it.
            ASSERT_GE(knives.size(), 2u);
            // INT_MAX knives must not become INT_MAX sprites; the two checks below then pin the
            // last one drawn to the screen's right edge at 1080.
            EXPECT_LT(knives.size(), 100u);
            const float spacing = knives[1] - knives[0];
            EXPECT_LT(knives.back(), 1080);
            EXPECT_GE(knives.back() + spacing, 1080);
        }
        // A rebuild leaves one bar.
        record->setFixedLightning(1);
        // Building again on the same bar must replace the old knives rather than add to them:
        // after 7, exactly 1 is left. The button is looked up anew through knifeMenu instead of
        // reusing the earlier pointer.
        bar->initUI();
        EXPECT_EQ(bar->getChildrenCount(), 1u);
        EXPECT_EQ(countPictures(bar->knifeMenu->getChildren().at(0), "dart.png"), 1);
    }
}

TEST_F(BattleTest, BottomBarButtonsOpenTheirScreens) {
    BottomMenu* bar = BottomMenu::create();
    scene->addChild(bar);
    ASSERT_EQ(bar->buttonMenu->getChildrenCount(), 4u);
    struct Case {
        int tag;
        bool (*isScreen)(Node*);
    };
    // The lambdas capture nothing, so they convert to the plain function pointers the struct
    // holds.
    const Case cases[] = {
        {BottomMenu::KNIFE_SHOP, [](Node* n) { return dynamic_cast<PurchaseScene*>(n) != nullptr; }},
        {BottomMenu::HERO_LIST, [](Node* n) { return dynamic_cast<HeroList*>(n) != nullptr; }},
        {BottomMenu::ACHIEVEMENTS, [](Node* n) { return dynamic_cast<AchieveScene*>(n) != nullptr; }},
        {BottomMenu::SHARE, [](Node* n) { return dynamic_cast<ShareFriends*>(n) != nullptr; }},
        {BottomMenu::MAIN_MENU, [](Node* n) { return dynamic_cast<MainMenu*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Set again on each pass so that a change can be pinned to the button just pressed: the
        // hero list button must turn 0.25 into 1, and the others must leave it alone.
        GameRecord::shared()->setHeroListOffset(0.25f);
        // Clearing the recorded calls makes the count of 1 below stand for this press alone.
        audio->calls.clear();
        // The knife shop button sits in a menu of its own; the other four share buttonMenu.
        Node* button = c.tag == BottomMenu::KNIFE_SHOP ? bar->knifeMenu->getChildByTag(c.tag)
                                                        : bar->buttonMenu->getChildByTag(c.tag);
        ASSERT_NE(button, nullptr);
        static_cast<MenuItem*>(button)->activate();
        EXPECT_EQ(played("menu_tap.wav"), 1u);
        // The press only has to hand the director its next scene, whose single child is the screen
        // to identify.
        Scene* next = Director::getInstance()->getNextScene();
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->getChildrenCount(), 1u);
        EXPECT_TRUE(c.isScreen(next->getChildren().at(0)));
        EXPECT_EQ(GameRecord::shared()->getHeroListOffset(), c.tag == BottomMenu::HERO_LIST ? 1.0f : 0.25f);
    }
    // The buttons' right edges stand a button and a quarter apart.
    auto& items = bar->buttonMenu->getChildren();
    float w = items.at(0)->getContentSize().width;
    // Starts at 1 because each button is measured against its left neighbour. The first button's
    // width serves for all: a width of 100 would put them 125 apart.
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(items.at(i)->getPositionX() - items.at(i - 1)->getPositionX(), w + w / 4, 0.01f);
}
