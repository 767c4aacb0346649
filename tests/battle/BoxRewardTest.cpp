// Treasure-box rewards: the draw table of each tier at every band edge, the
// granted hero or weapon in the database and the record before the reveal,
// the redraws, the reveal and the page at its z-order, and no page once
// the boss has died.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "BoxReveal.h"
#include "GbkText.h"
#include "HeroDetail.h"
#include "HeroWeapon.h"
#include "Tools.h"
#include "base/Log.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::BattleTest;

namespace {

// Collects the log lines written during a test, because the draws and grants of a box opening can
// be followed there. A test calls openWithBox, then seedFor, then OpenBox, in that order: seedFor
// must come last before the opening, since a random number drawn in between would shift the whole
// sequence.
class BoxRewardTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Installed after the base set-up, so lines logged by that set-up are not collected.
        eng::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink holds `this`, so it goes before the base tear-down; a line logged after the
        // fixture is gone would otherwise be pushed into a dead vector.
        eng::setLogSink({});
        BattleTest::TearDown();
    }

    // A battle whose touched tile is a box of `boxType` at cell (3, 0).
    MainScene* openWithBox(int boxType, const std::vector<std::pair<int, int>>& seats = {}) {
        // Each seat pair is a hero id and the seat it holds, so {3, 1} puts hero 3 on seat 1.
        MainScene* battle = openBattleWithHeroes(seats);
        std::vector<std::string> board(7, "12341234");
        // The board text runs from the top row down: the last of the seven strings is row 0, so
        // board[6][3] is the cell that cardAt(3, 0) returns. The type has to fit one digit, 0 to
        // 9.
        board[6][3] = char('0' + boxType);
        layBoard(battle, board);
        battle->touchedPlayCard = battle->cardAt(3, 0);
        battle->openBoxType = boxType;
        // Drops what opening the battle logged, so that later counts cover the box opening alone.
        logged.clear();
        return battle;
    }

    // Seeds the generator so that the draws `wanted` makes (with the box
    // opening's own random function) come out as it asks.
    static void seedFor(const std::function<bool()>& wanted) {
        // Tries seeds in turn until the predicate holds. The predicate must make its draws with
        // the same bounds and in the same order as OpenBox; it may stop at the first miss, because
        // the next seed starts a fresh sequence.
        for (long seed = 1; seed < 2000000; ++seed) {
            srand48(seed);
            if (wanted()) {
                // The successful trial has used up the draws, so the generator is set back for
                // OpenBox to get the same ones.
                srand48(seed);
                return;
            }
        }
        // FAIL returns from this helper only; the calling test is marked failed but runs on.
        FAIL() << "no seed gives the draws";
    }
    // Takes its draw whether or not the value fits, and both limits count as inside.
    static bool drawIn(int a, int b, int lowest, int highest) {
        const int v = MainScene::getRandomNumber(a, b);
        return lowest <= v && v <= highest;
    }

    // Matches only the start of a line, for log lines that go on with a changing value; wasLogged
    // compares the whole line.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : logged) n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
    bool wasLogged(const std::string& line) const {
        for (const auto& l : logged)
            if (l == line) return true;
        return false;
    }
    // The reveal picture in the game layer (after the clipping node), or null.
    static Sprite* revealed(MainScene* battle) {
        auto& children = battle->gameLayer->getChildren();
        // With a single child there is only the clipping node. The reveal is added last, so it is
        // the back child, and the cast gives null if something else is there.
        return children.size() > 1 ? dynamic_cast<Sprite*>(children.back()) : nullptr;
    }
    // Converts the stored text back to GBK so that it can be compared with the gbk words directly.
    std::string equipment(int heroId) const { return Tools::u2a(heroValue(heroId, "hero_equipment").c_str()); }

    std::vector<std::string> logged;
};

}  // namespace

