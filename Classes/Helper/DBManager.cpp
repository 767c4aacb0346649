/*
 * Builds the game's SQL text and passes it to the shared SqliteHelper, keeping GameRecord's copy
 * of the data in step for the values that are changed during play. One of initAllDB or
 * initMemoryDB has to run first, then loadGameRecord fills the record; after that the update
 * methods write the database and, for some values, the record as well. Numbers enter statements
 * only through num(), free text only through SqliteHelper::quoted. Level, hero and achievement
 * numbers start at 1 and are checked against the counts in GameRecord before a statement is built.
 */
#include "DBManager.h"

#include <cstdlib>

#include "AssetNames.h"
#include "GameRecord.h"
#include "SqliteHelper.h"
#include "Tools.h"
#include "base/FileUtils.h"
#include "base/Log.h"

namespace {

constexpr int kLevelCount = GameRecord::kLevelCount;
constexpr int kHeroCount = GameRecord::kHeroCount;
constexpr int kAchieveCount = GameRecord::kAchieveCount;
constexpr int kBoardRows = GameRecord::kBoardRows;

// Accepts only an int, so whatever it returns is a plain decimal number that can be joined into a
// statement without quotes.
std::string num(int v) { return std::to_string(v); }

// The integer a decimal text stands for, read as every stored number is
// (Tools::storedInt). Numbers that come as text (board cells, a grade) go
// into statements only as num() of this value, so no text of a cell ever
// reaches SQL; a canonical decimal text comes out byte for byte as it went in.
int decimal(const std::string& text) { return Tools::storedInt(text); }

// Sets one cell of a row table when that row holds the column; rows beyond
// the database's rows are empty.
void setCell(RowTable& table, int row, std::size_t column, const char* text) {
    // Callers pass uid - 1 as the row, so the tables in the record must be in uid order without
    // gaps: level 1 is row 0 and level 53 is row 52. A table that was loaded short is left as it
    // is rather than grown.
    if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return;
    std::vector<std::string>& cells = table[static_cast<std::size_t>(row)];
    if (column < cells.size()) cells[column] = text;
}

// `op` is the name of the calling method and serves only the log line. Callers return, or skip one
// statement, on false; levels 0 and 54 are both refused, which also keeps level - 1 a usable row
// index.
bool levelInRange(int level, const char* op) {
    if (level >= 1 && level <= kLevelCount) return true;
    eng::log("%s: level %d outside 1..%d, skipped", op, level, kLevelCount);
    return false;
}

bool heroInRange(int heroUid, const char* op) {
    if (heroUid >= 1 && heroUid <= kHeroCount) return true;
    eng::log("%s: hero %d outside 1..%d, skipped", op, heroUid, kHeroCount);
    return false;
}

// Stores `n` in `column` of the one-row `table` and sets the same value in
// the record.
void storeValue(const char* table, const char* column, int n, void (GameRecord::*set)(int)) {
    // There is no where clause, so this relies on the table having a single row; with no row, the
    // update changes nothing. Table and column names cannot be bound as parameters in SQL, so
    // callers pass fixed literals. The record takes the value whatever the statement's result, and
    // the running game goes on with it.
    SqliteHelper::shareDB()->updateData(std::string("update ") + table + " set " + column + " = " +
                                        num(n));
    (GameRecord::shared()->*set)(n);
}

// Both members point to string literals. The name goes to createTable beside the statement and
// also into the log, so it has to match the name inside the SQL.
struct TableCreation {
    const char* name;
    const char* sql;
};

// Column order matters here: several tables are read with "select *" and their cells are then
// addressed by position. level_completion is the third column of game_levels, hence index 2 in the
// level updates, and achieve_completion is the fourth of achievement, hence index 3. Moving a
// column means changing those indexes too.
const TableCreation kTables[] = {
    {"game_levels",
     "create table game_levels (level_uid integer primary key autoincrement,level_name "
     "nvarchar,level_completion bool,level_require_score integer,level_require_turn "
     "integer,level_score integer);"},
    {"game_heros",
     "create table game_heros (hero_uid integer primary key autoincrement,hero_name "
     "nvarchar,hero_image nvarchar,hero_star integer,hero_in_war bool,hero_is_had "
     "bool,hero_now_grade integer,hero_attack float,hero_equipment nvarchar,hero_skill "
     "nvarchar,hero_skill_cooling integer,skill_comsume integer);"},
    {"hero_upgrade",
     "create table hero_upgrade (upgrade_uid integer primary key autoincrement,hero_id "
     "integer,hero_grade integer,grade_experience integer)"},
    {"unlock_hero",
     "create table unlock_hero (unlock_uid integer primary key autoincrement,hero_id "
     "integer,unlock_box nvarchar,unlock_lightning integer)"},
    {"achievement",
     "create table achievement (achieve_uid integer primary key autoincrement,achieve_descript "
     "nvarchar,achieve_awards integer,achieve_completion bool, achieve_image nvarcher)"},
    {"hero_war",
     "create table hero_war (hero_war_uid integer primary key autoincrement,hero_id "
     "integer,order_num integer)"},
    {"lightning",
     "create table lightning (lightning_uid integer primary key autoincrement,total_lightning "
     "integer,renew_lightning integer,get_lightning integer)"},
    {"user_info",
     "create table user_info (user_uid integer primary key autoincrement,higher_score "
     "integer,lastlogin_date datetime,read_cards_matrix integer,now_level_score integer, "
     "now_level_turn integer,new_guide_flag integer, music_switch integer, sound_switch "
     "integer)"},
    {"cards_matrix",
     "create table cards_matrix (card_uid integer primary key autoincrement,card_column "
     "integer,card_row integer,card_type integer,card_number integer,card_box_type integer)"},
};

}  // namespace

