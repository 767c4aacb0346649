// The SQLite wrapper on real files: table creation, one-value queries, row
// loaders and transactions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <utility>

#include "DataTestSupport.h"
#include "GbkText.h"
#include "base/Log.h"

using datatest::DataTest;
using datatest::Sql;

namespace {

// Each test starts with the game's connection open on an empty file in a fresh directory. The
// game's own tables are not created here, so a test makes the tables it needs, or runs initAllDB
// itself.
class SqliteHelperTest : public DataTest {
protected:
    void SetUp() override {
        // The base step must come first: it sets the writable directory, and createDb resolves the
        // bare file name against it.
        DataTest::SetUp();
        ASSERT_TRUE(SqliteHelper::shareDB()->createDb("KELVData.db"));
    }
    SqliteHelper* db() { return SqliteHelper::shareDB(); }
};

}  // namespace

TEST_F(SqliteHelperTest, CreateTableRunsOnlyForAMissingTable) {
    const std::string create = "create table t (a integer)";
    EXPECT_FALSE(db()->isTableExisted("t"));
    EXPECT_TRUE(db()->createTable(create, "t"));
    EXPECT_TRUE(db()->isTableExisted("t"));

    // Capturing starts after the first creation, so an empty log speaks only for the call on the
    // existing table.
    eng::LogCapture log;
    // Existing: nothing run (a broken statement would fail), nothing logged.
    EXPECT_FALSE(db()->createTable("this is not sql", "t"));
    EXPECT_TRUE(log.lines().empty());

    // Missing, with a statement that fails: logged with code and cause.
    EXPECT_FALSE(db()->createTable("create table u (", "u"));
    // Code 1 is SQLite's general SQL error. The cause is matched only up to its label, so SQLite's
    // own wording of the syntax error is left open.
    EXPECT_TRUE(log.contains("create table failed,error :1,cause :"));
}

// Calls the call-back directly, in the shape sqlite3_exec uses: the flag as user pointer, one
// column, its text, and the column names. The names are null here, so the call-back has to work
// without them.
TEST_F(SqliteHelperTest, ExistenceTestReadsTheCountText) {
    // The call-back treats a count text starting with '0' as missing.
    bool flag = true;
    // Writable arrays, because the call-back takes char** and a string literal cannot be bound to
    // a plain char*.
    char zero[] = "0";
    char two[] = "2";
    char* values[] = {zero};
    SqliteHelper::isExisted(&flag, 1, values, nullptr);
    EXPECT_FALSE(flag);
    values[0] = two;
    SqliteHelper::isExisted(&flag, 1, values, nullptr);
    EXPECT_TRUE(flag);
    values[0] = nullptr;  // a NULL cell reads as empty text: present
    SqliteHelper::isExisted(&flag, 1, values, nullptr);
    EXPECT_TRUE(flag);
}

// The same failing update goes through all three methods. Only the verb in the log differs, as the
// SQL text is not compared with the method's name.
TEST_F(SqliteHelperTest, PlainExecuteLogsItsVerbOnFailure) {
    struct Case {
        bool (SqliteHelper::*op)(std::string);
        const char* log;
    } cases[] = {
        {&SqliteHelper::insertData, "insert failed,error :1,cause :no such table: nowhere"},
        {&SqliteHelper::deleteData, "delete failed,error :1,cause :no such table: nowhere"},
        {&SqliteHelper::updateData, "update failed,error :1,cause :no such table: nowhere"},
    };
    for (const Case& c : cases) {
        eng::LogCapture log;
        EXPECT_FALSE((db()->*c.op)("update nowhere set a = 1"));
        // getResult holds the code of the latest statement. It is 1 after each failure here and
        // back to 0 after the good insert below, so an old error does not stick.
        EXPECT_EQ(db()->getResult(), 1);
        EXPECT_TRUE(log.contains(c.log)) << c.log;
    }
    db()->createTable("create table t (a integer)", "t");
    EXPECT_TRUE(db()->insertData("insert into t values (1)"));
    EXPECT_EQ(db()->getResult(), 0);
}

