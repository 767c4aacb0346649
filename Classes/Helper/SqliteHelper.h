// The game's one connection to the game database. Every statement passes
// through here; only DBManager calls it. No operation throws: failures are
// logged and reported by the result.
#pragma once

#include <string>

#include "GameRecord.h"

struct sqlite3;

class SqliteHelper {
public:
    static SqliteHelper* shareDB();

    // Opens the writable directory's `name` (created empty when missing).
    // A connection already open is closed first, so a later call switches
    // files; the game opens one file once.
    bool createDb(const char* name);
    // Opens a private, empty in-memory database instead (closing an open
    // connection first): for a session that must leave no file behind.
    bool createMemoryDb();

    // Creates the table unless it exists; true only when it was created.
    bool createTable(std::string sql, std::string name);
    bool isTableExisted(std::string name);

    bool insertData(std::string sql);
    bool deleteData(std::string sql);
    bool updateData(std::string sql);

    // One-value queries: column 0 of each result row goes to GameRecord.
    bool getlevelData(std::string sql, void* arg);
    bool getAchieveNum(std::string sql);
    bool getExperience(std::string sql);
    bool getOtherLightning(std::string sql);
    bool getFixedLightning(std::string sql);
    bool getLastLoginTime(std::string sql);
    bool getHighestScore(std::string sql);
    bool getReadCardsMatrixFlag(std::string sql);
    bool getNewGuideFlag(std::string sql);
    bool getMusicSwitch(std::string sql);
    bool getSoundSwitch(std::string sql);
    bool getNowLevelScore(std::string sql);
    bool getNowLevelTurn(std::string sql);

    // Row loaders: replace one GameRecord table with the query's rows,
    // padded with empty rows to the table's fixed count (at most that many
    // rows are kept). On a failed prepare or step the table is left as it was
    // and false is returned.
    bool getAllLevels(std::string sql);
    bool getAllHeros(std::string sql);
    bool getWarHeros(std::string sql);
    bool getUnlockMode(std::string sql);
    bool getAchieves(std::string sql);
    bool getAllCardsMatrix(std::string sql);

    // "begin transaction"; returns SQLite's result code.
    int beginTransaction();
    // Commits when `r` (the begin's code) is 0, else rolls back.
    int endTransaction(int r);

    // Row call-backs of the execute call.
    static int isExisted(void* arg, int count, char** values, char** names);
    static int loadRecord(void* arg, int count, char** values, char** names);
    static int achieveNum(void* arg, int count, char** values, char** names);
    static int needExperience(void* arg, int count, char** values, char** names);
    static int otherLightning(void* arg, int count, char** values, char** names);
    static int fixedLightning(void* arg, int count, char** values, char** names);
    static int lastLohinTime(void* arg, int count, char** values, char** names);
    static int highestScore(void* arg, int count, char** values, char** names);
    static int readCardsMatrixFlag(void* arg, int count, char** values, char** names);
    static int NewGuideFlag(void* arg, int count, char** values, char** names);
    static int MusicSwitch(void* arg, int count, char** values, char** names);
    static int SoundSwitch(void* arg, int count, char** values, char** names);
    static int nowLevelScore(void* arg, int count, char** values, char** names);
    static int nowLevelTurn(void* arg, int count, char** values, char** names);

    int getResult() const { return m_result; }

private:
    SqliteHelper();

    using RowCallback = int (*)(void*, int, char**, char**);
    // Runs a statement through the execute call, replacing m_errmsg.
    int exec(const std::string& sql, RowCallback cb, void* arg);
    // Closes an open connection and opens `path` (a file or ":memory:").
    bool open(const std::string& path);
    bool plainExecute(const std::string& sql, const char* failureLog);
    bool oneValue(const std::string& sql, RowCallback cb, void* arg);
    bool loadRows(const std::string& sql, std::size_t rowCount, RowTable& target);
    const char* errorText() const;

    sqlite3* m_db;
    char* m_errmsg;
    int m_result = 0;

    static SqliteHelper* m_sqlitehelper;
};
