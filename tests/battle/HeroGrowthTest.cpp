// One move of the skill cool-downs and the experience and grades a move
// gives, on the shipped experience curve of hero 2 (grade 1 needs 30, then
// 45, 60, 85, 120, ..., grade 18 needs 11650 and grade 19 16550).
#include <climits>
#include <string>

#include "BattleTestSupport.h"
#include "draw/Label.h"
#include "draw/ProgressTimer.h"
#include "scene/MenuItem.h"

using namespace eng;
using battletest::BattleTest;

TEST_F(BattleTest, CoolDownStepTable) {
    // Hero 2 (cooling 22, grade 1: K = 22) at 3, hero 3 (K = 24) at 1,
    // hero 1 (no skill) at 1.
    MainScene* battle = openBattleWithHeroes({{2, 1}, {3, 2}, {1, 3}}, {{2, "remain_skill_cooling = 3"},
                                                                        {3, "remain_skill_cooling = 1"},
                                                                        {1, "remain_skill_cooling = 1"}});
    struct Expect {
        int heroId;
        const char* remaining;
        int ring;  // -1: gone
        bool tip;
    };
    auto check = [&](const std::vector<Expect>& expected) {
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.heroId);
            EXPECT_EQ(heroValue(e.heroId, "remain_skill_cooling"), e.remaining);
            EXPECT_EQ(battle->herosInfo[std::size_t(e.heroId - 1)][15], e.remaining);
            EXPECT_EQ(GameRecord::shared()->allHeros[std::size_t(e.heroId - 1)][15], e.remaining)
                << "the record's row too, or a box opening would bring the old count back";
            MenuItemImage* portrait = portraitOf(battle, e.heroId);
            auto* ring = portrait->getChildByTag<ProgressTimer*>(MainScene::kRingTag);
            auto* label = portrait->getChildByTag<Label*>(MainScene::kMovesLeftTag);
            if (e.ring >= 0) {
                ASSERT_NE(ring, nullptr);
                EXPECT_FLOAT_EQ(ring->getPercentage(), float(e.ring));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->getString(), e.remaining);
            } else {
                EXPECT_EQ(ring, nullptr);
                EXPECT_EQ(label, nullptr);
                EXPECT_EQ(portrait->getChildByTag(MainScene::kRingBackgroundTag), nullptr);
                EXPECT_EQ(portrait->getOpacity(), 255);
                EXPECT_EQ(portrait->getNormalImage()->getDisplayedOpacity(), 255);
            }
            EXPECT_EQ(portrait->getChildByTag(MainScene::kSkillTipTag) != nullptr, e.tip);
        }
    };
    battle->updateSkillTimer();
    check({{2, "2", (22 - 2) * 100 / 22, false}, {3, "0", -1, true}, {1, "0", -1, false}});
    battle->updateSkillTimer();
    check({{2, "1", (22 - 1) * 100 / 22, false}, {3, "0", -1, true}, {1, "0", -1, false}});
    battle->updateSkillTimer();
    check({{2, "0", -1, true}, {3, "0", -1, true}, {1, "0", -1, false}});
    EXPECT_EQ(battle->skillProgressList[0], nullptr);
}

TEST_F(BattleTest, TwoHeroesWithTheSameCountBothMoveDown) {
    MainScene* battle =
        openBattleWithHeroes({{2, 1}, {4, 3}}, {{2, "remain_skill_cooling = 5"}, {4, "remain_skill_cooling = 5"}});
    battle->updateSkillTimer();
    EXPECT_EQ(heroValue(2, "remain_skill_cooling"), "4");
    EXPECT_EQ(heroValue(4, "remain_skill_cooling"), "4");
    EXPECT_EQ(battle->skillProgressList[1], portraitOf(battle, 4)->getChildByTag(MainScene::kRingTag));
}