// The call-back runs once per row and overwrites the record each time. No row therefore leaves the
// old value standing, and several rows leave the last one.
TEST_F(SqliteHelperTest, OneValueQueryKeepsTheLastRowOrTheOldValue) {
    // A second connection to the same file. Its statements commit on their own, so the game's
    // connection sees the new table in its next query.
    Sql sql(dbPath());
    sql.exec("create table v (n integer, d text); insert into v values (4, '20240105'), (7, "
             "'20240106')");
    GameRecord* r = GameRecord::shared();

    // 9 is not in the table, so finding it after the query proves that nothing was written.
    r->setNowLevel(9);
    EXPECT_TRUE(db()->getlevelData("select n from v where n > 100", nullptr));
    EXPECT_EQ(r->getNowLevel(), 9);  // no row: unchanged
    // Without an order clause the plain table is scanned in insertion order: 4 is stored first,
    // then 7 replaces it.
    EXPECT_TRUE(db()->getlevelData("select n from v", nullptr));
    EXPECT_EQ(r->getNowLevel(), 7);  // two rows: the second remains

    EXPECT_TRUE(db()->getLastLoginTime("select d from v"));
    EXPECT_EQ(r->getLastLoginDate(), "20240106");

    // NULL reads as empty text, so a number becomes 0.
    r->setHighestScore(5);
    // This gives one row holding NULL, unlike a query with no rows: the call-back does run, and
    // the 5 becomes 0.
    EXPECT_TRUE(db()->getHighestScore("select null"));
    EXPECT_EQ(r->getHighestScore(), 0);

    eng::LogCapture log;
    // A value other than 0 shows that a failed query leaves the record alone instead of clearing
    // it.
    r->setOtherLightning(3);
    EXPECT_FALSE(db()->getOtherLightning("select other_lightning from lightning"));
    EXPECT_EQ(r->getOtherLightning(), 3);
    EXPECT_TRUE(log.contains("get failed,error :1,cause :no such table: lightning"));
}

// Every number call-back reads its text as atoi does, held within the int
// range: an edited save's -2147483649 free knives are the least int, not
// wrapped round to the largest.
TEST_F(SqliteHelperTest, NumberCallBacksHoldStoredNumbersWithinTheIntRange) {
    Sql sql(dbPath());
    // Column n is declared without a type, so SQLite stores each value as given: the quoted ones
    // stay text and the last two stay integers.
    sql.exec("create table v (k integer, n)");
    sql.exec("insert into v values (1, '-2147483649'), (2, '99999999999'), (3, 'knives'), (4, ' 42 x'), "
             "(5, 2147483648), (6, -7)");
    // Reading stops at the first character that is no digit, after leading blanks and a sign: ' 42
    // x' gives 42 and 'knives' gives 0. 2147483648 is one above INT_MAX and is held there.
    // Neighbouring expected values differ, so a value left over from the previous row would fail.
    const std::pair<int, int> texts[] = {{1, INT_MIN}, {2, INT_MAX}, {3, 0}, {4, 42}, {5, INT_MAX}, {6, -7}};
    struct Query {
        bool (SqliteHelper::*run)(std::string);
        int (GameRecord::*get)() const;
    };
    // Pairs each query method with the getter of the record field it fills. A wrong pairing would
    // compare an unrelated field.
    const Query queries[] = {
        {&SqliteHelper::getAchieveNum, &GameRecord::getAchieveNum},
        {&SqliteHelper::getExperience, &GameRecord::getExperience},
        {&SqliteHelper::getOtherLightning, &GameRecord::getOtherLightning},
        {&SqliteHelper::getFixedLightning, &GameRecord::getFixedLightning},
        {&SqliteHelper::getHighestScore, &GameRecord::getHighestScore},
        {&SqliteHelper::getReadCardsMatrixFlag, &GameRecord::getReadCardsMatrixFlag},
        {&SqliteHelper::getNewGuideFlag, &GameRecord::getNewGuideFlag},
        {&SqliteHelper::getMusicSwitch, &GameRecord::getMusicSwitch},
        {&SqliteHelper::getSoundSwitch, &GameRecord::getSoundSwitch},
        {&SqliteHelper::getNowLevelScore, &GameRecord::getNowLevelScore},
        {&SqliteHelper::getNowLevelTurn, &GameRecord::getNowLevelTurn},
    };
    GameRecord* r = GameRecord::shared();
    for (const auto& [k, value] : texts) {
        SCOPED_TRACE(k);
        const std::string query = "select n from v where k = " + std::to_string(k);
        for (const Query& q : queries) {
            EXPECT_TRUE((db()->*q.run)(query));
            EXPECT_EQ((r->*q.get)(), value);
        }
        // Tested apart from the list because it takes a second argument and so does not fit the
        // member pointer type.
        EXPECT_TRUE(db()->getlevelData(query, nullptr));
        EXPECT_EQ(r->getNowLevel(), value);
    }
}