// The local static is built on the first call, which C++ makes safe across threads, and is never
// deleted, so the pointer stays valid until the program ends.
DBManager* DBManager::shareManager() {
    static DBManager* manager = new DBManager();
    return manager;
}

void DBManager::initAllDB() {
    SqliteHelper* db = SqliteHelper::shareDB();
    // The database must be open before the loop, since createTable works on the connection held by
    // the shared helper.
    db->createDb(res::DB_FILE_NAME);
    // A table the file lacks starts empty: said, since its rows are gone.
    for (const TableCreation& table : kTables) {
        // True means the table was created just now; for a table that was already there nothing is
        // logged.
        if (db->createTable(table.sql, table.name))
            eng::log("%s had no table %s: created empty", res::DB_FILE_NAME, table.name);
    }
}

void DBManager::initMemoryDB() {
    SqliteHelper* db = SqliteHelper::shareDB();
    // The shipped rows, so that the screens find what they index; empty
    // tables only when even the asset cannot be read.
    const std::string shipped = eng::FileUtils::getInstance()->fullPathForFilename(res::DB_FILE_NAME);
    // The empty path is tested first, so a copy is attempted only with a file that was found. A
    // failed copy and a missing asset both end in the else branch, but only the missing asset gets
    // its own log line there.
    if (!shipped.empty() && db->createMemoryDbFrom(shipped)) {
        eng::log("in-memory database: a copy of %s", shipped.c_str());
    } else {
        if (shipped.empty()) eng::log("in-memory database: no shipped %s", res::DB_FILE_NAME);
        db->createMemoryDb();
        eng::log("in-memory database: empty tables");
    }
    // Runs after a successful copy as well, which adds any table the shipped file does not have.
    // The results are not needed, so no table is named in the log as it is in initAllDB.
    for (const TableCreation& table : kTables) db->createTable(table.sql, table.name);
}

// --- reads -----------------------------------------------------------------

// The order is the start-up's: keep it.
void DBManager::loadGameRecord() {
    // Each call runs one query and leaves its result in GameRecord, so the methods return nothing
    // and a screen must read the record afterwards.
    getLastLoginTime();
    getHighestScore();
    getReadCardsMatrixFlag();
    getNowLevelScore();
    getNowLevelTurn();
    getNewGuideFlag();
    getMusicSwitch();
    getSoundSwitch();
    getNowlevelData();
    getHeros();
    getWarHeros();
    getUnlock_mode();
    getAchieveNum();
    getAchieves();
    getAllLevelData();
    getOtherLightningNum();
    getFixedLightningNum();
    getCardsMatrix();
}

