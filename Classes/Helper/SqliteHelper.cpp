#include "SqliteHelper.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GbkText.h"
#include "Tools.h"
#include "base/Log.h"
#include "base/FileUtils.h"

SqliteHelper* SqliteHelper::m_sqlitehelper = nullptr;

namespace {

// Column 0 of a result row as text; a NULL value reads as empty text.
const char* firstValue(int count, char** values) {
    return (count > 0 && values && values[0]) ? values[0] : "";
}

// Whether the file at `path` is a database in write-ahead-log mode: the
// header's magic text, and 2 as its write and read versions.
bool headerSaysLogMode(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char header[20] = {};
    const bool read = ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    return read && std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

bool isBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }

// The URI that opens `path` read-only as the file stands: no lock, no
// journal and no log read ("immutable").
std::string asItStandsUri(const std::string& path) {
    std::string uri = path.rfind('/', 0) == 0 ? "file://" : "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Runs "pragma quick_check" on `db`: SQLite's result code, the check's
// first row in `result`, and on failure SQLite's message in `why`.
int quickCheck(sqlite3* db, std::string& result, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, "pragma quick_check", -1, &stmt, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
            code = SQLITE_OK;
        }
    }
    if (code != SQLITE_OK) code = stmt ? sqlite3_reset(stmt) : sqlite3_errcode(db);
    if (code != SQLITE_OK) why = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return code;
}

}  // namespace

SqliteHelper::SqliteHelper() : m_db(nullptr), m_errmsg(nullptr) {}

SqliteHelper* SqliteHelper::shareDB() {
    if (!m_sqlitehelper) m_sqlitehelper = new SqliteHelper();
    return m_sqlitehelper;
}

const char* SqliteHelper::errorText() const { return m_errmsg ? m_errmsg : ""; }

int SqliteHelper::exec(const std::string& sql, RowCallback cb, void* arg) {
    // sqlite3_exec overwrites the pointer without freeing the old text, so the previous message is
    // released first. A pointer from errorText is therefore valid only until the next exec or
    // close.
    if (m_errmsg) {
        sqlite3_free(m_errmsg);
        m_errmsg = nullptr;
    }
    if (!m_db) {
        // Taken from SQLite's own allocator because later calls pass m_errmsg to sqlite3_free,
        // which a string literal would break.
        m_errmsg = sqlite3_mprintf("no database is open");
        return SQLITE_MISUSE;
    }
    return sqlite3_exec(m_db, sql.c_str(), cb, arg, &m_errmsg);
}

void SqliteHelper::close() {
    if (m_errmsg) sqlite3_free(m_errmsg);
    m_errmsg = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_wal = false;
    m_walPending = false;
}

bool SqliteHelper::open(const std::string& path) {
    close();
    m_result = sqlite3_open(path.c_str(), &m_db);
    if (m_result != SQLITE_OK) {
        eng::log("open db failed ,error :%d ,cause: %s ", m_result,
                 m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(m_result));
        // SQLite hands out a connection even when the open fails; it is of
        // no use and would be leaked, so later statements find none.
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return true;
}

bool SqliteHelper::createDb(const char* name) {
    std::string path = eng::FileUtils::getInstance()->getWritablePath() + (name ? name : "");
    eng::log("%s", path.c_str());
    // Opening a FIFO or a device would block or read what is no database.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        close();
        m_result = SQLITE_CANTOPEN;
        eng::log("open db failed ,error :%d ,cause: %s ", m_result,
                 "not a regular file (a FIFO, a device or a directory)");
        return false;
    }
    if (!open(path)) return false;
    settleJournal(path);
    return true;
}

int SqliteHelper::readHeader() {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(m_db, "pragma schema_version", -1, &stmt, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(stmt);
    code = code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(m_db);
    sqlite3_finalize(stmt);
    return code;
}

std::string SqliteHelper::journalMode(const std::string& mode) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = mode.empty() ? "pragma journal_mode" : "pragma journal_mode = " + mode;
    std::string result;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    return result;
}