TEST_F(SqliteHelperTest, RowLoadersPadCapAndConvert) {
    Sql sql(dbPath());
    sql.exec("create table t (k integer, s text)");
    // The byte FF never occurs in UTF-8, and the cast keeps it unchecked. The whole cell is then
    // read as empty; the valid 'A' (41) after it is not saved.
    sql.exec("insert into t values (1, '无'), (2, null), (3, cast(x'ff41' as text))");
    GameRecord* r = GameRecord::shared();

    ASSERT_TRUE(db()->getAllHeros("select * from t"));
    // Three rows came from the query and fifteen were added. The added rows have no cells at all,
    // so code must check a row for emptiness before indexing into it.
    ASSERT_EQ(r->allHeros.size(), 18u);
    EXPECT_EQ(r->allHeros[0], (std::vector<std::string>{"1", gbk::WU}));  // held in GBK
    EXPECT_EQ(r->allHeros[1], (std::vector<std::string>{"2", ""}));       // NULL: empty
    EXPECT_EQ(r->allHeros[2], (std::vector<std::string>{"3", ""}));       // not UTF-8: empty
    for (std::size_t i = 3; i < 18; ++i) EXPECT_TRUE(r->allHeros[i].empty()) << i;

    // More rows than the table holds: the first N are kept.
    sql.exec("create table many (k integer)");
    // Makes the numbers 1 to 60, four more than the 56 rows the board holds. Index 55 must then be
    // 56, and 57 to 60 are dropped.
    sql.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 60) "
             "insert into many select i from n");
    ASSERT_TRUE(db()->getAllCardsMatrix("select * from many"));
    ASSERT_EQ(r->cardsMatrix.size(), 56u);
    EXPECT_EQ(r->cardsMatrix[55][0], "56");

    struct Loader {
        bool (SqliteHelper::*op)(std::string);
        RowTable GameRecord::*table;
        std::size_t rows;
    } loaders[] = {
        {&SqliteHelper::getAllLevels, &GameRecord::allLevels, 53},
        {&SqliteHelper::getAllHeros, &GameRecord::allHeros, 18},
        {&SqliteHelper::getWarHeros, &GameRecord::warHeros, 3},
        {&SqliteHelper::getUnlockMode, &GameRecord::unlockMode, 18},
        {&SqliteHelper::getAchieves, &GameRecord::achieves, 35},
        {&SqliteHelper::getAllCardsMatrix, &GameRecord::cardsMatrix, 56},
    };
    for (const Loader& l : loaders) {
        // k runs from 1 to 3, so this query succeeds with no rows, and each table must still come
        // out at its full fixed size.
        ASSERT_TRUE((db()->*l.op)("select * from t where k = 0"));
        EXPECT_EQ((r->*l.table).size(), l.rows);
    }
}

// A loader replaces the record's table only once every row has been read. After any failure the
// game goes on with the rows it had.
TEST_F(SqliteHelperTest, FailedLoaderKeepsThePreviousTable) {
    Sql sql(dbPath());
    sql.exec("create table t (k integer); insert into t values (1), (2), (3), (4)");
    GameRecord* r = GameRecord::shared();
    ASSERT_TRUE(db()->getAchieves("select * from t"));
    const RowTable before = r->achieves;

    // Prepare fails: silent, table kept.
    eng::LogCapture log;
    EXPECT_FALSE(db()->getAchieves("select * from missing_table"));
    EXPECT_EQ(r->achieves, before);
    EXPECT_TRUE(log.lines().empty());

    // A step that fails on the third row: no partial table.
    EXPECT_FALSE(db()->getAchieves(
        "select case when k = 3 then abs(-9223372036854775807 - 1) else k end from t"));
    EXPECT_EQ(r->achieves, before);
    // The expression builds the least 64-bit integer, whose absolute value does not fit, so abs
    // raises an error at run time. The case limits it to k = 3, which means preparing succeeds and
    // two rows are read before the failure.
    EXPECT_TRUE(log.contains("get failed,error :1,cause :integer overflow"));
}

TEST_F(SqliteHelperTest, LoadersReadOnAfterAnotherProgramChangedTheSchema) {
    Sql sql(dbPath());
    sql.exec("create table t (k integer); insert into t values (1), (2)");
    ASSERT_TRUE(db()->getAchieves("select * from t"));
    // The player's own shell adds a trigger behind the game's back.
    sql.exec("create table log (k integer); create trigger t_log after insert on t begin insert into log values (new.k); end");
    // The game's connection still remembers the schema from its first load. The next load has to
    // cope with the changed one instead of failing.
    sql.exec("insert into t values (3)");
    EXPECT_TRUE(db()->getAchieves("select * from t"));
    // After the first load this row was only padding, so the 3 can come from nowhere but the
    // second load.
    EXPECT_EQ(GameRecord::shared()->achieves[2][0], "3");
}