// In level_completion, 2 marks the level now open for play and 1 a finished one. The level updates
// turn the old 2 into 1 before they set a new 2, so this query is meant to find one row. Once
// level 53 is finished through updatelevelData no row holds 2, and the query finds none.
void DBManager::getNowlevelData() {
    SqliteHelper::shareDB()->getlevelData(
        "select level_uid from game_levels where level_completion = 2", nullptr);
}

void DBManager::getAllLevelData() {
    SqliteHelper::shareDB()->getAllLevels("select * from game_levels");
}

void DBManager::getHeros() { SqliteHelper::shareDB()->getAllHeros("select * from game_heros"); }

void DBManager::getWarHeros() { SqliteHelper::shareDB()->getWarHeros("select * from hero_war"); }

void DBManager::getUnlock_mode() {
    SqliteHelper::shareDB()->getUnlockMode("select * from unlock_hero");
}

// A count gives one row even when nothing is completed, with the value 0. updateAchieves does not
// touch this count in the record, so this has to run again before a new total shows.
void DBManager::getAchieveNum() {
    SqliteHelper::shareDB()->getAchieveNum(
        "select count(achieve_uid) from achievement where achieve_completion = 1");
}

void DBManager::getAchieves() { SqliteHelper::shareDB()->getAchieves("select * from achievement"); }

// For hero 2 and grade "3" the condition reads "hero_id = 2 and hero_grade = 3". The grade passes
// through decimal() and num(), so text around the number cannot become part of the statement.
void DBManager::getExperience(int heroId, std::string grade) {
    SqliteHelper::shareDB()->getExperience(
        "select grade_experience from hero_upgrade where hero_id = " + num(heroId) +
        " and hero_grade = " + num(decimal(grade)));
}

// Both knife counts live in the same row of the lightning table, in separate columns, and are read
// and written independently.
void DBManager::getOtherLightningNum() {
    SqliteHelper::shareDB()->getOtherLightning("select other_lightning from lightning");
}

void DBManager::getFixedLightningNum() {
    SqliteHelper::shareDB()->getFixedLightning("select fixed_lightning from lightning");
}

// This and the other user_info reads have no where clause, because that table holds one row for
// the one player.
void DBManager::getLastLoginTime() {
    SqliteHelper::shareDB()->getLastLoginTime("select lastlogin_date from user_info");
}

void DBManager::getHighestScore() {
    SqliteHelper::shareDB()->getHighestScore("select higher_score from user_info");
}

void DBManager::getReadCardsMatrixFlag() {
    SqliteHelper::shareDB()->getReadCardsMatrixFlag("select read_cards_matrix from user_info");
}

void DBManager::getNewGuideFlag() {
    SqliteHelper::shareDB()->getNewGuideFlag("select new_guide_flag from user_info");
}

void DBManager::getMusicSwitch() {
    SqliteHelper::shareDB()->getMusicSwitch("select music_switch from user_info");
}

void DBManager::getSoundSwitch() {
    SqliteHelper::shareDB()->getSoundSwitch("select sound_switch from user_info");
}

void DBManager::getNowLevelScore() {
    SqliteHelper::shareDB()->getNowLevelScore("select now_level_score from user_info");
}

void DBManager::getNowLevelTurn() {
    SqliteHelper::shareDB()->getNowLevelTurn("select now_level_turn from user_info");
}

// No order is asked for. Saving does not depend on it, since updateOneCard finds each cell by the
// column and row numbers stored in the row itself, not by its place in the list.
void DBManager::getCardsMatrix() {
    SqliteHelper::shareDB()->getAllCardsMatrix("select * from cards_matrix");
}

// --- levels ----------------------------------------------------------------

