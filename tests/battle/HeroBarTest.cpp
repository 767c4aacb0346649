// The hero bar: the attack text, the cool-down ring and moves-left label,
// the experience bar and grade, a rebuild, the pop-up's items by state and
// its actions, and the knives a skill costs, free pool first.
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "BattleTestSupport.h"
#include "BottomMenu.h"
#include "ChineseRead.h"
#include "GbkText.h"
#include "HeroDetail.h"
#include "HeroList.h"
#include "NoTouchLightningLayer.h"
#include "PurchaseScene.h"
#include "Tools.h"
#include "draw/Label.h"
#include "draw/ProgressTimer.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::BattleTest;
using battletest::childrenOf;

namespace {

// A hero row with the columns the bar reads.
std::vector<std::string> heroRow(const std::string& grade, const std::string& attack, const std::string& equipment,
                                 const std::string& gradeAttack, const std::string& cooling = "0") {
    // As wide as a full hero row; columns not set here stay empty text.
    std::vector<std::string> row(18);
    row[6] = grade, row[7] = attack, row[8] = equipment, row[10] = cooling, row[14] = gradeAttack;
    return row;
}

std::string pictureOf(const Node* node) {
    // Null, a node of another type and a sprite without texture all give an empty name.
    auto* sprite = dynamic_cast<const Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

// The picture a menu item shows.
std::string itemPicture(Node* item) { return pictureOf(static_cast<MenuItemSprite*>(item)->getNormalImage()); }

}  // namespace

TEST_F(BattleTest, AttackTextOfTheHeroBar) {
    struct Case {
        const char* grade;
        const char* attack;
        std::string equipment;
        const char* gradeAttack;
        const char* text;
    };
    // The text is attack + (grade - 1) * grade attack + 10 for each weapon held. Grade 19 with
    // attack 12, 2.7 per grade and one weapon gives 12 + 18 * 2.7 + 10 = 70.6. At grade 1 the
    // grade attack adds nothing, so the first case is 10 + 20 = 30.
    const Case cases[] = {
        {"1", "10", std::string(gbk::TONG) + gbk::YIN, "2.5", "+30.0%"},
        {"3", "10", gbk::WU, "2.5", "+15.0%"},
        {"1", "8", gbk::WU, "1.0", "+8.0%"},
        {"19", "12", gbk::JIN, "2.7", "+70.6%"},
        {"5", "9", std::string(gbk::TONG) + gbk::YIN + gbk::JIN, "1.2", "+43.8%"},
        {"2", "7", "", "0.3", "+7.3%"},  // an empty text holds no weapon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MainScene::heroBarAttackText(heroRow(c.grade, c.attack, c.equipment, c.gradeAttack)), c.text);
    }
}

// The ring's rules in 64 bits: edited columns at either end of the int
// range give a held length and a percentage of 0..100, never a wrapped one.
TEST_F(BattleTest, CoolDownLengthAndPercentageHoldEditedColumns) {
    // Each pair is the cooling column, then the grade; the length is cooling - grade + 1, so 8 and
    // 3 give 6. The second and third cases pass the int range and are held at its ends. The last
    // has a result that fits, but adding the 1 before subtracting would leave the range.
    const std::pair<std::pair<const char*, const char*>, int> lengths[] = {
        {{"8", "3"}, 6},
        {{"2147483647", "-2147483649"}, INT_MAX},
        {{"-2147483649", "2147483648"}, INT_MIN},
        {{"2147483647", "1"}, INT_MAX},
    };
    for (const auto& [columns, length] : lengths) {
        SCOPED_TRACE(std::string(columns.first) + " - " + columns.second);
        // heroRow takes the grade first and the cooling last, hence the swapped order of the pair.
        EXPECT_EQ(MainScene::coolDownLength(heroRow(columns.second, "0", gbk::WU, "0", columns.first)), length);
    }
    struct Case {
        int length, remaining, percentage;
    };
    // The percentage is (length - remaining) * 100 / length, rounded down: (6 - 2) * 100 / 6 gives
    // 66 and (22 - 1) * 100 / 22 gives 95. It shows the part already waited, so a full wait ahead
    // is 0. A length of 0 or less is settled before the division: -2 with 3 left would otherwise
    // come to 250.
    const Case cases[] = {
        {6, 2, 66}, {6, 6, 0}, {22, 1, 95},
        {INT_MAX, 1, 99},      // (K - 1) x 100 beyond int
        {5, INT_MAX, 0},       // more moves left than the length: held at 0
        {5, -3, 100},          // fewer than none: held at 100
        {1, INT_MIN, 100},
        {0, 1, 0}, {-2, 3, 0},  // no length: no ring to fill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + ", " + std::to_string(c.remaining));
        EXPECT_EQ(MainScene::coolDownPercentage(c.length, c.remaining), c.percentage);
    }
}

TEST_F(BattleTest, CoolDownRingAndMovesLeftOnAPortrait) {
    struct Case {
        int heroId, cooling, grade, remaining;
        int ring;           // percentage, -1: no ring
        const char* label;  // "": no label
        bool tip;
    };
    // A ring needs both moves left and a positive length. Cooling 2 at grade 5 gives 2 - 5 + 1 =
    // -2, so that portrait shows its number without a ring. With no moves left there is neither,
    // and the tip appears only if the hero has a skill.
    const Case cases[] = {
        {2, 8, 3, 2, 66, "2", false},   // K = 6
        {2, 8, 3, 6, 0, "6", false},
        {2, 22, 1, 1, 95, "1", false},  // K = 22
        {2, 2, 5, 3, -1, "3", false},   // K = -2: no ring
        {2, 8, 3, 0, -1, "", true},     // ready: the tip
        {1, 20, 1, 0, -1, "", false},   // no skill: neither
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroId * 1000 + c.remaining);
        // One hero, in seat 3: portrait at seat 3, ring entry 0, bar entry 2.
        MainScene* battle = openBattleWithHeroes(
            {{c.heroId, 3}}, {{c.heroId, "hero_skill_cooling = " + std::to_string(c.cooling) + ", hero_now_grade = " +
                                             std::to_string(c.grade) +
                                             ", remain_skill_cooling = " + std::to_string(c.remaining)}});
        ASSERT_EQ(battle->heroButtons.size(), 1u);
        MenuItemImage* portrait = battle->heroButtons[0];
        EXPECT_EQ(portrait->getTag(), c.heroId);
        EXPECT_EQ(portrait->getPosition(), battle->heroBg3->getPosition());
        // The experience bars are indexed by seat, with null for an empty one, while the portraits
        // and rings are indexed by their order in the bar. Mixing the two would only show when a
        // seat before is empty, which is why the hero sits on seat 3.
        EXPECT_EQ(battle->expProgressList[0], nullptr);
        EXPECT_EQ(battle->expProgressList[1], nullptr);
        ASSERT_NE(battle->expProgressList[2], nullptr);
        EXPECT_EQ(battle->expProgressList[2]->getParent(), battle->progressBg3);

        auto* ring = portrait->getChildByTag<ProgressTimer*>(MainScene::kRingTag);
        Node* ringBg = portrait->getChildByTag(MainScene::kRingBackgroundTag);
        auto* label = portrait->getChildByTag<Label*>(MainScene::kMovesLeftTag);
        if (c.ring >= 0) {
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(battle->skillProgressList[0], ring);
            EXPECT_FLOAT_EQ(ring->getPercentage(), float(c.ring));
            EXPECT_EQ(ring->getType(), ProgressTimer::Type::RADIAL);
            EXPECT_FALSE(ring->isReverseDirection());
            EXPECT_EQ(pictureOf(ringBg), "main/circle_bg.png");
            // The portrait is dimmed to 150, and its children must not take that over, or the ring
            // and the number would fade with it.
            EXPECT_EQ(ring->getDisplayedOpacity(), 255) << "the ring keeps its strength";
        } else {
            EXPECT_EQ(ring, nullptr);
            EXPECT_EQ(ringBg, nullptr);
            EXPECT_EQ(battle->skillProgressList[0], nullptr);
        }
        if (*c.label) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), c.label);
            EXPECT_EQ(label->getDisplayedOpacity(), 255) << "the label keeps its strength";
            // Checks the item and its picture apart: the dimming is set on the item and has to
            // reach the image that is drawn.
            EXPECT_EQ(portrait->getOpacity(), 150);
            EXPECT_EQ(portrait->getNormalImage()->getDisplayedOpacity(), 150) << "the portrait is dimmed";
        } else {
            EXPECT_EQ(label, nullptr);
            EXPECT_EQ(portrait->getNormalImage()->getDisplayedOpacity(), 255);
        }
        Node* tip = portrait->getChildByTag(MainScene::kSkillTipTag);
        EXPECT_EQ(tip != nullptr, c.tip);
        if (tip) {
            EXPECT_EQ(pictureOf(tip), "main/skilltip.png");
            EXPECT_EQ(tip->getOpacity(), 0);
            // Without cascading, the label would show at full strength while the tip around it is
            // still invisible.
            EXPECT_TRUE(tip->isCascadeOpacityEnabled());
            auto labels = childrenOf<Label>(tip);
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels[0]->getString(), Tools::a2u(gbk::SHIYONGJINENG));
            // Half a second into the fade, opacity is near 127, so the limit of 100 leaves room
            // for frame rounding.
            advance(3.5f);  // 3 s hidden, then a 1 s fade in
            EXPECT_GT(tip->getOpacity(), 100);
            EXPECT_GT(labels[0]->getDisplayedOpacity(), 100) << "the tip's text fades with it";
        }
        battle->removeFromParent();
    }
}