void SqliteHelper::settleJournal(const std::string& path) {
    const int read = readHeader();
    if (read != SQLITE_OK) {
        // Only a file in log mode whose log cannot be had here is helped;
        // any other fault is left to the statements, which fail and log.
        if (isBusy(read) || !headerSaysLogMode(path)) return;
        const std::string why = sqlite3_errmsg(m_db);
        if (backToRollbackJournal(path))
            logNoSharedMemory(path, why);
        else
            openAsItStands(path, why);
        return;
    }
    const bool logMode = journalMode("") == "wal";
    std::string why;
    if (!canWrite(why)) {
        // Played as it is and not saved: log files left writable beside a
        // file in log mode would still take commits.
        if (logMode) exec("pragma query_only = 1", nullptr, nullptr);
        return;
    }
    if (logMode) {
        exec("pragma synchronous = NORMAL", nullptr, nullptr);
        m_wal = true;
        return;
    }
    // Turned on before the first write, so that a session that only reads
    // leaves the file as it was.
    m_walPending = true;
}

void SqliteHelper::beforeWrite() {
    if (!m_walPending || !m_db) return;
    m_walPending = false;
    const char* name = sqlite3_db_filename(m_db, "main");
    const std::string path = name ? name : "";
    const std::string mode = journalMode("wal");
    if (mode.empty()) {
        eng::log("%s: the write-ahead log cannot be turned on (%s): the rollback journal is used", path.c_str(),
                 sqlite3_errmsg(m_db));
        return;
    }
    const int again = mode == "wal" ? readHeader() : SQLITE_OK;
    if (mode == "wal" && (again == SQLITE_OK || isBusy(again))) {
        exec("pragma synchronous = NORMAL", nullptr, nullptr);
        m_wal = true;
        return;
    }
    // No shared memory here: SQLite kept the rollback journal, or the log it
    // was just given cannot be read.
    const std::string why = mode == "wal" ? sqlite3_errmsg(m_db) : "no shared memory";
    if (mode == "wal" && !backToRollbackJournal(path)) {
        openAsItStands(path, why);
        return;
    }
    logNoSharedMemory(path, why);
}

void SqliteHelper::logNoSharedMemory(const std::string& path, const std::string& why) {
    eng::log("%s: its file system cannot hold the write-ahead log's shared memory (%s): the rollback journal is used",
             path.c_str(), why.c_str());
}

bool SqliteHelper::backToRollbackJournal(const std::string& path) {
    if (!open(path)) return false;
    bool done = exec("pragma locking_mode = exclusive", nullptr, nullptr) == SQLITE_OK && readHeader() == SQLITE_OK &&
                journalMode("delete") == "delete";
    exec("pragma locking_mode = normal", nullptr, nullptr);
    // The exclusive lock goes at the next read.
    done = readHeader() == SQLITE_OK && done;
    return done;
}

void SqliteHelper::openAsItStands(const std::string& path, const std::string& why) {
    close();
    m_result = sqlite3_open_v2(asItStandsUri(path).c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (m_result != SQLITE_OK) {
        eng::log("open db failed ,error :%d ,cause: %s ", m_result,
                 m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(m_result));
        close();
        return;
    }
    eng::log("%s: its write-ahead log can be neither opened nor made here (%s): read as the file stands, "
             "without the log, and not written",
             path.c_str(), why.c_str());
}

bool SqliteHelper::checkpoint() {
    if (!m_db || !m_wal) return true;
    int frames = 0, copied = 0;
    const int code = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &frames, &copied);
    if (code == SQLITE_OK) return true;
    // A reader still on the log keeps it from being emptied; what it has
    // copied is in the file.
    if (isBusy(code) && frames >= 0 && copied == frames) return true;
    eng::log("checkpoint failed,error :%d,cause :%s (%d of %d log frames in the file)", code, sqlite3_errmsg(m_db),
             copied, frames);
    return false;
}

bool SqliteHelper::createMemoryDb() { return open(":memory:"); }

