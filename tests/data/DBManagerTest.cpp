// DBManager's reads and writes on copies of the shipped database.
#include <gtest/gtest.h>

#include <algorithm>

#include "DataTestSupport.h"
#include "GbkText.h"
#include "Tools.h"
#include "base/Log.h"

using datatest::DataTest;
using datatest::Sql;

namespace {

// Checks DBManager calls in two places: in the file, read through the Sql helper, and in the
// shared GameRecord that the manager keeps in step. Set-up loads the levels and the frontier;
// tests that need heroes, achievements or board rows load them first, because updates change
// memory only where rows are loaded. The frontier is the level with completion 2, while 1 marks a
// passed level and 0 one not reached. A LogCapture is created just before the calls whose lines
// matter, and resetRecord comes before a reload that must prove the values come from the file.
class DBManagerTest : public DataTest {
protected:
    // The file has to be in place before the manager reads it. The two loads fill allLevels, which
    // memCompletion indexes, and the current level.
    void SetUp() override {
        DataTest::SetUp();
        openShipped();
        m = DBManager::shareManager();
        m->getAllLevelData();
        m->getNowlevelData();
    }
    std::string completion(int level) {
        return Sql(dbPath()).value("select level_completion from game_levels where level_uid = " +
                                   std::to_string(level));
    }
    std::string memCompletion(int level) {
        // Rows stand in uid order, so level 7 is at index 6; text 2 of a row is its completion.
        // The level must be at least 1 and the levels loaded.
        return GameRecord::shared()->allLevels[static_cast<std::size_t>(level - 1)][2];
    }
    // Makes `level` the only frontier in the file and in memory.
    void setFrontier(int level) {
        // For level 7 this gives levels 1 to 6 the value 1, level 7 the value 2 and the rest 0.
        // The reload afterwards is needed because the statement goes past the manager and leaves
        // memory stale.
        Sql(dbPath()).exec("update game_levels set level_completion = case when level_uid < " +
                           std::to_string(level) + " then 1 when level_uid = " +
                           std::to_string(level) + " then 2 else 0 end");
        m->getAllLevelData();
        m->getNowlevelData();
    }
    // Counts lines, not occurrences: a line holding the fragment twice counts once.
    int count(const eng::LogCapture& log, const std::string& fragment) {
        auto lines = log.lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
    DBManager* m = nullptr;
};

}  // namespace

TEST_F(DBManagerTest, InitCreatesOnlyMissingTables) {
    Sql(dbPath()).exec("drop table hero_war; drop table user_info");
    eng::LogCapture log;
    m->initAllDB();
    Sql sql(dbPath());
    EXPECT_EQ(sql.value("select count(*) from sqlite_master where type='table' and name in "
                        "('hero_war','user_info')"),
              "2");
    // The 53 levels are still there, so the existing tables were not created again.
    EXPECT_EQ(sql.value("select count(*) from game_levels"), "53");  // untouched
    // SQLite keeps the text, with its first words in capitals.
    EXPECT_EQ(sql.value("select sql from sqlite_master where name='user_info'"),
              "CREATE TABLE user_info (user_uid integer primary key autoincrement,higher_score "
              "integer,lastlogin_date datetime,read_cards_matrix integer,now_level_score integer, "
              "now_level_turn integer,new_guide_flag integer, music_switch integer, sound_switch "
              "integer)");
    EXPECT_FALSE(log.contains("failed"));
    EXPECT_EQ(count(log, ": created empty"), 2);
    EXPECT_TRUE(log.contains("KELVData.db had no table hero_war: created empty"));
    EXPECT_TRUE(log.contains("KELVData.db had no table user_info: created empty"));
}

TEST_F(DBManagerTest, FrontierReadTakesTheLastRowOrKeepsTheValue) {
    GameRecord* r = GameRecord::shared();
    EXPECT_EQ(r->getNowLevel(), 1);
    Sql sql(dbPath());
    sql.exec("update game_levels set level_completion = 1");
    // 0 is no level of the table, so it shows that a read without any frontier row leaves the
    // value alone.
    r->setNowLevel(0);
    m->getNowlevelData();
    EXPECT_EQ(r->getNowLevel(), 0);
    // With two frontier rows each one read overwrites the one before, so 7 remains.
    sql.exec("update game_levels set level_completion = 2 where level_uid in (4, 7)");
    m->getNowlevelData();
    EXPECT_EQ(r->getNowLevel(), 7);
}

TEST_F(DBManagerTest, ExperiencePerGrade) {
    GameRecord* r = GameRecord::shared();
    m->getExperience(1, "1");
    EXPECT_EQ(r->getExperience(), 30);
    m->getExperience(1, "20");  // no such grade: unchanged
    EXPECT_EQ(r->getExperience(), 30);
    eng::LogCapture log;
    m->getExperience(1, "grade");  // not a number: grade 0, which has no row
    EXPECT_EQ(r->getExperience(), 30);
    EXPECT_FALSE(log.contains("failed"));
}

namespace {

// Row counts of every table of the shipped file.
std::string tableCounts(Sql& sql) {
    // Losing, emptying or adding rows in any of the nine tables changes this text, so one
    // comparison covers them all.
    std::string out;
    for (const char* t : {"game_levels", "game_heros", "hero_upgrade", "unlock_hero", "achievement",
                          "hero_war", "lightning", "user_info", "cards_matrix"})
        out += std::string(t) + "=" + sql.value(std::string("select count(*) from ") + t) + " ";
    return out;
}

// The row counts, the user_info row and the knife counts.
std::string tablesAndUser(Sql& sql) {
    // Goes beyond the counts for user_info and lightning, because a changed value there would
    // leave the row counts the same.
    std::string out = tableCounts(sql);
    for (const auto& row : sql.rows("select * from user_info"))
        for (const auto& cell : row) out += cell + ",";
    return out + sql.value("select group_concat(other_lightning) from lightning");
}

}  // namespace

// Texts held where numbers belong never run as SQL: each goes into the
// statement as the integer atoi reads from it.
TEST_F(DBManagerTest, HostileBoardCellsAndGradeTextsNeverRunAsSql) {
    struct Case {
        const char* name;
        std::string text;
        const char* value;  // what the save stores
    } cases[] = {
        {"drop", "0 where 0; drop table user_info; --", "0"},
        {"update of another table", "5; update lightning set other_lightning = 999", "5"},
        {"quote", "3' or '1'='1", "3"},
        {"huge number", "99999999999999999999", "2147483647"},
        {"huge negative", "-99999999999999999999", "-2147483648"},
        {"empty", "", "0"},
        {"blanks and sign", "  -7 ", "-7"},
    };
    Sql sql(dbPath());
    const std::string intact = tablesAndUser(sql);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Board: the text in the number cell of cell (3, 2), then in every
        // value cell of the row after it.
        m->getCardsMatrix();
        // Index 19 is cell (3, 2), as 2 * 8 + 3 = 19, and index 20 is its right neighbour (4, 2).
        // The board is loaded afresh for each case, so no text of an earlier case is left in
        // memory.
        RowTable& board = GameRecord::shared()->cardsMatrix;
        board[19][4] = c.text;
        // Texts 3 to 5 are the type, the number and the box mode, so each of the three values in
        // the statement meets the case text once.
        for (std::size_t k = 3; k <= 5; ++k) board[20][k] = c.text;
        eng::LogCapture log;
        m->updateCardsMatrix();
        EXPECT_FALSE(log.contains("failed"));
        // The logged statement must already hold the plain integer: the text is converted before
        // the SQL is put together. The box mode of this row is the loaded one.
        EXPECT_TRUE(log.contains(std::string("card_number = ") + c.value + ",card_box_type = " +
                                 board[19][5] + " where card_column = 3 and card_row = 2 "));
        EXPECT_EQ(sql.value("select card_number from cards_matrix where card_column = 3 and card_row = 2"),
                  c.value);
        EXPECT_EQ(sql.rows("select card_type, card_number, card_box_type from cards_matrix where "
                           "card_column = 4 and card_row = 2"),
                  (std::vector<std::vector<std::string>>{{c.value, c.value, c.value}}));
        EXPECT_EQ(tablesAndUser(sql), intact);

        // Grade: the experience of that grade, unchanged when it has none.
        const std::string experience = sql.value(
            std::string("select grade_experience from hero_upgrade where hero_id = 1 and hero_grade = ") + c.value);
        GameRecord::shared()->setExperience(-1);
        m->getExperience(1, c.text);
        EXPECT_EQ(GameRecord::shared()->getExperience(), experience == "<none>" ? -1 : std::stoi(experience));
        EXPECT_EQ(tablesAndUser(sql), intact);
    }
    // The canonical texts come through unchanged.
    m->getExperience(1, "2");
    EXPECT_EQ(GameRecord::shared()->getExperience(), 45);
}

