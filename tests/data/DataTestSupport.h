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
using gametest::Sql;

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