TEST_F(SqliteHelperTest, TransactionsCommitOrRollBack) {
    Sql sql(dbPath());
    sql.exec("create table t (a integer)");

    // The code returned by begin is handed to endTransaction, which commits on 0 and rolls back on
    // anything else.
    int r = db()->beginTransaction();
    ASSERT_EQ(r, 0);
    db()->insertData("insert into t values (1)");
    EXPECT_EQ(db()->endTransaction(r), 0);
    // Counted through the second connection, which sees committed rows only.
    EXPECT_EQ(sql.value("select count(*) from t"), "1");

    r = db()->beginTransaction();
    db()->insertData("insert into t values (2)");
    // The 1 stands in for a failed step in between. The result 0 is that of the rollback itself,
    // not the code passed in.
    EXPECT_EQ(db()->endTransaction(1), 0);  // non-zero: rolled back
    EXPECT_EQ(sql.value("select count(*) from t"), "1");

    // A begin inside a transaction fails and logs the GBK text.
    r = db()->beginTransaction();
    eng::LogCapture log;
    // SQLite does not nest transactions: the second begin fails, and the first one stays open.
    EXPECT_NE(db()->beginTransaction(), 0);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("\xBF\xAA\xCA\xBC", 0), 0u);  // "开始" in GBK
    // Ends the first transaction, which the failed begin left running.
    db()->endTransaction(1);
}

TEST_F(SqliteHelperTest, FailedOpenIsLogged) {
    eng::LogCapture log;
    // SQLite creates a missing file but not a missing directory, hence code 14, its "cannot open"
    // code.
    EXPECT_FALSE(db()->createDb("no_such_dir/KELVData.db"));
    EXPECT_TRUE(log.contains(dir + "/no_such_dir/KELVData.db"));
    EXPECT_TRUE(log.contains("open db failed ,error :14 ,cause: unable to open database file "));
    // Later statements fail and log; nothing crashes.
    EXPECT_FALSE(db()->updateData("update t set a = 1"));
    // The connection SQLite hands out for a failed open is closed and
    // forgotten: statements find none, and none is left holding memory.
    EXPECT_TRUE(log.contains("update failed,error :21,cause :no database is open"));
    ASSERT_EQ(::mkfifo((dir + "/fifo.db").c_str(), 0600), 0);
    EXPECT_FALSE(db()->createDb("fifo.db"));  // closes any connection, opens none
    // The byte count covers all of SQLite in this process, so it is taken while the game has no
    // connection. A handle kept after the failed open below would raise it.
    const sqlite3_int64 none = sqlite3_memory_used();
    EXPECT_FALSE(db()->createDb("no_such_dir/KELVData.db"));
    EXPECT_EQ(sqlite3_memory_used(), none);
}