// The quoted texts are the game's own, but a quote in them cannot end the
// literal.
TEST_F(DBManagerTest, QuotesInTheDateAndEquipmentTextsStayInTheirLiterals) {
    Sql sql(dbPath());
    const std::string intact = tableCounts(sql);
    // If the quote ended the literal, the rest would run as a statement of its own and drop
    // user_info.
    const std::string date = "2024'; drop table user_info; --";
    eng::LogCapture log;
    m->updateLastLoginTime(date);
    // The whole text comes back, quote included, so it was neither cut nor altered on its way into
    // the file.
    EXPECT_EQ(sql.value("select lastlogin_date from user_info"), date);
    EXPECT_EQ(GameRecord::shared()->getLastLoginDate(), date);
    m->updateEqiupment(2, std::string(gbk::TONG) + "' where 0; delete from game_heros; --");
    EXPECT_EQ(sql.value("select hero_equipment from game_heros where hero_uid = 2"),
              "铜' where 0; delete from game_heros; --");
    EXPECT_FALSE(log.contains("failed"));
    EXPECT_EQ(tableCounts(sql), intact);
    // Inside an SQL literal two quotes stand for one, so the pattern finds equipment that begins
    // with 铜 and a quote. One match means that the update reached hero 2 alone.
    EXPECT_EQ(sql.value("select count(*) from game_heros where hero_equipment like '铜''%'"), "1");
}