void DBManager::updatelevelData(int level, int score) {
    // Checked before anything is written, so a bad level leaves both the database and the record
    // untouched.
    if (!levelInRange(level, "updatelevelData")) return;
    SqliteHelper* db = SqliteHelper::shareDB();
    GameRecord* record = GameRecord::shared();
    db->updateData("update game_levels set level_completion = 1,level_score = " + num(score) +
                   " where level_uid = " + num(level));
    setCell(record->allLevels, level - 1, 2, "1");
    // Only finishing the open level moves the game on. With level 5 open, finishing 5 sets row 5
    // to 1, row 6 to 2 and the current level to 6; replaying level 3 changes row 3 alone. Level 53
    // has no successor, so the current level stays at 53.
    if (level != kLevelCount && record->getNowLevel() == level) {
        db->updateData("update game_levels set level_completion = 2 where level_uid = " +
                       num(level + 1));
        // The next level has number level + 1, so its row index is `level` itself.
        setCell(record->allLevels, level, 2, "2");
        record->setNowLevel(level + 1);
    }
}

void DBManager::updateSelectLevelData(int level, int score) {
    if (!levelInRange(level, "updateSelectLevelData")) return;
    SqliteHelper* db = SqliteHelper::shareDB();
    GameRecord* record = GameRecord::shared();
    const int now = record->getNowLevel();
    // The score goes to the level that was open until now, not to the selected one. If the record
    // holds no valid open level, for example 0, this half is skipped and logged, and the selected
    // level is still opened below.
    if (levelInRange(now, "updateSelectLevelData (frontier)")) {
        db->updateData("update game_levels set level_completion = 1,level_score = " +
                       num(score) + " where level_uid = " + num(now));
        setCell(record->allLevels, now - 1, 2, "1");
    }
    // Has to come after the block above: when the selected level is already the open one, its row
    // is set to 1 there and must end as 2. With level 8 open and 3 selected, row 8 ends as 1, row
    // 3 as 2, and the current level is 3.
    db->updateData("update game_levels set level_completion = 2 where level_uid = " + num(level));
    setCell(record->allLevels, level - 1, 2, "2");
    record->setNowLevel(level);
}

// --- heroes ----------------------------------------------------------------

void DBManager::updateExperience(int experience, int heroUid) {
    if (!heroInRange(heroUid, "updateExperience")) return;
    SqliteHelper::shareDB()->updateData("update game_heros set hero_now_experience = " +
                                        num(experience) + " where hero_uid = " + num(heroUid));
    // The setter takes no hero number, so this replaces the experience in the record whichever
    // hero it belonged to.
    GameRecord::shared()->setExperience(experience);
}

// Writes the database only. The hero table in the record keeps the old grade until getHeros runs
// again or the caller changes it; the same holds for the in-war, owned, equipment and skill
// updates below.
void DBManager::updateGrade(int grade, int heroUid) {
    if (!heroInRange(heroUid, "updateGrade")) return;
    SqliteHelper::shareDB()->updateData("update game_heros set hero_now_grade = " + num(grade) +
                                        " where hero_uid = " + num(heroUid));
}

// A uid of 0 means that side of the swap is empty: (3, 0) only takes hero 3 out and (0, 7) only
// puts hero 7 in. The sides are checked separately, so a bad number on one does not stop the
// other. This sets the flag in game_heros only; the seats in hero_war are changed by the battle
// seat methods.
void DBManager::changeWarHero(int outUid, int inUid) {
    SqliteHelper* db = SqliteHelper::shareDB();
    if (outUid != 0 && heroInRange(outUid, "changeWarHero")) {
        db->updateData("update game_heros set hero_in_war = 0 where hero_uid = " + num(outUid));
    }
    if (inUid != 0 && heroInRange(inUid, "changeWarHero")) {
        db->updateData("update game_heros set hero_in_war = 1 where hero_uid = " + num(inUid));
    }
}

void DBManager::unlockHero(int heroUid) {
    if (!heroInRange(heroUid, "unlockHero")) return;
    SqliteHelper::shareDB()->updateData("update game_heros set hero_is_had = 1 where hero_uid = " +
                                        num(heroUid));
}

void DBManager::updateEqiupment(int heroUid, std::string equipment) {
    if (!heroInRange(heroUid, "updateEqiupment")) return;
    // Conversion comes first and quoting last, so the doubling of quotes applies to the very text
    // that enters the statement: a text such as Bob's is written as 'Bob''s'.
    SqliteHelper::shareDB()->updateData("update game_heros set hero_equipment = '" +
                                        SqliteHelper::quoted(Tools::a2u(equipment.c_str())) +
                                        "' where hero_uid = " + num(heroUid));
}