TEST_F(BattleTest, GrowthTable) {
    struct Case {
        int grade, current, experience;
        int gradeAfter, experienceAfter;
        float bar;     // percentage right away (-1: animated, see barLater)
        float barLater;  // percentage 1 s later
        int levelUpTo;   // 0: no level-up
        int tag;         // the need the bar compares the next move with
    };
    const Case cases[] = {
        {1, 10, 5, 1, 15, -1, 33 + 16, 0, 30},                                 // below the need
        {1, 20, 25, 2, 15, 15 * 100 / 45, 15 * 100 / 45, 2, 45},              // one grade
        {1, 0, 30 + 45 + 60 + 85 + 10, 5, 10, 10 * 100 / 120, 8, 5, 120},     // four grades in one move
        {18, 650, 11000 + 16550 + 100, 19, 16550, 100, 100, 19, 16550},       // the cap: the bar full
        {18, 0, 11650 + 100, 19, 100, 0, 0, 19, 16550},                        // one grade up to 19
        {19, 16000, 1000, 19, 16000, -1, 100, 0, 16550},                       // at 19 nothing is stored
        {1, 10, INT_MAX, 19, 16550, 100, 100, 19, 16550},                      // the largest group: no wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "grade " << c.grade << " + " << c.experience);
        MainScene* battle = openBattleWithHeroes(
            {{2, 1}}, {{2, "hero_now_grade = " + std::to_string(c.grade) +
                               ", hero_now_experience = " + std::to_string(c.current)}});
        audio->calls.clear();
        battle->refreshHeroGrade(c.experience, 1);
        EXPECT_EQ(heroValue(2, "hero_now_grade"), std::to_string(c.gradeAfter));
        EXPECT_EQ(heroValue(2, "hero_now_experience"), std::to_string(c.experienceAfter));
        EXPECT_EQ(GameRecord::shared()->allHeros[1][6], std::to_string(c.gradeAfter)) << "reloaded";
        ProgressTimer* bar = battle->expProgressList[0];
        if (c.bar >= 0) {
            EXPECT_FLOAT_EQ(bar->getPercentage(), c.bar);
        }
        EXPECT_EQ(bar->getTag(), c.tag);
        EXPECT_EQ(battle->isHeroLevelUp, c.levelUpTo != 0);
        EXPECT_EQ(played("god_lvup_ready.wav"), c.levelUpTo != 0 && c.grade < 19 ? 1u : 0u);
        if (c.levelUpTo) {
            EXPECT_EQ(battle->levelUpHeroId, 2);
            EXPECT_EQ(battle->levelUpOldGrade, c.grade);
            EXPECT_EQ(battle->levelUpNewGrade, c.levelUpTo);
        }
        advance(1.1f);
        EXPECT_NEAR(bar->getPercentage(), c.barLater, 0.01f);
        battle->removeFromParent();
    }
}

TEST_F(BattleTest, AGradeUpComparesTheNextMoveWithTheNewNeed) {
    // The level-up page waits for the refill; a second move before it
    // must not grow against grade 1's need of 30 (15 + 20 < 45).
    MainScene* battle = openBattleWithHeroes({{2, 2}}, {{2, "hero_now_grade = 1, hero_now_experience = 20"}});
    battle->refreshHeroGrade(25, 2);
    battle->isHeroLevelUp = false;
    battle->refreshHeroGrade(20, 2);
    EXPECT_EQ(heroValue(2, "hero_now_grade"), "2");
    EXPECT_EQ(heroValue(2, "hero_now_experience"), "35");
    EXPECT_FALSE(battle->isHeroLevelUp);
}

TEST_F(BattleTest, WithoutANeedNothingGrows) {
    struct Case {
        const char* deleted;  // the upgrade row taken out
        int grade;
    };
    for (Case c : {Case{"hero_grade = 1", 1}, Case{"hero_grade = 3", 1}}) {
        SCOPED_TRACE(c.deleted);
        gametest::Sql(dbPath()).exec("delete from hero_upgrade where hero_id = 2 and " + std::string(c.deleted));
        MainScene* battle = openBattleWithHeroes({{2, 1}}, {{2, "hero_now_grade = 1, hero_now_experience = 5"}});
        battle->refreshHeroGrade(500, 1);
        EXPECT_EQ(heroValue(2, "hero_now_grade"), "1");
        EXPECT_EQ(heroValue(2, "hero_now_experience"), "5");
        EXPECT_FLOAT_EQ(battle->expProgressList[0]->getPercentage(), 100);
        EXPECT_FALSE(battle->isHeroLevelUp);
        battle->removeFromParent();
    }
}

TEST_F(BattleTest, ABarRebuiltAfterAMoveShowsTheExperienceItGave) {
    // A skill use or a knife rebuilds the bar from the scene's hero rows:
    // they must hold what the move stored (25 of 30), not what it found.
    MainScene* battle = openBattleWithHeroes({{2, 1}}, {{2, "hero_now_grade = 1, hero_now_experience = 10"}});
    battle->refreshHeroGrade(15, 1);
    advance(1.1f);
    EXPECT_FLOAT_EQ(battle->expProgressList[0]->getPercentage(), 33 + 50);
    battle->heroMenu->removeFromParent();
    battle->initHero();
    EXPECT_FLOAT_EQ(battle->expProgressList[0]->getPercentage(), 25 * 100 / 30);
    EXPECT_EQ(battle->herosInfo[1][13], "25");
}