TEST_F(DBManagerTest, WinningLevels) {
    GameRecord* r = GameRecord::shared();
    // The frontier 7 won: 8 becomes the frontier.
    setFrontier(7);
    // Winning the frontier marks it passed, saves the score and moves the frontier up by one, in
    // the file and in memory alike.
    m->updatelevelData(7, 100);
    EXPECT_EQ(completion(7), "1");
    EXPECT_EQ(completion(8), "2");
    EXPECT_EQ(memCompletion(7), "1");
    EXPECT_EQ(memCompletion(8), "2");
    EXPECT_EQ(r->getNowLevel(), 8);
    EXPECT_EQ(Sql(dbPath()).value("select level_score from game_levels where level_uid = 7"), "100");

    // A passed level won again moves no frontier.
    m->updatelevelData(3, 100);
    EXPECT_EQ(r->getNowLevel(), 8);
    EXPECT_EQ(completion(8), "2");

    // Level 53 won: no frontier is left.
    setFrontier(53);
    m->updatelevelData(53, 100);
    // There is no level 54 to move to, so the current level stays 53 although no row holds
    // completion 2 any more.
    EXPECT_EQ(r->getNowLevel(), 53);
    EXPECT_EQ(Sql(dbPath()).value("select count(*) from game_levels where level_completion = 2"), "0");
}

TEST_F(DBManagerTest, PickingAnotherLevelOnTheMap) {
    GameRecord* r = GameRecord::shared();
    setFrontier(9);
    // Picking a level moves the frontier to it: the old one, 9, counts as passed and 3 takes the
    // value 2. Winning level 3 afterwards therefore moves the frontier to 4, unlike the win of an
    // already passed level.
    m->updateSelectLevelData(3, 100);
    EXPECT_EQ(completion(9), "1");
    EXPECT_EQ(completion(3), "2");
    EXPECT_EQ(memCompletion(9), "1");
    EXPECT_EQ(memCompletion(3), "2");
    EXPECT_EQ(r->getNowLevel(), 3);
    m->updatelevelData(3, 100);
    EXPECT_EQ(completion(4), "2");
    EXPECT_EQ(r->getNowLevel(), 4);

    // The level being played picked again stays the frontier.
    m->updateSelectLevelData(4, 100);
    // The old and the new frontier are the same row here. The value 2 must win over the 1 that
    // marks the old one, or no level would be left to play.
    EXPECT_EQ(completion(4), "2");
    EXPECT_EQ(memCompletion(4), "2");
}