TEST_F(BoxRewardTest, DrawTableAtEveryBandEdge) {
    struct Band {
        int highest, reward;
    };
    // Each entry gives the last draw of a band and its reward; the band starts one past the entry
    // before. In the first tier 1 to 15 gives hero 1, 16 to 30 hero 2, and 91 to 100 gives 0, the
    // weapon band.
    const std::vector<Band> tiers[3] = {
        {{15, 1}, {30, 2}, {45, 3}, {62, 4}, {69, 5}, {76, 6}, {83, 7}, {90, 8}, {100, 0}},
        {{10, 5}, {20, 6}, {30, 7}, {40, 8}, {47, 9}, {54, 10}, {61, 11}, {68, 12}, {71, 13}, {74, 14}, {77, 15},
         {80, 16}, {100, 0}},
        {{15, 9}, {30, 10}, {45, 11}, {62, 12}, {69, 13}, {76, 14}, {83, 15}, {90, 16}, {100, 0}},
    };
    for (int tier = 0; tier < 3; ++tier) {
        // Relies on the three box types having consecutive values.
        const int boxType = CARD_BOX0 + tier;
        int lowest = 1;
        for (const Band& band : tiers[tier]) {
            SCOPED_TRACE(::testing::Message() << "box " << boxType << " band " << lowest << "-" << band.highest);
            EXPECT_EQ(MainScene::boxBandReward(boxType, lowest), band.reward);
            EXPECT_EQ(MainScene::boxBandReward(boxType, band.highest), band.reward);
            lowest = band.highest + 1;
        }
        // Draws just outside 1 to 100 belong to no band and give -1, as does a card that is not a
        // box.
        EXPECT_EQ(MainScene::boxBandReward(boxType, 0), -1);
        EXPECT_EQ(MainScene::boxBandReward(boxType, 101), -1);
    }
    EXPECT_EQ(MainScene::boxBandReward(CARD_CROSSBOMB, 50), -1);
    // Prices go by groups of four heroes, and both ends of each group are checked: 1 and 4 cost
    // 25, 5 and 8 cost 50.
    for (auto [heroId, price] : {std::make_pair(1, "25"), std::make_pair(4, "25"), std::make_pair(5, "50"),
                                 std::make_pair(8, "50"), std::make_pair(9, "75"), std::make_pair(12, "75"),
                                 std::make_pair(13, "100"), std::make_pair(16, "100")})
        EXPECT_EQ(MainScene::boxHeroPriceText(heroId), price) << heroId;
}

TEST_F(BoxRewardTest, ANewHeroIsOwnedBeforeItsRevealAndItsSeatChoiceOpens) {
    MainScene* battle = openWithBox(CARD_BOX0);
    seedFor([] { return drawIn(1, 100, 31, 45); });  // hero 3
    // Rows are indexed by hero id minus one, so hero 3 is row 2; column 5 mirrors hero_is_had.
    ASSERT_EQ(GameRecord::shared()->allHeros[2][5], "0");
    battle->OpenBox(CARD_BOX0);
    // No time has passed since OpenBox, so the write and the reload are done before the picture
    // moves.
    EXPECT_EQ(heroValue(3, "hero_is_had"), "1");
    EXPECT_EQ(GameRecord::shared()->allHeros[2][5], "1") << "reloaded before the reveal";
    EXPECT_TRUE(wasLogged("get hero VARNOTH"));
    EXPECT_EQ(count("****randomNumOpenBox = "), 1);
    Sprite* picture = revealed(battle);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture()->getName(), "hero/hero3.png");
    // The board is 8 by 7 cells of 130, so 520 and 455 are half its width and height. Column 3 has
    // its centre at 3 * 130 + 65 = 455, which gives x = -65; y = 130 - 455 = -325 is the upper
    // edge of row 0.
    EXPECT_EQ(picture->getPosition(), Vec2(3 * 130 + 65 - 520, 130 - 455));
    EXPECT_FLOAT_EQ(picture->getScale(), 0.2f);

    // The end call removes the picture from its parent, which could free it; the extra reference
    // keeps it readable for the checks below.
    picture->retain();
    advance(1.1f);
    EXPECT_EQ(picture->getParent(), nullptr) << "the end call takes it away";
    EXPECT_EQ(picture->getPosition(), kBoxRevealEndOffset);
    EXPECT_NEAR(picture->getRotation(), -360, 1e-3);
    EXPECT_NEAR(picture->getScale(), 0.875f, 1e-4);
    picture->release();
    HeroDetail* page = nullptr;
    // The page is a child of the battle itself, not of the game layer that held the picture.
    for (Node* child : battle->getChildren())
        if (auto* p = dynamic_cast<HeroDetail*>(child)) page = p;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getLocalZOrder(), 101);
    EXPECT_EQ(page->getDetailMode(), DETAIL_NEW_HERO);
    EXPECT_EQ(page->getHeroNumber(), 3);
    EXPECT_EQ(page->getCostText(), "25");
}

