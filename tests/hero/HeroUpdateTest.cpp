// The hero level-up page: the grade change lines, the values after the
// change, the grade achievements it grants, and its way back to the battle.
#include <string>
#include <vector>

#include "HeroTestSupport.h"
#include "HeroUpdate.h"
#include "MainScene.h"

using namespace eng;
using herotest::HeroTest;

namespace {

// Opens the hero level-up page on prepared database rows and reads the result back as label texts,
// sounds, sprites and table values. A test first writes the hero row and, where it matters, the
// achievement flags, then calls page() with the grades before and after, because the expected
// texts and grants depend on those rows. Sounds are collected between calls of sounds(), so a bare
// call just before an action leaves only that action's sounds to compare.
// completeGradeAchievements() and completed() set and read the same flags on either side of the
// page.
class UpdateTest : public HeroTest {
protected:
    HeroUpdate* page(int hero, int before, int after) {
        HeroUpdate* p = HeroUpdate::create();
        p->initUI(hero, before, after);
        return show(p);
    }
    // Completes exactly the grade achievements `done` (uids 1..4).
    void completeGradeAchievements(const std::vector<int>& done) {
        // No where clause: every row is cleared first, so flags granted in an earlier case cannot
        // leak into the next one.
        exec("update achievement set achieve_completion = 0");
        for (int uid : done) exec("update achievement set achieve_completion = 1 where achieve_uid = " + std::to_string(uid));
        DBManager::shareManager()->getAchieves();
    }
    std::vector<int> completed() {
        std::vector<int> uids;
        // Covers all achievements, not only uids 1 to 4, so an unexpected grant elsewhere also
        // fails the comparison. The ordering lets the result be compared directly with an
        // ascending list.
        for (auto& r : rows("select achieve_uid from achievement where achieve_completion = 1 order by achieve_uid"))
            uids.push_back(std::stoi(r[0]));
        return uids;
    }
};

// Compares whole strings, so trailing spaces in a heading count.
bool has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace

TEST_F(UpdateTest, GradeChangeLinesAndTheValuesAfterIt) {
    struct Case {
        int before, after;
        const char* perGrade;
        const char* skill;      // UTF-8 in the database
        const char* equipment;
        const char* gainLine;   // "" for none
        const char* coolLine;
        const char* attack;
    };
    // The gain is the per-grade value times the grades climbed: 2.5 * (5 - 3) = 5.00. The current
    // attack fits 30 plus that value for each grade above 1, plus 10 per weapon: 30 + 2 * 2.5 + 3
    // * 10 = 65 in the first row, 30 + 4 * 2.5 = 40 in the second. A zero gain or a missing skill
    // leaves its line out.
    const Case cases[] = {
        {2, 3, "2.5", "飞剑横扫", "铜银金", "攻击力 + 2.50%", "技能冷却时间 -1", "+65.0%"},
        {3, 5, "2.5", "无", "无", "攻击力 + 5.00%", "", "+40.0%"},
        {2, 3, "0", "无", "无", "", "", "+30.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.after) + ", " + c.perGrade);
        setHero(5, "hero_attack = 30, hero_now_grade = " + std::to_string(c.after) + ", hero_grade_attack = '" +
                       c.perGrade + "', hero_skill = '" + c.skill + "', hero_equipment = '" + c.equipment +
                       "', hero_now_experience = 12");
        sounds();
        HeroUpdate* p = page(5, c.before, c.after);
        EXPECT_EQ(sounds().front(), "god_lvup_done.wav");
        std::vector<std::string> texts = herotest::labelTexts(p);
        EXPECT_TRUE(has(texts, "升级!"));
        EXPECT_TRUE(has(texts, "级别" + std::to_string(c.before) + " → 级别" + std::to_string(c.after)));
        EXPECT_TRUE(has(texts, "塔诺凯尔"));
        int gainLines = 0, coolLines = 0;
        for (const std::string& t : texts) {
            // rfind with position 0 is a starts-with test. The prefix includes the plus sign, so
            // the attack heading is not counted as a gain line.
            gainLines += t.rfind("攻击力 + ", 0) == 0;
            coolLines += t.rfind("技能冷却时间", 0) == 0;
        }
        // Counting apart from the text check catches a duplicate line, and a line that appears
        // where none belongs.
        EXPECT_EQ(gainLines, *c.gainLine ? 1 : 0);
        EXPECT_EQ(coolLines, *c.coolLine ? 1 : 0);
        if (*c.gainLine) {
            EXPECT_TRUE(has(texts, c.gainLine));
        }
        if (*c.coolLine) {
            EXPECT_TRUE(has(texts, c.coolLine));
        }
        EXPECT_TRUE(has(texts, c.skill)) << "the skill row";
        EXPECT_TRUE(has(texts, c.attack)) << "the current attack";
        // The required experience is looked up for the new grade, so the expectation follows the
        // table.
        std::string need = value("select grade_experience from hero_upgrade where hero_id = 5 and hero_grade = " +
                                 std::to_string(c.after));
        EXPECT_TRUE(has(texts, "12 / " + need));
        EXPECT_TRUE(has(texts, std::to_string(c.after))) << "the grade row";
        for (const char* heading : {"【罕见】", "【攻击力】 ", "【技能】 ", "【级别提升】 ", "【经验】 ",
                                    "【当前攻击力】 ", "【级别】 ", "【状态】 "})
            EXPECT_TRUE(has(texts, heading)) << heading;
        // The experience row sits 150 above the bottom of the right panel.
        Label* exp = herotest::findLabel(p, "【经验】 ");
        EXPECT_FLOAT_EQ(exp->getPositionY(), exp->getContentSize().height / 2 + 150);
        // The 150 is measured in the parent's coordinates, so the parent's size is checked to pin
        // down which panel that is.
        EXPECT_EQ(exp->getParent()->getContentSize(), Size(392, 678));
        step();
    }

    // The close button goes back to the battle.
    HeroUpdate* p = page(5, 2, 3);
    sounds();
    herotest::findAll<MenuItem>(p).at(0)->activate();
    EXPECT_EQ(sounds(), std::vector<std::string>{"menu_cansel.wav"});
    EXPECT_NE(herotest::nextScreen<MainScene>(), nullptr);
}

TEST_F(UpdateTest, GrantsTheGradeAchievementsTheNewGradeReaches) {
    struct Case {
        std::vector<int> doneBefore;
        int grade;
        std::vector<int> granted;
    };
    // Grade 4 does not reach uid 2 but grade 5 does; grade 10 reaches uid 3 and grade 19 uid 4.
    // Skipped achievements are caught up together, as in {} at grade 10, and completed ones are
    // not granted twice.
    const Case cases[] = {
        {{}, 2, {1}},           {{1}, 5, {2}},          {{1}, 4, {}},
        {{}, 10, {1, 2, 3}},    {{1}, 10, {2, 3}},      {{1, 2, 3}, 19, {4}},
        {{}, 19, {1, 2, 3, 4}}, {{1, 2, 3, 4}, 19, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("grade " + std::to_string(c.grade) + " after " + ::testing::PrintToString(c.doneBefore));
        completeGradeAchievements(c.doneBefore);
        setHero(7, "hero_now_grade = " + std::to_string(c.grade));
        GameRecord* record = GameRecord::shared();
        // Awards pile up in the shared record from case to case, so each case compares against
        // balances read just before its page opens.
        const int bought = record->getOtherLightning(), free = record->getFixedLightning();
        const int count = record->getAchieveNum();
        int award = 0;
        for (int uid : c.granted)
            award += std::stoi(value("select achieve_awards from achievement where achieve_uid = " + std::to_string(uid)));

        sounds();
        HeroUpdate* p = page(7, c.grade - 1, c.grade);
        std::vector<int> expected = c.doneBefore;
        // Appending keeps the list ascending because the granted uids all lie above the completed
        // ones: {1} and {2, 3} give {1, 2, 3}.
        expected.insert(expected.end(), c.granted.begin(), c.granted.end());
        EXPECT_EQ(completed(), expected);
        EXPECT_EQ(record->getOtherLightning(), bought + award);
        EXPECT_EQ(value("select other_lightning from lightning"), std::to_string(bought + award));
        EXPECT_EQ(record->getFixedLightning(), free) << "awards go to the bought pool";
        EXPECT_EQ(record->getAchieveNum(), count + int(c.granted.size()));
        EXPECT_EQ(herotest::childSprites(p, "achieve/Notice_panel_22.png").size(), c.granted.size());
        std::size_t jumps = 0;
        // Other sounds, such as the level-up one, may be in the list, so only this one is counted:
        // one per grant.
        for (const std::string& s : sounds()) jumps += s == "thunder_charge.wav";
        EXPECT_EQ(jumps, c.granted.size());
        step();
    }
}