TEST_F(DBManagerTest, WritesOutsideTheirTablesAreSkipped) {
    GameRecord* r = GameRecord::shared();
    Sql sql(dbPath());
    const std::string levelsBefore = sql.value("select group_concat(level_completion) from game_levels");
    const RowTable memBefore = r->allLevels;
    eng::LogCapture log;
    // The numbers lie just outside the tables: levels run from 1 to 53 and achievements from 1 to
    // 35. Each of the seven calls must log one skip and leave the file and memory as they were.
    m->updatelevelData(0, 100);
    m->updatelevelData(54, 100);
    m->updateSelectLevelData(0, 100);
    m->updateAchieves(0);
    m->updateAchieves(36);
    m->unlockHero(19);
    m->updateSkillTime(0, 3);
    EXPECT_EQ(sql.value("select group_concat(level_completion) from game_levels"), levelsBefore);
    EXPECT_EQ(r->allLevels, memBefore);
    EXPECT_EQ(count(log, "skipped"), 7);

    // A frontier of 0 (no battle yet): only the chosen level is written.
    r->setNowLevel(0);
    // With a current level of 0 there is no old frontier to mark as passed, and the pick must not
    // fail because of that.
    m->updateSelectLevelData(5, 100);
    EXPECT_EQ(completion(5), "2");
    EXPECT_EQ(r->getNowLevel(), 5);

    // Rows not loaded: the statement runs, memory is left alone.
    r->achieves.clear();
    m->updateAchieves(2);
    // The file is updated although the list in memory is empty; the manager must not index into it
    // or add rows.
    EXPECT_EQ(sql.value("select achieve_completion from achievement where achieve_uid = 2"), "1");
    EXPECT_TRUE(r->achieves.empty());
}

TEST_F(DBManagerTest, HeroWrites) {
    Sql sql(dbPath());
    eng::LogCapture log;
    // The first hero leaves the battle and the second joins, with 0 for nobody. So (0, 5) only
    // adds, (5, 0) only removes, and (2, 3) adds 3 although 2 was not in battle.
    m->changeWarHero(0, 5);
    EXPECT_EQ(sql.value("select group_concat(hero_uid) from game_heros where hero_in_war = 1"), "5");
    m->changeWarHero(5, 0);
    EXPECT_EQ(sql.value("select count(*) from game_heros where hero_in_war = 1"), "0");
    m->changeWarHero(2, 3);
    EXPECT_EQ(sql.value("select group_concat(hero_uid) from game_heros where hero_in_war = 1"), "3");

    m->getHeros();
    // A copy, not a reference, so that it can show the cooling writes leave the loaded rows alone.
    const RowTable heroes = GameRecord::shared()->allHeros;
    m->updateSkillTime(4, 6);
    m->updateSkillTime(9, 2);
    m->updateAllSkillTime();
    EXPECT_EQ(sql.value("select sum(remain_skill_cooling) from game_heros"), "0");
    EXPECT_EQ(GameRecord::shared()->allHeros, heroes);  // memory untouched until reloaded

    // Here the value comes first and the hero second: 77 experience for hero 2, and likewise grade
    // 4 for hero 2 below.
    m->updateExperience(77, 2);
    EXPECT_EQ(GameRecord::shared()->getExperience(), 77);
    m->updateGrade(4, 2);
    m->unlockHero(2);
    // The game holds equipment texts in GBK while the file holds UTF-8. The manager converts on
    // the way in and back again on loading, so the two checks expect different bytes for the same
    // text.
    std::string equipment = std::string(gbk::TONG) + gbk::JIN;
    m->updateEqiupment(2, equipment);
    EXPECT_EQ(sql.value("select hero_equipment from game_heros where hero_uid = 2"), "铜金");
    m->getHeros();
    // Index 1 is hero 2. Its texts 5, 6, 8 and 13 are the unlock mark, grade, equipment and
    // experience, read back from the file by the reload just before.
    const std::vector<std::string>& h = GameRecord::shared()->allHeros[1];
    EXPECT_EQ(h[5], "1");
    EXPECT_EQ(h[6], "4");
    EXPECT_EQ(h[8], equipment);  // back in GBK
    EXPECT_EQ(h[13], "77");
}