TEST_F(BattleTest, ExperienceBarGradeAndAttackOfASeat) {
    // Hero 2 at grade 3 needs 60; 30 gathered fill half the bar.
    MainScene* battle = openBattleWithHeroes(
        {{2, 1}}, {{2, "hero_now_grade = 3, hero_now_experience = 30, hero_attack = 9, hero_grade_attack = '1.2'"}});
    ProgressTimer* bar = battle->expProgressList[0];
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), battle->progressBg1);
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::BAR);
    // A midpoint at the left and a change rate in x only make the bar grow from left to right at
    // full height.
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0));
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    // The tag carries the experience the grade needs, so 30 of 60 gives the 50 percent above.
    EXPECT_EQ(bar->getTag(), 60);
    auto* grade = battle->heroLevelBg1->getChildByTag<Label*>(MainScene::kGradeLabelTag);
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->getString(), "3");
    EXPECT_EQ(grade->getSystemFontName(), "Verdana-Bold");
    const Size badge = battle->heroLevelBg1->getContentSize();
    EXPECT_EQ(grade->getPosition(), Vec2(badge.width / 2, badge.height * 3 / 5));
    auto* attack = battle->atcLogo1->getChildByTag<Label*>(MainScene::kAttackLabelTag);
    ASSERT_NE(attack, nullptr);
    // 9 + 2 * 1.2, with no weapon held.
    EXPECT_EQ(attack->getString(), "+11.4%");
    EXPECT_EQ(attack->getPosition(), Vec2(1.5f * battle->atcLogo1->getContentSize().width, 0));
    EXPECT_EQ(attack->getAnchorPoint(), Vec2(0, 0));

    // A rebuild replaces the bar whole: one portrait, bar, grade and attack label each.
    for (int i = 0; i < 2; ++i) {
        // Removing the menu takes only the portraits with it. The bar, grade and attack label hang
        // on the seat's own background nodes, so initHero has to replace them itself; otherwise
        // each rebuild would stack another set.
        battle->heroMenu->removeFromParent();
        battle->initHero();
    }
    EXPECT_EQ(battle->heroButtons.size(), 1u);
    EXPECT_EQ(childrenOf<Menu>(battle->bottomBg).size(), 1u);
    EXPECT_EQ(childrenOf<ProgressTimer>(battle->progressBg1).size(), 1u);
    EXPECT_EQ(childrenOf<Label>(battle->heroLevelBg1).size(), 1u);
    EXPECT_EQ(childrenOf<Label>(battle->atcLogo1).size(), 1u);
    // The list must point at the new bar, not at the one the rebuild took away.
    EXPECT_EQ(battle->expProgressList[0]->getParent(), battle->progressBg1);

    // Without an upgrade row the bar shows full and its need is 0.
    gametest::Sql(dbPath()).exec("delete from hero_upgrade where hero_id = 2 and hero_grade = 3");
    battle->heroMenu->removeFromParent();
    battle->initHero();
    EXPECT_FLOAT_EQ(battle->expProgressList[0]->getPercentage(), 100);
    EXPECT_EQ(battle->expProgressList[0]->getTag(), 0);
}

