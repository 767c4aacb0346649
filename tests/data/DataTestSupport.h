// Shared helpers of the data tests: a temporary writable directory holding
// the database, direct SQL on a second connection for setting up and
// checking files, and a reset of the game record.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DBManager.h"
#include "GameRecord.h"
#include "GameTestSupport.h"
#include "SqliteHelper.h"
#include "base/FileUtils.h"

namespace datatest {

using gametest::resetRecord;
using gametest::shippedDatabase;

// A second connection to a database file, for setup and checks.
class Sql {
public:
    explicit Sql(const std::string& path) {
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    }
    ~Sql() { sqlite3_close(_db); }
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        }
        sqlite3_free(error);
    }

    // Every row of a query, NULL cells as "<null>".
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(_db);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* t = sqlite3_column_text(stmt, c);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }

    std::string value(const std::string& sql) {
        auto r = rows(sql);
        return r.empty() || r[0].empty() ? std::string("<none>") : r[0][0];
    }

private:
    sqlite3* _db = nullptr;
};

// A fresh writable directory per test; the game's connection is opened on
// "KELVData.db" in it (empty, or a copy of the shipped file).
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-data-XXXXXX";
        char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        previousWritable = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(dir);
        resetRecord();
    }

    void TearDown() override {
        // The game's connection stays open on the removed file until the next
        // test opens its own.
        eng::FileUtils::getInstance()->setWritablePath(previousWritable);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        resetRecord();
    }

    std::string dbPath() const { return dir + "/KELVData.db"; }

    // Copies the shipped database in and opens it as the game does.
    void openShipped() {
        std::filesystem::copy_file(shippedDatabase(), dbPath(),
                                   std::filesystem::copy_options::overwrite_existing);
        DBManager::shareManager()->initAllDB();
    }

    // Opens an empty file: initAllDB creates the nine tables of the
    // creation texts, with no rows.
    void openEmpty() { DBManager::shareManager()->initAllDB(); }

    std::string dir;
    std::string previousWritable;
};

}  // namespace datatest