// Returns false when the source could not be loaded, yet normally leaves an empty in-memory
// database open, so tables can still be created in it.
bool SqliteHelper::createMemoryDbFrom(const std::string& source) {
    if (!open(":memory:")) return false;
    sqlite3* from = nullptr;
    int code = sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", from, "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            code = sqlite3_backup_finish(backup);
        } else {
            // A backup that could not start leaves its error on the destination connection, m_db.
            code = sqlite3_errcode(m_db);
        }
    }
    if (code != SQLITE_OK) {
        eng::log("in-memory database: %s could not be loaded (%s)", source.c_str(), sqlite3_errstr(code));
        if (from) sqlite3_close_v2(from);
        open(":memory:");  // empty again, whatever a failed copy left
        return false;
    }
    sqlite3_close_v2(from);
    return true;
}

SqliteHelper::FileCheck SqliteHelper::checkDatabaseFile(const std::string& path, std::string& why) {
    why.clear();
    sqlite3* db = nullptr;
    // Read-write, not create: a hot journal left by a killed save must be
    // rolled back, which a read-only connection refuses to do.
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string result;
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        code = quickCheck(db, result, why);
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    // A file in log mode whose log cannot be opened here (no shared memory
    // on this file system, no "-shm" beside it in a directory that cannot be
    // written) is looked at as it stands, without its log.
    if (code != SQLITE_OK && !isBusy(code) && headerSaysLogMode(path)) {
        sqlite3* asItStands = nullptr;
        std::string again, ignored;
        if (sqlite3_open_v2(asItStandsUri(path).c_str(), &asItStands, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) == SQLITE_OK &&
            quickCheck(asItStands, again, ignored) == SQLITE_OK) {
            code = SQLITE_OK;
            result = again;
            why.clear();
        }
        if (asItStands) sqlite3_close_v2(asItStands);
    }
    // SQLite takes a file too short to hold its header (a lone byte, as
    // "echo > file" leaves) for an empty database and would build the tables
    // over it: bytes with no page in them are no database.
    if (code == SQLITE_OK && result == "ok") {
        struct stat st;
        sqlite3_stmt* pages = nullptr;
        if (::stat(path.c_str(), &st) == 0 && st.st_size > 0 &&
            sqlite3_prepare_v2(db, "pragma page_count", -1, &pages, nullptr) == SQLITE_OK &&
            sqlite3_step(pages) == SQLITE_ROW && sqlite3_column_int(pages, 0) == 0) {
            code = SQLITE_NOTADB;
            why = sqlite3_errstr(code);
        }
        sqlite3_finalize(pages);
    }
    if (db) sqlite3_close_v2(db);
    const int primary = code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return FileCheck::Busy;
    if (code != SQLITE_OK) return FileCheck::Unreadable;
    if (result != "ok") {
        why = "quick_check: " + result;
        return FileCheck::Unreadable;
    }
    return FileCheck::Readable;
}

bool SqliteHelper::canWrite(std::string& why) const {
    why.clear();
    if (!m_db) {
        why = "no database is open";
        return false;
    }
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        why = "SQLite holds it read-only";
        return false;
    }
    const char* file = sqlite3_db_filename(m_db, "main");
    if (!file || !*file) return true;  // in memory
    std::string dir = file;
    const std::size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash == 0 ? 1 : slash);
    if (::access(dir.c_str(), W_OK) != 0) {
        why = "its directory cannot be written: " + std::string(std::strerror(errno));
        return false;
    }
    return true;
}