void DBManager::updateSkillTime(int heroUid, int remaining) {
    if (!heroInRange(heroUid, "updateSkillTime")) return;
    SqliteHelper::shareDB()->updateData("update game_heros set remain_skill_cooling = " +
                                        num(remaining) + " where hero_uid = " + num(heroUid));
}

void DBManager::updateAllSkillTime() {
    // Deliberately without a where clause: the remaining cooling of every hero goes back to 0 in
    // one statement.
    SqliteHelper::shareDB()->updateData("update game_heros set remain_skill_cooling = 0");
}

// --- battle seats ----------------------------------------------------------

void DBManager::insertHeroWar(int heroId, int orderNum) {
    if (!heroInRange(heroId, "insertHeroWar")) return;
    // hero_war_uid is left out because SQLite numbers the new row itself. This adds a seat row,
    // while updateHeroWar changes the hero in a row that exists.
    SqliteHelper::shareDB()->insertData("insert into hero_war (hero_id,order_num) values (" +
                                        num(heroId) + "," + num(orderNum) + ")");
}

void DBManager::updateHeroWar(int heroId, int orderNum) {
    if (!heroInRange(heroId, "updateHeroWar")) return;
    // Finds the seat by order_num. If no row has that number nothing changes, so a seat must first
    // have been made with insertHeroWar.
    SqliteHelper::shareDB()->updateData("update hero_war set hero_id = " + num(heroId) +
                                        " where order_num = " + num(orderNum));
}

void DBManager::deleteWarHero(int heroId) {
    if (!heroInRange(heroId, "deleteWarHero")) return;
    // Removes the whole seat row, its order_num included, so updateHeroWar finds nothing for that
    // seat until insertHeroWar adds it again.
    SqliteHelper::shareDB()->deleteData("delete from hero_war where hero_id = " + num(heroId));
}

// --- achievements ----------------------------------------------------------

void DBManager::updateAchieves(int uid) {
    if (uid < 1 || uid > kAchieveCount) {
        eng::log("updateAchieves: achievement %d outside 1..%d, skipped", uid, kAchieveCount);
        return;
    }
    SqliteHelper::shareDB()->updateData(
        "update achievement set achieve_completion = 1 where achieve_uid = " + num(uid));
    // Achievement 1 is row 0, and index 3 is achieve_completion, so the loaded list shows the
    // completion without a new read.
    setCell(GameRecord::shared()->achieves, uid - 1, 3, "1");
}

// --- knives and user values --------------------------------------------------

void DBManager::updateOtherLightningNum(int n) {
    storeValue("lightning", "other_lightning", n, &GameRecord::setOtherLightning);
}

void DBManager::updateFixedLightningNum(int n) {
    storeValue("lightning", "fixed_lightning", n, &GameRecord::setFixedLightning);
}

void DBManager::updateLastLoginTime(std::string date) {
    // Does not use storeValue, which takes integers only. The quoted form is for the statement
    // alone; the record receives the date as it was passed in.
    SqliteHelper::shareDB()->updateData("update user_info set lastlogin_date = '" +
                                        SqliteHelper::quoted(date) + "'");
    GameRecord::shared()->setLastLoginDate(date);
}

void DBManager::updateHighestScore(int n) {
    // Stores `n` without comparing it with the old best, so the caller decides whether a score is
    // a new record.
    storeValue("user_info", "higher_score", n, &GameRecord::setHighestScore);
}

void DBManager::updateReadCardsMatrixFlag(int n) {
    storeValue("user_info", "read_cards_matrix", n, &GameRecord::setReadCardsMatrixFlag);
}

void DBManager::updateNewGuideFlag(int n) {
    storeValue("user_info", "new_guide_flag", n, &GameRecord::setNewGuideFlag);
}

void DBManager::updateMusicSwitch(int n) {
    storeValue("user_info", "music_switch", n, &GameRecord::setMusicSwitch);
}

