// The layout of the battle screen in the states a player meets: the three
// tutorial steps, a level with three heroes seated (cooling down and ready)
// and the hero pop-up over each seat, the knife offers, stacked tiles, the
// boss warning and the first-visit help.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "BottomMenu.h"
#include "LayoutSurvey.h"

namespace {

class BattleLayoutTest : public battletest::PlayTest {
protected:
    void look(const std::string& name) { survey.look(name, scene); }

    // A battle of `level` with three heroes at the top grade with all three
    // weapons; those named in `cooling` wait 12 moves for their skill.
    void openWithHeroes(int level, const std::vector<std::pair<int, int>>& seats, const std::vector<int>& cooling) {
        exec("update game_heros set hero_is_had = 1, hero_now_grade = 19, hero_now_experience = 31234, "
             "hero_equipment = '铜银金', remain_skill_cooling = 0");
        for (int hero : cooling) setHero(hero, "remain_skill_cooling = 12");
        setSeats(seats);
        setKnives(3, 270);
        GameRecord::shared()->setHighestScore(9876543);
        reopen(level);
    }
    // Opens the pop-up of each seated hero in turn and looks at it.
    void lookAtEachPopUp(const std::string& name, const std::vector<std::pair<int, int>>& seats) {
        for (const auto& [hero, seat] : seats) {
            eng::MenuItemImage* portrait = portraitOf(battle, hero);
            ASSERT_NE(portrait, nullptr) << hero;
            battle->clickHero(portrait);
            advance(0.3f);
            look(name + ", pop-up of seat " + std::to_string(seat));
            battle->popMenu(hero, MainScene::POP_CANCEL);
            step();
        }
    }

    layout::Survey survey;
};

TEST_F(BattleLayoutTest, TutorialSteps) {
    reopenTutorial();
    advance(1.0f);
    look("battle, tutorial step 1");
    pressCell(battle, 3, 0);
    advance(3.0f);
    look("battle, tutorial step 2");
    battle->upButton->activate();
    advance(1.0f);
    look("battle, tutorial step 3");
    survey.verdict();
}

TEST_F(BattleLayoutTest, ThreeHeroesSeatedAndTheirPopUps) {
    // A skill ready in seat 1 (the pop-up's four items), seat 2 cooling
    // down, seat 3 a hero without a skill.
    const std::vector<std::pair<int, int>> first = {{15, 1}, {9, 2}, {18, 3}};
    openWithHeroes(52, first, {9});
    look("battle, level 52, three heroes");
    advance(4.5f);  // the skill-ready tips have faded in
    look("battle, level 52, three heroes, skills ready");
    lookAtEachPopUp("battle, level 52", first);

    // Seat 1 cooling down, skills ready in seats 2 and 3.
    const std::vector<std::pair<int, int>> second = {{9, 1}, {16, 2}, {15, 3}};
    openWithHeroes(53, second, {9});
    look("battle, level 53, three heroes");
    lookAtEachPopUp("battle, level 53", second);
    survey.verdict();
}

// The bottom bar is drawn over the foot of the hero seats: their frames and
// experience bars must stand wholly above it.
TEST_F(BattleLayoutTest, TheBottomBarLeavesTheHeroFramesAndExperienceBarsWhole) {
    openWithHeroes(52, {{15, 1}, {9, 2}, {18, 3}}, {});
    // The top of everything drawn by the bar: its picture, knives and buttons.
    float barTop = 0;
    std::vector<eng::Node*> open = {battle->bottomMenu};
    while (!open.empty()) {
        eng::Node* n = open.back();
        open.pop_back();
        if (dynamic_cast<eng::Sprite*>(n))
            barTop = std::max(barTop, n->convertToWorldSpace(eng::Vec2(0, n->getContentSize().height)).y);
        for (eng::Node* child : n->getChildren()) open.push_back(child);
    }
    ASSERT_GT(barTop, 0);
    for (eng::Sprite* part : {battle->heroBg1, battle->heroBg2, battle->heroBg3, battle->progressBg1,
                              battle->progressBg2, battle->progressBg3}) {
        ASSERT_NE(part, nullptr);
        EXPECT_GE(part->convertToWorldSpace(eng::Vec2(0, 0)).y, barTop) << part->getTexture()->getName();
    }
}

TEST_F(BattleLayoutTest, KnifeOffersNumberedTilesAndTheFirstEntryGates) {
    // The offer over a blank, in the edge and middle columns, and over a box.
    for (int column : {0, 3, 7})
        for (char kind : {'5', '7'}) {
            auto rows = checkerboard();
            put(rows, column, 3, kind);
            reopen(2);
            layBoard(battle, rows);
            input()->dispatchTouchBegan(cellPoint(battle, column, 3));
            input()->dispatchTouchEnded(cellPoint(battle, column, 3));
            advance(0.2f);
            look(std::string("battle, knife offer over a ") + (kind == '5' ? "blank" : "box") + " in column " +
                 std::to_string(column));
        }

    // Stacked tiles of every kind with numbers of one to seven digits, a
    // sword that can take the boss's health in yellow.
    reopen(2);
    layBoard(battle, {"12341234", "23412341", "34123412", "41234123", "12341234", "23412341", "34123412"});
    const int numbers[] = {2, 9, 45, 99, 456, 999, 1234, 9999, 12345, 99999, 123456, 999999, 1234567, 9999999};
    int i = 0;
    for (PlayCard* card : battle->playCardMatrix)
        if (card) card->setNumber(numbers[i++ % 14]);
    step();
    look("battle, numbered tiles");

    // The gates of a level's first entry, over a battle not yet built.
    for (auto [level, name] : {std::pair<int, const char*>{5, "battle, boss warning of level 5"},
                               {4, "battle, first-visit help of level 4"}}) {
        battle->removeFromParent();
        step(1, 0);
        playLevel(level);
        GameRecord::shared()->level_boss_tag = 1;
        battle = openBattle();
        step();
        look(name);
    }
    survey.verdict();
}

}  // namespace