TEST_F(DBManagerTest, BattleSeats) {
    Sql sql(dbPath());
    m->insertHeroWar(4, 1);
    m->insertHeroWar(9, 3);
    m->getWarHeros();
    const RowTable& war = GameRecord::shared()->warHeros;
    // The list has three entries however many heroes are seated; an empty row fills the place left
    // over.
    ASSERT_EQ(war.size(), 3u);
    EXPECT_EQ(war[0][1], "4");
    EXPECT_EQ(war[1][2], "3");
    EXPECT_TRUE(war[2].empty());
    // The two calls use different keys: updateHeroWar puts hero 6 into seat 3 in place of hero 9,
    // and deleteWarHero removes by hero, not by seat. One row is left.
    m->updateHeroWar(6, 3);
    m->deleteWarHero(4);
    EXPECT_EQ(sql.rows("select hero_id, order_num from hero_war"),
              (std::vector<std::vector<std::string>>{{"6", "3"}}));
}

TEST_F(DBManagerTest, UserValuesAndKnives) {
    GameRecord* r = GameRecord::shared();
    Sql sql(dbPath());
    m->updateOtherLightningNum(12);
    m->updateFixedLightningNum(3);
    m->updateLastLoginTime("20240229");
    m->updateHighestScore(1234);
    m->updateReadCardsMatrixFlag(1);
    m->updateNewGuideFlag(1);
    m->updateMusicSwitch(0);
    m->updateSoundSwitch(0);
    m->updateNowLevelScore(88);
    m->updateNowLevelTurn(17);
    EXPECT_EQ(sql.rows("select other_lightning, fixed_lightning from lightning"),
              (std::vector<std::vector<std::string>>{{"12", "3"}}));
    EXPECT_EQ(sql.rows("select higher_score, lastlogin_date, read_cards_matrix, now_level_score, "
                       "now_level_turn, new_guide_flag, music_switch, sound_switch from user_info"),
              (std::vector<std::vector<std::string>>{
                  {"1234", "20240229", "1", "88", "17", "1", "0", "0"}}));
    // Clears the values the updates left in memory, so the checks below can pass only with what is
    // read from the file.
    datatest::resetRecord();
    m->getOtherLightningNum();
    m->getFixedLightningNum();
    m->getLastLoginTime();
    m->getHighestScore();
    m->getNowLevelTurn();
    EXPECT_EQ(r->getOtherLightning(), 12);
    EXPECT_EQ(r->getFixedLightning(), 3);
    EXPECT_EQ(r->getLastLoginDate(), "20240229");
    EXPECT_EQ(r->getHighestScore(), 1234);
    EXPECT_EQ(r->getNowLevelTurn(), 17);

    // The record follows the argument even when the statement fails.
    sql.exec("drop table lightning");
    eng::LogCapture log;
    m->updateOtherLightningNum(40);
    EXPECT_EQ(r->getOtherLightning(), 40);
    EXPECT_TRUE(log.contains("update failed,error :1,cause :no such table: lightning"));
}

TEST_F(DBManagerTest, AchievementCompletion) {
    // Loaded first, so the updates have rows to change. Achievement 17 is at index 16 and 35 at
    // index 34, with the completion in text 3.
    m->getAchieves();
    m->updateAchieves(17);
    m->updateAchieves(35);
    EXPECT_EQ(GameRecord::shared()->achieves[16][3], "1");
    EXPECT_EQ(GameRecord::shared()->achieves[34][3], "1");
    // Set to 0 so that the 2 must come from counting the completed rows in the file.
    GameRecord::shared()->setAchieveNum(0);
    m->getAchieveNum();
    EXPECT_EQ(GameRecord::shared()->getAchieveNum(), 2);
}