void DBManager::updateSoundSwitch(int n) {
    storeValue("user_info", "sound_switch", n, &GameRecord::setSoundSwitch);
}

void DBManager::updateNowLevelScore(int n) {
    storeValue("user_info", "now_level_score", n, &GameRecord::setNowLevelScore);
}

void DBManager::updateNowLevelTurn(int n) {
    storeValue("user_info", "now_level_turn", n, &GameRecord::setNowLevelTurn);
}

// --- board -----------------------------------------------------------------

void DBManager::saveLevelState() {
    GameRecord* record = GameRecord::shared();
    // The four values are read before the first write, because each update below also sets its
    // value in the record. They are written back unchanged, which is what brings the database up
    // to the record.
    int highestScore = record->getHighestScore();
    int flag = record->getReadCardsMatrixFlag();
    int score = record->getNowLevelScore();
    int turn = record->getNowLevelTurn();
    updateHighestScore(highestScore);
    updateReadCardsMatrixFlag(flag);
    updateNowLevelScore(score);
    updateNowLevelTurn(turn);
    updateCardsMatrix();
    // The file alone then holds the whole save: players and backup tools
    // copy it without the log beside it.
    SqliteHelper::shareDB()->checkpoint();
}

void DBManager::updateCardsMatrix() {
    const RowTable& board = GameRecord::shared()->cardsMatrix;
    SqliteHelper* db = SqliteHelper::shareDB();
    // Zero means the transaction began. Any other result is kept and handed to endTransaction at
    // the end, in place of the 0 for commit or 1 for roll back that the loop's outcome gives.
    const int r = db->beginTransaction();
    // Without a transaction every cell would commit on its own, so a failed
    // begin saves nothing.
    bool allSaved = (r == 0);
    // A board with the wrong number of rows is refused before any cell is written, so a table that
    // is empty or only partly loaded cannot replace the stored board.
    if (allSaved && board.size() != static_cast<std::size_t>(kBoardRows)) {
        eng::log("board save: %d rows instead of %d, rolled back", static_cast<int>(board.size()),
                 kBoardRows);
        allSaved = false;
    }
    // allSaved is part of the condition, so the first failed cell ends the loop and no further
    // updates are run that would be rolled back anyway.
    for (std::size_t i = 0; allSaved && i < board.size(); ++i) {
        const std::vector<std::string>& cells = board[i];
        // A row with no cells pads a table that has lost rows: nothing to
        // write for it.
        if (cells.empty()) continue;
        // The six cells follow the columns of cards_matrix: uid, column, row, type, number and box
        // type. The check keeps the indexes 0 to 5 used below in range.
        if (cells.size() < 6) {
            eng::log("board save: row %d has %d cells, rolled back", static_cast<int>(i),
                     static_cast<int>(cells.size()));
            allSaved = false;
            break;
        }
        if (!updateOneCard(cells[0], cells[1], cells[2], cells[3], cells[4], cells[5])) {
            eng::log("board save: the cell of column %d, row %d was not written, rolled back",
                     decimal(cells[1]), decimal(cells[2]));
            allSaved = false;
        }
    }
    // A failed cell rolls the whole board back: never half a board.
    db->endTransaction(r != 0 ? r : (allSaved ? 0 : 1));
}

bool DBManager::updateOneCard(std::string uid, std::string column, std::string row,
                              std::string type, std::string number, std::string boxType) {
    (void)uid;
    // The cell is found by its column and row numbers; only type, number and box type are written.
    // A cell at column 2, row 5 with the texts "3", "1" and "0" gives "card_type = 3,card_number =
    // 1,card_box_type = 0 where card_column = 2 and card_row = 5".
    std::string sql = "update cards_matrix set card_type = " + num(decimal(type)) +
                      ",card_number = " + num(decimal(number)) +
                      ",card_box_type = " + num(decimal(boxType)) +
                      " where card_column = " + num(decimal(column)) +
                      " and card_row = " + num(decimal(row));
    eng::log("*********sql = %s ***********", sql.c_str());
    // The result matters here, unlike in the other updates: updateCardsMatrix uses it to choose
    // between keeping and rolling back the whole board.
    return SqliteHelper::shareDB()->updateData(sql);
}