TEST_F(BoxRewardTest, HeroDrawsOfTheFirstBandsLogTheRevealStart) {
    struct Case {
        int boxType, lowest, highest;
        const char* line;
    };
    const Case cases[] = {{CARD_BOX0, 1, 15, "get hero QORVEN"},
                          {CARD_BOX1, 1, 10, "get hero TARNOKHEL"},
                          {CARD_BOX1, 11, 20, "get hero ELVANTH"},
                          {CARD_BOX0, 70, 76, "get hero ELOVANTH"},
                          {CARD_BOX2, 1, 15, "get hero OSTRAVIN"},
                          {CARD_BOX2, 31, 45, "get hero DRAVOSK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MainScene* battle = openWithBox(c.boxType);
        // The first tier draws from 1 to 100, the other two from 1 to 101. The predicate needs the
        // same bound, or the same seed would give a different number here than in OpenBox.
        const int top = c.boxType == CARD_BOX0 ? 100 : 101;
        seedFor([&] { return drawIn(1, top, c.lowest, c.highest); });
        battle->OpenBox(c.boxType);
        EXPECT_TRUE(wasLogged(c.line));
        // Only the first band of each tier logs the start position, so bands starting at 11, 31 or
        // 70 expect none.
        EXPECT_EQ(count("@@@@beging_hero_sp.x = "), c.lowest == 1 ? 1 : 0);
        battle->removeFromParent();
    }
}

TEST_F(BoxRewardTest, RefusedDrawsDrawAgain) {
    // A hero holding a seat is drawn again; an owned hero without a seat is
    // revealed again without a write.
    MainScene* battle = openWithBox(CARD_BOX0, {{3, 1}});
    setHero(1, "hero_is_had = 1");
    seedFor([] { return drawIn(1, 100, 31, 45) && drawIn(1, 100, 1, 15); });  // hero 3, then hero 1
    battle->OpenBox(CARD_BOX0);
    // Two size logs and two draw logs show that a refused draw starts the whole opening again, not
    // just the draw.
    EXPECT_EQ(count("#### winSize.width = "), 2);
    EXPECT_EQ(count("****randomNumOpenBox = "), 2);
    EXPECT_FALSE(wasLogged("get hero VARNOTH"));
    EXPECT_TRUE(wasLogged("get hero QORVEN"));
    for (const auto& line : logged) EXPECT_EQ(line.find("hero_is_had"), std::string::npos) << line;
    ASSERT_NE(revealed(battle), nullptr);
    EXPECT_EQ(revealed(battle)->getTexture()->getName(), "hero/hero1.png");

    // A tier other than the three boxes does nothing, not even the size logs.
    logged.clear();
    battle->OpenBox(CARD_CROSSBOMB);
    EXPECT_TRUE(logged.empty());
}

TEST_F(BoxRewardTest, WeaponPieces) {
    struct Case {
        const char* before;  // GBK equipment text of hero 2 (owned)
        int kind;
        const char* after;  // "" : drawn again, unchanged
    };
    // Must outlive the case table, which keeps only a pointer to its characters.
    const std::string copperThenGold = std::string(gbk::TONG) + gbk::JIN;
    // Covers the three outcomes: the first piece replaces the "none" word, a further piece is
    // appended after the one held, and a piece already held is refused.
    const Case cases[] = {
        {gbk::WU, 2, gbk::YIN},
        {gbk::TONG, 3, copperThenGold.c_str()},
        {gbk::TONG, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        setHero(2, "hero_is_had = 1, hero_equipment = '" + Tools::a2u(c.before) + "'");
        MainScene* battle = openWithBox(CARD_BOX0);
        // The weapon band, hero 2, then the kind; a refused draw is
        // followed by hero 1's band, which ends the opening.
        seedFor([&] {
            // The last draw is made only for a refused piece; an accepted one ends the opening
            // after three draws.
            return drawIn(1, 100, 91, 99) && drawIn(1, 9, 2, 2) && drawIn(1, 4, c.kind, c.kind) &&
                   (*c.after || drawIn(1, 100, 1, 15));
        });
        battle->OpenBox(CARD_BOX0);
        EXPECT_TRUE(wasLogged("get her0's gun"));
        EXPECT_TRUE(wasLogged("#####start:" + Tools::a2u(c.before) + "####"));
        // The clear line appears only when the old text was the "none" word, which has to go
        // before the piece is stored.
        EXPECT_EQ(wasLogged("#####clear:####"), std::string(c.before) == gbk::WU);
        if (*c.after) {
            EXPECT_EQ(equipment(2), c.after);
            EXPECT_EQ(GameRecord::shared()->allHeros[1][8], c.after) << "reloaded";
            ASSERT_NE(revealed(battle), nullptr);
            EXPECT_EQ(revealed(battle)->getTexture()->getName(), "hero/weapon_" + std::to_string(c.kind) + ".png");
            advance(0.25f);
            EXPECT_GT(revealed(battle)->getRotation(), 0) << "a weapon turns the other way";
            // Together with the quarter second before, 1.15 s have passed, so the one-second
            // reveal has ended and the page is open.
            advance(0.9f);
            HeroWeapon* page = nullptr;
            for (Node* child : battle->getChildren())
                if (auto* p = dynamic_cast<HeroWeapon*>(child)) page = p;
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->getLocalZOrder(), 102);
        } else {
            EXPECT_EQ(equipment(2), c.before);
            EXPECT_EQ(count("****randomNumOpenBox = "), 2);
            EXPECT_TRUE(wasLogged("get hero QORVEN"));
        }
        runNewScene();
    }
}

TEST_F(BoxRewardTest, WeaponDrawsForAHeroNotOwnedOrFullyArmedDrawAgain) {
    const std::string all = std::string(gbk::JIN) + gbk::TONG + gbk::YIN;
    setHero(2, "hero_is_had = 1, hero_equipment = '" + Tools::a2u(all.c_str()) + "'");
    setHero(4, "hero_is_had = 0");
    for (int heroId : {2, 4}) {
        SCOPED_TRACE(heroId);
        MainScene* battle = openWithBox(CARD_BOX0);
        seedFor([&] {
            // Hero 4 is not owned and is refused before a kind is drawn; hero 2 is refused only
            // after the kind, and since it holds all three, any kind from 1 to 3 will do.
            return drawIn(1, 100, 91, 99) && drawIn(1, 9, heroId, heroId) && (heroId == 4 || drawIn(1, 4, 1, 3)) &&
                   drawIn(1, 100, 1, 15);
        });
        battle->OpenBox(CARD_BOX0);
        EXPECT_EQ(count("#### winSize.width = "), 2) << "the redraw starts with the size logs";
        EXPECT_EQ(equipment(2), all);
        EXPECT_EQ(heroValue(4, "hero_equipment"), Tools::a2u(gbk::WU));
        EXPECT_TRUE(wasLogged("get hero QORVEN"));
        battle->removeFromParent();
    }
}

// The weapon draws of tiers 2 and 3 arm a hero of 5 to 16 and of 9 to 16:
// the smallest and the largest draw reach the two ends of each range, so a
// range moved at either end arms another hero or none.
TEST_F(BoxRewardTest, WeaponDrawsOfTiersTwoAndThreeReachBothEndsOfTheirHeroRanges) {
    struct Case {
        int boxType, weaponBandLowest;
        bool largestDraw;
        int heroId, kind;
    };
    const Case cases[] = {
        {CARD_BOX1, 81, false, 5, 1},
        {CARD_BOX1, 81, true, 16, 2},
        {CARD_BOX2, 91, false, 9, 3},
        {CARD_BOX2, 91, true, 16, 1},
    };
    const char* const words[3] = {gbk::TONG, gbk::YIN, gbk::JIN};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "box " << c.boxType << ", hero " << c.heroId);
        setHero(c.heroId, "hero_is_had = 1, hero_equipment = '" + Tools::a2u(gbk::WU) + "'");
        MainScene* battle = openWithBox(c.boxType);
        // The weapon band, a hero draw below 1/1000 or above 999/1000, then the kind.
        seedFor([&] {
            // The hero draw is described by its fraction, not by a hero number, so the predicate
            // stays true whatever range OpenBox uses and the armed hero reveals that range.
            return drawIn(1, 101, c.weaponBandLowest, 100) &&
                   (c.largestDraw ? drawIn(0, 1000, 999, 999) : drawIn(0, 1000, 0, 0)) &&
                   drawIn(1, 4, c.kind, c.kind);
        });
        battle->OpenBox(c.boxType);
        EXPECT_EQ(count("****randomNumOpenBox = "), 1) << "drawn again: the hero drawn is not owned";
        EXPECT_TRUE(wasLogged("get her0's gun"));
        EXPECT_EQ(equipment(c.heroId), words[c.kind - 1]);
        ASSERT_NE(revealed(battle), nullptr);
        EXPECT_EQ(revealed(battle)->getTexture()->getName(), "hero/weapon_" + std::to_string(c.kind) + ".png");
        battle->removeFromParent();
        // Takes the hero away again, so that a later case drawing it by mistake finds it not owned
        // and draws again, which the count of draws catches.
        setHero(c.heroId, "hero_is_had = 0, hero_equipment = '" + Tools::a2u(gbk::WU) + "'");
    }
}

TEST_F(BoxRewardTest, NoPageOnceTheBossHasDied) {
    MainScene* battle = openWithBox(CARD_BOX0);
    for (bool weapon : {false, true}) {
        SCOPED_TRACE(weapon);
        auto* picture = Sprite::create("hero/hero3.png");
        battle->gameLayer->addChild(picture);
        battle->isWin = true;
        // The picture sits in the game layer, so removing it leaves this count alone; only a page
        // added to the battle would change it.
        const std::size_t children = battle->getChildrenCount();
        // Calls the end functions directly with the win flag already set, as if the boss had died
        // while the picture was flying.
        if (weapon)
            battle->OpenBoxWeaponDetail(picture, 2, 1);
        else
            battle->OpenBoxHeroDetail(picture, 3, "25", DETAIL_NEW_HERO);
        EXPECT_EQ(picture->getParent(), nullptr);
        EXPECT_EQ(battle->getChildrenCount(), children);
    }
}
