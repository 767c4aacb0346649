#include "SqliteHelper.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

SqliteHelper::SqliteHelper() : m_db(nullptr), m_errmsg(nullptr) {}

SqliteHelper* SqliteHelper::shareDB() {
    if (!m_sqlitehelper) m_sqlitehelper = new SqliteHelper();
    return m_sqlitehelper;
}

const char* SqliteHelper::errorText() const { return m_errmsg ? m_errmsg : ""; }

int SqliteHelper::exec(const std::string& sql, RowCallback cb, void* arg) {
    if (m_errmsg) {
        sqlite3_free(m_errmsg);
        m_errmsg = nullptr;
    }
    if (!m_db) {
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
    return open(path);
}

bool SqliteHelper::createMemoryDb() { return open(":memory:"); }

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
        sqlite3_stmt* stmt = nullptr;
        code = sqlite3_prepare_v2(db, "pragma quick_check", -1, &stmt, nullptr);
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
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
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

std::string SqliteHelper::quoted(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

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
    m_result = exec(sql, nullptr, nullptr);
    if (m_result != SQLITE_OK) {
        eng::log("create table failed,error :%d,cause :%s\n", m_result, errorText());
        return false;
    }
    return true;
}

bool SqliteHelper::plainExecute(const std::string& sql, const char* failureLog) {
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
    int r = exec("begin transaction", nullptr, nullptr);
    if (r != SQLITE_OK) eng::log(gbk::LOG_BEGIN_FAILED, r, errorText());
    return r;
}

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