TEST_F(BattleTest, PopupOffersTheSkillOnlyWhenReady) {
    struct Case {
        int heroId, remaining;
        std::vector<std::string> pictures;
    };
    const std::vector<std::string> all = {"main/usebtn.png", "main/detailbtn.png", "main/listbtn.png",
                                          "main/cancelbtn.png"};
    // The same items without the first. The use item is therefore at index 0 only when the skill
    // is ready, while cancel is last in both lists.
    const std::vector<std::string> noUse(all.begin() + 1, all.end());
    // Hero 2 has a skill that is ready, then one still cooling down; hero 1 has no skill, so 0
    // moves left does not offer one.
    const Case cases[] = {{2, 0, all}, {2, 4, noUse}, {1, 0, noUse}};
    ChineseRead* words = ChineseRead::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroId * 100 + c.remaining);
        MainScene* battle =
            openBattleWithHeroes({{c.heroId, 2}}, {{c.heroId, "remain_skill_cooling = " + std::to_string(c.remaining)}});
        MenuItemImage* portrait = portraitOf(battle, c.heroId);
        ASSERT_NE(portrait, nullptr);
        audio->calls.clear();
        portrait->activate();
        EXPECT_EQ(played("menu_tap.wav"), 1u);
        auto* overlay = dynamic_cast<NoTouchLightningLayer*>(battle->getChildByTag(MainScene::kHeroPopOverlayTag));
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getLocalZOrder(), 188);
        Node* menu = battle->getChildByTag(MainScene::kHeroPopMenuTag);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, battle->heroPopMenu);
        EXPECT_EQ(menu->getLocalZOrder(), 200);
        // The portrait's x is measured inside the bottom bar, the pop-up's in the battle. The bar
        // is centred on a width of 1080, so its left edge, 540 less half its width, is added.
        const float offset = 540 - battle->bottomBg->getContentSize().width / 2;
        EXPECT_EQ(menu->getPosition(), Vec2(portrait->getPositionX() + offset, portrait->getPositionY()));
        std::vector<std::string> pictures;
        for (Node* item : menu->getChildren()) pictures.push_back(itemPicture(item));
        EXPECT_EQ(pictures, c.pictures);
        // Top to bottom, 10 apart.
        for (std::size_t i = 1; i < menu->getChildren().size(); ++i) {
            Node* above = menu->getChildren().at(i - 1);
            Node* below = menu->getChildren().at(i);
            // Positions are item centres, so the distance is half of both heights plus the gap of
            // 10.
            EXPECT_NEAR(above->getPositionY() - below->getPositionY(),
                        (above->getContentSize().height + below->getContentSize().height) / 2 + 10, 0.01f);
        }
        Node* cancel = menu->getChildren().back();
        auto captions = childrenOf<Label>(cancel);
        ASSERT_EQ(captions.size(), 1u);
        EXPECT_EQ(captions[0]->getString(), words->ChineseWord("quxiao"));
        if (c.pictures.size() == 4) {
            Node* use = menu->getChildren().at(0);
            auto useCaptions = childrenOf<Label>(use);
            ASSERT_EQ(useCaptions.size(), 1u);
            EXPECT_EQ(useCaptions[0]->getString(), words->ChineseWord("shiyongjineng"));
            EXPECT_EQ(useCaptions[0]->getPosition(),
                      Vec2(use->getContentSize().width / 2, use->getContentSize().height / 2 + 50));
            auto darts = childrenOf<Sprite>(use);
            ASSERT_FALSE(darts.empty());
            // The dart is added after the item's own pictures, so it is the last sprite on it.
            Sprite* dart = darts.back();
            EXPECT_EQ(pictureOf(dart), "main/dart.png");
            EXPECT_FLOAT_EQ(dart->getScale(), 0.8f);
            auto times = childrenOf<Label>(dart);
            ASSERT_EQ(times.size(), 1u);
            EXPECT_EQ(times[0]->getString(), "x 1");
        }
        // The pop-up opens at 0.85 and has grown to full size within 20 frames.
        EXPECT_FLOAT_EQ(menu->getScale(), 0.85f);
        step(20);
        EXPECT_FLOAT_EQ(menu->getScale(), 1.0f);

        // A touch outside the pop-up closes it; so does cancel.
        input()->dispatchTouchBegan(Vec2(540, 1500));
        input()->dispatchTouchEnded(Vec2(540, 1500));
        EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopMenuTag), nullptr);
        EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopOverlayTag), nullptr);
        // Opens the pop-up a second time, which also shows that closing by touch left the portrait
        // usable.
        portrait->activate();
        audio->calls.clear();
        static_cast<MenuItem*>(battle->getChildByTag(MainScene::kHeroPopMenuTag)->getChildren().back())->activate();
        EXPECT_EQ(played("menu_cansel.wav"), 1u);
        EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopMenuTag), nullptr);
        EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopOverlayTag), nullptr);
        EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
        battle->removeFromParent();
    }
}