TEST_F(DBManagerTest, BoardSaveRoundTripInOneTransaction) {
    m->getCardsMatrix();
    RowTable& board = GameRecord::shared()->cardsMatrix;
    ASSERT_EQ(board.size(), 56u);
    // The values differ from row to row, so a cell saved in the wrong place would show. Row 20,
    // for example, gets type 3, number 1020 and box mode 2.
    for (std::size_t i = 0; i < board.size(); ++i) {
        board[i][3] = std::to_string(i % 9 + 1);
        board[i][4] = std::to_string(1000 + i);
        board[i][5] = std::to_string(i % 3);
    }
    const RowTable saved = board;

    eng::LogCapture log;
    m->updateCardsMatrix();
    EXPECT_EQ(count(log, "*********sql = update cards_matrix set card_type = "), 56);
    // The first log line is already the update of the first row, with its column and row in the
    // where clause rather than its uid.
    EXPECT_EQ(log.lines()[0],
              "*********sql = update cards_matrix set card_type = " + saved[0][3] +
                  ",card_number = " + saved[0][4] + ",card_box_type = " + saved[0][5] +
                  " where card_column = " + saved[0][1] + " and card_row = " + saved[0][2] +
                  " ***********");
    EXPECT_FALSE(log.contains("failed"));

    datatest::resetRecord();
    m->getCardsMatrix();
    EXPECT_EQ(GameRecord::shared()->cardsMatrix, saved);
}

TEST_F(DBManagerTest, BoardSaveRollsBackWhenACellFails) {
    Sql sql(dbPath());
    const auto before = sql.rows("select * from cards_matrix order by card_uid");
    m->getCardsMatrix();
    RowTable& board = GameRecord::shared()->cardsMatrix;
    // A number for all cells, so that any cell kept from the failed save would differ from the
    // rows read before.
    for (auto& row : board) row[4] = "500";
    // The update of cell (5, 4) fails.
    sql.exec("create trigger refuse before update on cards_matrix when old.card_column = 5 and "
             "old.card_row = 4 begin select raise(abort, 'refused'); end");

    eng::LogCapture log;
    m->updateCardsMatrix();
    EXPECT_TRUE(log.contains("update failed,error :19,cause :refused"));
    EXPECT_TRUE(log.contains("board save: the cell of column 5, row 4 was not written, rolled back"));
    // Cell (5, 4) is at index 4 * 8 + 5 = 37, so 37 cells were updated before the failure. The
    // rollback has to undo them all.
    EXPECT_EQ(sql.rows("select * from cards_matrix order by card_uid"), before);
    // Left in place, the trigger would make the next saves fail by itself, and the two cases below
    // would prove nothing.
    sql.exec("drop trigger refuse");

    // A row cut short, or a board short of a row, is not saved either.
    m->getCardsMatrix();
    for (auto& row : board) row[4] = "600";
    // Keeps the uid, column and row but drops the three values. Such a row stops the whole save,
    // while a fully empty row is skipped, as the next test shows.
    board[10].resize(3);
    m->updateCardsMatrix();
    EXPECT_EQ(sql.rows("select * from cards_matrix order by card_uid"), before);
    m->getCardsMatrix();
    for (auto& row : board) row[4] = "600";
    // The board was loaded again, so its rows are all complete and only the count, 55 instead of
    // 56, is wrong.
    board.pop_back();
    m->updateCardsMatrix();
    EXPECT_EQ(sql.rows("select * from cards_matrix order by card_uid"), before);
}

TEST_F(DBManagerTest, BoardWithLostRowsSavesTheRest) {
    Sql sql(dbPath());
    // Removes the first, one middle and the last cell, which leaves 53 rows.
    sql.exec("delete from cards_matrix where card_uid in (1, 20, 56)");
    m->getCardsMatrix();
    RowTable& board = GameRecord::shared()->cardsMatrix;
    ASSERT_EQ(board.size(), 56u);
    // The rows that are left move up and the gaps are filled with empty rows at the end. The index
    // of a row then no longer gives its cell; its column and row texts do.
    EXPECT_TRUE(board[53].empty() && board[54].empty() && board[55].empty());  // the padding
    for (auto& row : board)
        if (!row.empty()) row[4] = "700";

    eng::LogCapture log;
    m->updateCardsMatrix();
    EXPECT_EQ(count(log, "*********sql = "), 53);
    EXPECT_FALSE(log.contains("rolled back"));
    // Smallest and largest number are both 700, so each of the 53 rows was written, and the count
    // shows that the lost ones were not added again.
    EXPECT_EQ(sql.rows("select count(*), min(card_number), max(card_number) from cards_matrix"),
              (std::vector<std::vector<std::string>>{{"53", "700", "700"}}));
}
