// The game's one connection to the game database. Every statement passes
// through here; only DBManager calls it. No operation throws: failures are
// logged and reported by the result.
#pragma once

#include <string>

#include "GameRecord.h"

struct sqlite3;

class SqliteHelper {
public:
    // How long a statement waits for another connection's lock (a player's
    // sqlite3, a backup tool) before it fails with "database is locked".
    static constexpr int kBusyTimeoutMs = 2000;

    static SqliteHelper* shareDB();

    // Opens the writable directory's `name` (created empty when missing).
    // A connection already open is closed first, so a later call switches
    // files; the game opens one file once. A path that holds anything but a
    // regular file (a FIFO, a device, a directory) is not opened: the
    // failure is logged, no connection is left and every later statement
    // fails and logs.
    //
    // A file that can be written is put in write-ahead-log mode, before its
    // first write, with synchronous = NORMAL: every statement still commits
    // at once, into NAME-wal beside the file (NAME-shm holds the log's
    // index), without waiting on the disk; a killed program loses nothing
    // committed, a power cut at most the last commits. Where the log's
    // shared memory cannot be had (a file system without shared mappings)
    // the file goes back to, or stays on, the rollback journal, said in one
    // log line. A file that cannot be written is left in its mode, and one in
    // log mode takes no commit (its log files may still be writable). A file
    // in log mode whose log can be neither opened nor made (no "-shm" beside
    // it in a directory that cannot be written) is read as it stands,
    // read-only, without the commits its log may hold.
    bool createDb(const char* name);
    // Opens a private, empty in-memory database instead (closing an open
    // connection first): for a session that must leave no file behind.
    bool createMemoryDb();
    // Opens a private in-memory database holding a copy of the database file
    // `source` (opened read-only, copied with SQLite's backup API). When the
    // file cannot be read the failure is logged, the in-memory database is
    // left open and empty, and false is returned.
    bool createMemoryDbFrom(const std::string& source);

    // What the regular file at `path` holds, looked at on a connection of
    // its own that is closed again (a hot journal beside it is rolled back
    // as on any open): Readable when SQLite reads it as a database and
    // "pragma quick_check" finds it sound (a file with bytes in which SQLite
    // sees no page, which it would take for an empty database, is not);
    // Busy when another connection keeps it locked beyond the busy timeout,
    // so nothing can be told; Unreadable otherwise, with SQLite's reason in
    // `why`.
    enum class FileCheck { Readable, Busy, Unreadable };
    static FileCheck checkDatabaseFile(const std::string& path, std::string& why);

    // Whether the open database file can take writes, as far as can be told
    // without writing: false, with the reason in `why`, when no connection is
    // open, when SQLite holds the file read-only (write-protected, or of a
    // format it may only read; known once the file has been read), or when
    // the directory beside it, where the journal goes, cannot be written.
    // An in-memory database can always be written.
    bool canWrite(std::string& why) const;

    // Whether the open file is written through its write-ahead log; false
    // on the rollback journal, for a file that cannot be written and in
    // memory.
    bool usesWriteAheadLog() const { return m_wal; }
    // Copies every commit of the write-ahead log into the database file and
    // empties the log, so that the file alone, copied without the files
    // beside it, holds everything committed. Waits for another program as a
    // statement does. Nothing to do without a log. A checkpoint that cannot
    // copy the whole log is logged and false is returned.
    bool checkpoint();

    // A text for use between single quotes in a statement: each quote
    // doubled, so it cannot end the literal. Texts without a quote come out
    // unchanged.
    static std::string quoted(const std::string& text);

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
    // Frees the last error text and closes an open connection.
    void close();
    // Closes an open connection and opens `path` (a file or ":memory:").
    bool open(const std::string& path);
    // The journal of the file just opened at `path` (see createDb): a file
    // already in log mode is written through its log, one in log mode whose
    // log cannot be had here is taken back to the rollback journal or read
    // as it stands, and one that can be written gets its log before the
    // first write.
    void settleJournal(const std::string& path);
    // Turns the log on when it is due; every write calls it first.
    void beforeWrite();
    void logNoSharedMemory(const std::string& path, const std::string& why);
    // Reopens `path` holding it alone, which keeps the log's index in the
    // connection's own memory, and takes the file from log mode back to the
    // rollback journal: the log's commits are copied into the file and the
    // log removed. False when that cannot be done.
    bool backToRollbackJournal(const std::string& path);
    // Reopens `path` read-only as the file stands, its log not read.
    void openAsItStands(const std::string& path, const std::string& why);
    // Reads the database header ("pragma schema_version"): SQLite's
    // extended result code.
    int readHeader();
    // "pragma journal_mode" with `mode` ("" to ask): the mode in force, ""
    // when the statement failed.
    std::string journalMode(const std::string& mode);
    bool plainExecute(const std::string& sql, const char* failureLog);
    bool oneValue(const std::string& sql, RowCallback cb, void* arg);
    bool loadRows(const std::string& sql, std::size_t rowCount, RowTable& target);
    const char* errorText() const;

    sqlite3* m_db;
    char* m_errmsg;
    int m_result = 0;
    bool m_wal = false;         // the open file is written through its log
    bool m_walPending = false;  // the log is to be turned on at the first write

    static SqliteHelper* m_sqlitehelper;
};