TEST_F(SqliteHelperTest, AnythingButARegularFileIsNotOpened) {
    ASSERT_EQ(::mkfifo((dir + "/fifo.db").c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "/dir.db");
    for (const char* name : {"fifo.db", "dir.db"}) {
        SCOPED_TRACE(name);
        eng::LogCapture log;
        EXPECT_FALSE(db()->createDb(name));  // returns: the FIFO is never opened
        EXPECT_TRUE(log.contains("open db failed ,error :14 ,cause: not a regular file"));
        EXPECT_FALSE(db()->updateData("update t set a = 1"));
        EXPECT_TRUE(log.contains("update failed,error :21,cause :no database is open"));
        EXPECT_FALSE(db()->getAllHeros("select * from t"));
        // With no connection, begin already returns an error code, and ending with that code must
        // report an error too.
        EXPECT_NE(db()->endTransaction(db()->beginTransaction()), 0);
    }
}

TEST_F(SqliteHelperTest, FileCheckTellsSoundFilesFromUnreadableAndLockedOnes) {
    using Check = SqliteHelper::FileCheck;
    const std::string shipped = datatest::shippedDatabase();
    std::string bytes;
    {
        std::ifstream in(shipped, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string path = dir + "/check.db";
    // Truncating matters because the cases share one path: a short text must not keep the tail of
    // the longer data before it. The temporary stream closes at the end of the statement, so the
    // data is in the file before the check.
    auto write = [&](const std::string& data) { std::ofstream(path, std::ios::binary | std::ios::trunc) << data; };
    std::string randomBytes(4096, '\0');
    for (std::size_t i = 0; i < randomBytes.size(); ++i) randomBytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    std::string damaged = bytes;
    // The first 4096 bytes, with the file header, stay intact. The damage is found only by a check
    // that reads beyond the header.
    for (std::size_t i = 4096; i < 12288; ++i) damaged[i] = static_cast<char>(0x5A);  // the pages after the first
    const struct {
        const char* name;
        std::string data;
        Check expected;
    } cases[] = {
        {"the shipped file", bytes, Check::Readable},
        {"empty (an empty database)", "", Check::Readable},
        {"random bytes", randomBytes, Check::Unreadable},
        {"text", "the player's notes\n", Check::Unreadable},
        {"one byte, which SQLite takes for an empty database", "\n", Check::Unreadable},
        {"damaged pages", damaged, Check::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.data);
        std::string why;
        EXPECT_EQ(SqliteHelper::checkDatabaseFile(path, why), c.expected) << why;
        // The reason is filled in exactly when the verdict is not Readable.
        EXPECT_EQ(why.empty(), c.expected == Check::Readable) << why;
    }

    // Locked by another program beyond the busy timeout: nothing can be told.
    write(bytes);
    // The sound bytes were written back first, since the last case left a damaged file and the
    // verdict would have been Unreadable.
    Sql other(path);
    other.exec("begin exclusive");
    std::string why;
    EXPECT_EQ(SqliteHelper::checkDatabaseFile(path, why), Check::Busy);
    // The transaction has to end first, as SQLite cannot switch to log mode inside one.
    other.exec("rollback");
    // The same for a file in log mode that the other program holds alone:
    // busy, not looked at as the file stands.
    other.exec("pragma journal_mode = wal; pragma locking_mode = exclusive; begin exclusive");
    // In log mode a writer does not normally keep readers out. The exclusive locking mode does,
    // which is why it is set above.
    EXPECT_EQ(SqliteHelper::checkDatabaseFile(path, why), Check::Busy) << why;
    other.exec("rollback");
}

TEST_F(SqliteHelperTest, InMemoryCopyOfADatabaseFile) {
    GameRecord* r = GameRecord::shared();
    ASSERT_TRUE(db()->createMemoryDbFrom(datatest::shippedDatabase()));
    ASSERT_TRUE(db()->getAllLevels("select * from game_levels"));
    // The loader pads to 53 rows, so the size alone proves nothing. A filled last row shows that
    // all the levels were copied.
    EXPECT_FALSE(r->allLevels[52].empty());
    EXPECT_TRUE(db()->updateData("update user_info set higher_score = 5"));  // writable, in memory
    // The shipped file still has its 0, so the 5 went only into the copy.
    EXPECT_EQ(Sql(datatest::shippedDatabase()).value("select higher_score from user_info"), "0");

    std::ofstream(dir + "/junk.db") << "not a database at all, not even close";
    eng::LogCapture log;
    EXPECT_FALSE(db()->createMemoryDbFrom(dir + "/junk.db"));
    EXPECT_TRUE(log.contains("could not be loaded (file is not a database)")) << ::testing::PrintToString(log.lines());
    // The table was there in the first copy, so the failed load has also dropped that copy instead
    // of leaving it in use.
    EXPECT_FALSE(db()->isTableExisted("game_levels"));  // empty, and open
    EXPECT_TRUE(db()->createTable("create table t (a integer)", "t"));
}

// Another reader holding the file (the player's sqlite3, a backup tool) no
// longer makes the writes fail at once.
TEST_F(SqliteHelperTest, WritesWaitForAReaderThatHoldsTheFileForASecond) {
    std::filesystem::copy_file(datatest::shippedDatabase(), dbPath(),
                               std::filesystem::copy_options::overwrite_existing);
    DBManager::shareManager()->initAllDB();
    // Loads the board first, so that the rows changed below are complete ones for
    // updateCardsMatrix to write back.
    DBManager::shareManager()->getCardsMatrix();
    for (auto& row : GameRecord::shared()->cardsMatrix) row[4] = "321";

    std::promise<void> reading;
    std::thread reader([&] {
        Sql other(dbPath());
        other.exec("begin");
        // A plain begin takes no lock yet; the first read does.
        other.value("select count(*) from cards_matrix");  // holds the shared lock
        reading.set_value();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        other.exec("commit");
    });
    // The writes start only once the reader holds its lock. Otherwise they could finish before it
    // and test nothing.
    reading.get_future().wait();
    eng::LogCapture log;
    DBManager::shareManager()->updateNowLevelTurn(9);
    DBManager::shareManager()->updateCardsMatrix();
    reader.join();
    EXPECT_FALSE(log.contains("failed")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(Sql(dbPath()).value("select now_level_turn from user_info"), "9");
    // One distinct value means that every row was rewritten; a single row left behind would add
    // its old number to the list.
    EXPECT_EQ(Sql(dbPath()).value("select group_concat(distinct card_number) from cards_matrix"), "321");
}