TEST_F(BattleTest, PopupDetailsAndHeroListLeaveTheBattle) {
    MainScene* battle = openBattleWithHeroes({{3, 1}});
    // A value the test can recognise afterwards, to prove that opening the list does not reset it.
    GameRecord::shared()->setHeroListOffset(0.25f);
    battle->popMenu(3, MainScene::POP_DETAILS);
    Scene* next = Director::getInstance()->getNextScene();
    ASSERT_NE(next, nullptr);
    auto* page = dynamic_cast<HeroDetail*>(next->getChildren().at(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getDetailMode(), DETAIL_IN_WAR);
    EXPECT_EQ(page->getHeroNumber(), 3);
    // Switches to the waiting scene first, so that the next scene read below can only come from
    // the second battle.
    runNewScene();
    battle = openBattleWithHeroes({{3, 1}});
    battle->popMenu(3, MainScene::POP_HERO_LIST);
    next = Director::getInstance()->getNextScene();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(dynamic_cast<HeroList*>(next->getChildren().at(0)), nullptr);
    EXPECT_FLOAT_EQ(GameRecord::shared()->getHeroListOffset(), 0.25f) << "the list's place is left alone";
}

TEST_F(BattleTest, UsingASkillPaysFromTheFreePoolFirst) {
    struct Case {
        int free, bought, price;
        int freeAfter, boughtAfter;  // -1: the shop opens, nothing is written
    };
    // One pool pays the whole price; the two are not added up. With 1 free and 5 bought, a price
    // of 2 leaves the free one alone and takes 2 of the bought: 1 and 3. With 1 and 1, a price of
    // 2 opens the shop although there are two in all. When both could pay, as with 3 and 9, the
    // free pool does.
    const Case cases[] = {
        {0, 2, 1, 0, 1}, {1, 5, 2, 1, 3}, {3, 9, 2, 1, 9}, {2, 2, 2, 0, 2}, {1, 1, 2, -1, -1}, {0, 0, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free * 100 + c.bought * 10 + c.price);
        // Hero 2 (cooling 22, grade 1: K = 22) with a ready skill, on a board
        // without bombs: the skill finds nothing to hit.
        MainScene* battle = openBattleWithHeroes(
            {{2, 1}}, {{2, "remain_skill_cooling = 0, skill_comsume = " + std::to_string(c.price)}});
        layBoard(battle, std::vector<std::string>(7, "12341234"));
        setKnives(c.free, c.bought);
        // An arbitrary count, read again after the skill to show that it did not move.
        GameRecord::shared()->setNowLevelTurn(7);
        audio->calls.clear();
        portraitOf(battle, 2)->activate();
        // The skill was set ready, so the use item is the first child.
        static_cast<MenuItem*>(battle->heroPopMenu->getChildren().at(0))->activate();
        EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopMenuTag), nullptr);
        EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopOverlayTag), nullptr);
        // Both pools carry -1 in the shop cases, so looking at one is enough.
        const bool shop = c.freeAfter < 0;
        Scene* next = Director::getInstance()->getNextScene();
        EXPECT_EQ(next != nullptr && dynamic_cast<PurchaseScene*>(next->getChildren().at(0)) != nullptr, shop);
        // Read from the database, not from memory: in the shop case the stored amounts must be the
        // ones set above.
        EXPECT_EQ(value("select fixed_lightning from lightning"), std::to_string(shop ? c.free : c.freeAfter));
        EXPECT_EQ(value("select other_lightning from lightning"), std::to_string(shop ? c.bought : c.boughtAfter));
        // Using the skill starts the full wait, 22 - 1 + 1 = 22; when the shop opens, the skill
        // stays ready at 0.
        const std::string cooling = shop ? "0" : "22";
        EXPECT_EQ(heroValue(2, "remain_skill_cooling"), cooling);
        // The moves left are kept in three places: the database, the battle's rows and the
        // record's rows, both in column 15. If one lagged behind, the bar and the stored value
        // would disagree.
        EXPECT_EQ(battle->herosInfo[1][15], cooling);
        EXPECT_EQ(GameRecord::shared()->allHeros[1][15], cooling) << "the record's row as well";
        EXPECT_EQ(played("g_skill_use.wav"), shop ? 0u : 1u);
        EXPECT_EQ(GameRecord::shared()->getNowLevelTurn(), 7) << "a skill uses no turn";
        if (!shop) {
            // The bar is rebuilt: the portrait cools down.
            MenuItemImage* portrait = portraitOf(battle, 2);
            ASSERT_NE(portrait, nullptr);
            EXPECT_EQ(portrait->getChildByTag<Label*>(MainScene::kMovesLeftTag)->getString(), "22");
            // All 22 moves are still ahead, so the ring starts at (22 - 22) * 100 / 22 = 0.
            EXPECT_FLOAT_EQ(portrait->getChildByTag<ProgressTimer*>(MainScene::kRingTag)->getPercentage(), 0);
            EXPECT_EQ(battle->heroButtons.size(), 1u);
        }
        // The shop case has a scene waiting, which must be run so that it does not count as the
        // next case's; otherwise the battle is still in place and is taken out by hand.
        if (shop)
            runNewScene();
        else
            battle->removeFromParent();
    }
}