// Doubles each single quote so that the text can stand inside a quoted SQL literal: it's becomes
// it''s. The enclosing quotes are left to the caller.
std::string SqliteHelper::quoted(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// A count is written without leading zeros, so its first character is '0' only for zero: "0" gives
// false, "10" gives true.
int SqliteHelper::isExisted(void* arg, int count, char** values, char**) {
    bool* flag = static_cast<bool*>(arg);
    *flag = firstValue(count, values)[0] != '0';
    return 0;
}

bool SqliteHelper::isTableExisted(std::string name) {
    bool existed = false;
    exec("select count(type) from sqlite_master where type='table' and name='" + quoted(name) + "'",
         &SqliteHelper::isExisted, &existed);
    return existed;
}

bool SqliteHelper::createTable(std::string sql, std::string name) {
    if (isTableExisted(name)) return false;
    beforeWrite();
    m_result = exec(sql, nullptr, nullptr);
    if (m_result != SQLITE_OK) {
        eng::log("create table failed,error :%d,cause :%s\n", m_result, errorText());
        return false;
    }
    return true;
}

bool SqliteHelper::plainExecute(const std::string& sql, const char* failureLog) {
    beforeWrite();
    m_result = exec(sql, nullptr, nullptr);
    if (m_result != SQLITE_OK) {
        eng::log(failureLog, m_result, errorText());
        return false;
    }
    return true;
}

bool SqliteHelper::insertData(std::string sql) {
    return plainExecute(sql, "insert failed,error :%d,cause :%s");
}

// A delete or update that matches no row is still SQLITE_OK, so true does not prove that a row
// changed.
bool SqliteHelper::deleteData(std::string sql) {
    return plainExecute(sql, "delete failed,error :%d,cause :%s");
}

bool SqliteHelper::updateData(std::string sql) {
    return plainExecute(sql, "update failed,error :%d,cause :%s");
}

// --- one-value queries -----------------------------------------------------

bool SqliteHelper::oneValue(const std::string& sql, RowCallback cb, void* arg) {
    m_result = exec(sql, cb, arg);
    if (m_result != SQLITE_OK) {
        eng::log("get failed,error :%d,cause :%s", m_result, errorText());
        return false;
    }
    return true;
}

#define TORVANE_INT_CALLBACK(callback, setter)                                     \
    int SqliteHelper::callback(void*, int count, char** values, char**) {          \
        GameRecord::shared()->setter(Tools::storedInt(firstValue(count, values))); \
        return 0;                                                                  \
    }

TORVANE_INT_CALLBACK(loadRecord, setNowLevel)
TORVANE_INT_CALLBACK(achieveNum, setAchieveNum)
TORVANE_INT_CALLBACK(needExperience, setExperience)
TORVANE_INT_CALLBACK(otherLightning, setOtherLightning)
TORVANE_INT_CALLBACK(fixedLightning, setFixedLightning)
TORVANE_INT_CALLBACK(highestScore, setHighestScore)
TORVANE_INT_CALLBACK(readCardsMatrixFlag, setReadCardsMatrixFlag)
TORVANE_INT_CALLBACK(NewGuideFlag, setNewGuideFlag)
TORVANE_INT_CALLBACK(MusicSwitch, setMusicSwitch)
TORVANE_INT_CALLBACK(SoundSwitch, setSoundSwitch)
TORVANE_INT_CALLBACK(nowLevelScore, setNowLevelScore)
TORVANE_INT_CALLBACK(nowLevelTurn, setNowLevelTurn)

#undef TORVANE_INT_CALLBACK

int SqliteHelper::lastLohinTime(void*, int count, char** values, char**) {
    GameRecord::shared()->setLastLoginDate(firstValue(count, values));
    return 0;
}

bool SqliteHelper::getlevelData(std::string sql, void* arg) {
    return oneValue(sql, &SqliteHelper::loadRecord, arg);
}
bool SqliteHelper::getAchieveNum(std::string sql) {
    return oneValue(sql, &SqliteHelper::achieveNum, nullptr);
}
bool SqliteHelper::getExperience(std::string sql) {
    return oneValue(sql, &SqliteHelper::needExperience, nullptr);
}
bool SqliteHelper::getOtherLightning(std::string sql) {
    return oneValue(sql, &SqliteHelper::otherLightning, nullptr);
}
bool SqliteHelper::getFixedLightning(std::string sql) {
    return oneValue(sql, &SqliteHelper::fixedLightning, nullptr);
}
bool SqliteHelper::getLastLoginTime(std::string sql) {
    return oneValue(sql, &SqliteHelper::lastLohinTime, nullptr);
}
bool SqliteHelper::getHighestScore(std::string sql) {
    return oneValue(sql, &SqliteHelper::highestScore, nullptr);
}
bool SqliteHelper::getReadCardsMatrixFlag(std::string sql) {
    return oneValue(sql, &SqliteHelper::readCardsMatrixFlag, nullptr);
}
bool SqliteHelper::getNewGuideFlag(std::string sql) {
    return oneValue(sql, &SqliteHelper::NewGuideFlag, nullptr);
}
bool SqliteHelper::getMusicSwitch(std::string sql) {
    return oneValue(sql, &SqliteHelper::MusicSwitch, nullptr);
}
bool SqliteHelper::getSoundSwitch(std::string sql) {
    return oneValue(sql, &SqliteHelper::SoundSwitch, nullptr);
}
bool SqliteHelper::getNowLevelScore(std::string sql) {
    return oneValue(sql, &SqliteHelper::nowLevelScore, nullptr);
}
bool SqliteHelper::getNowLevelTurn(std::string sql) {
    return oneValue(sql, &SqliteHelper::nowLevelTurn, nullptr);
}

// --- row loaders -----------------------------------------------------------

bool SqliteHelper::loadRows(const std::string& sql, std::size_t rowCount, RowTable& target) {
    if (!m_db) {
        m_result = SQLITE_MISUSE;
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    m_result = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (m_result != SQLITE_OK) {
        if (stmt) sqlite3_finalize(stmt);
        return false;
    }
    m_result = sqlite3_step(stmt);
    const int columns = sqlite3_column_count(stmt);
    RowTable rows(rowCount);
    std::size_t k = 0;
    while (m_result == SQLITE_ROW) {
        if (k == rowCount) {
            eng::log("rows beyond %d ignored: %s", static_cast<int>(rowCount), sql.c_str());
            m_result = SQLITE_DONE;
            break;
        }
        std::vector<std::string>& row = rows[k];
        row.resize(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            row[static_cast<std::size_t>(c)] =
                text ? Tools::u2a(reinterpret_cast<const char*>(text)) : std::string();
        }
        m_result = sqlite3_step(stmt);
        ++k;
    }
    if (m_result != SQLITE_DONE) {
        // A step that failed part-way: keep the previous table whole. The
        // legacy prepare reports a generic code from the step; the reset
        // gives the specific one and its message.
        const int code = sqlite3_reset(stmt);
        eng::log("get failed,error :%d,cause :%s", code, sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    target = std::move(rows);
    return true;
}

// Rows are stored in the order the query gives them, so sql must sort them as the table is
// indexed, with level n at row n-1.
bool SqliteHelper::getAllLevels(std::string sql) {
    return loadRows(sql, GameRecord::kLevelCount, GameRecord::shared()->allLevels);
}
bool SqliteHelper::getAllHeros(std::string sql) {
    return loadRows(sql, GameRecord::kHeroCount, GameRecord::shared()->allHeros);
}
bool SqliteHelper::getWarHeros(std::string sql) {
    return loadRows(sql, GameRecord::kWarSeatCount, GameRecord::shared()->warHeros);
}
bool SqliteHelper::getUnlockMode(std::string sql) {
    return loadRows(sql, GameRecord::kUnlockCount, GameRecord::shared()->unlockMode);
}
bool SqliteHelper::getAchieves(std::string sql) {
    return loadRows(sql, GameRecord::kAchieveCount, GameRecord::shared()->achieves);
}
bool SqliteHelper::getAllCardsMatrix(std::string sql) {
    return loadRows(sql, GameRecord::kBoardRows, GameRecord::shared()->cardsMatrix);
}

// --- transactions ----------------------------------------------------------

int SqliteHelper::beginTransaction() {
    beforeWrite();
    int r = exec("begin transaction", nullptr, nullptr);
    if (r != SQLITE_OK) eng::log(gbk::LOG_BEGIN_FAILED, r, errorText());
    return r;
}

// r is the outcome of the work since the begin: SQLITE_OK commits, other codes roll back. The
// returned code is that of the commit or rollback itself, so work that failed and was rolled back
// properly still returns SQLITE_OK.
int SqliteHelper::endTransaction(int r) {
    int code;
    if (r == SQLITE_OK) {
        code = exec("commit transaction", nullptr, nullptr);
        if (code != SQLITE_OK) {
            eng::log(gbk::LOG_COMMIT_FAILED, code, errorText());
            // A commit that failed (a busy file, say) leaves the transaction
            // open; end it so later statements do not join it.
            if (m_db && !sqlite3_get_autocommit(m_db)) exec("rollback transaction", nullptr, nullptr);
        }
    } else {
        code = exec("rollback transaction", nullptr, nullptr);
        if (code != SQLITE_OK) eng::log(gbk::LOG_ROLLBACK_FAILED, code, errorText());
    }
    return code;
}
