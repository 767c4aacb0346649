// Helpers shared by the test areas that link the game.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DBManager.h"
#include "GameRecord.h"
#include "SqliteHelper.h"
#include "TempDir.h"
#include "Tools.h"
#include "base/FileUtils.h"

namespace gametest {

// The database the build ships, in the generated Resources tree.
inline std::string shippedDatabase() { return std::string(TORVANE_RESOURCES_DIR) + "/KELVData.db"; }

// A directory "data" in `tmp` holding a copy of the shipped database, for
// a program's --data-dir; its path without the trailing "/", "" (and a
// failure) when it cannot be made.
inline std::string shippedDataDir(const test::TempDir& tmp) {
    const std::string data = tmp.path() + "data";
    std::error_code error;
    if (!std::filesystem::create_directory(data, error) ||
        !std::filesystem::copy_file(shippedDatabase(), data + "/KELVData.db", error)) {
        ADD_FAILURE() << "cannot make " << data << ": " << error.message();
        return "";
    }
    return data;
}

// Puts every value and table of the game record back to its first-use state.
inline void resetRecord() {
    GameRecord* r = GameRecord::shared();
    r->allHeros.clear();
    r->warHeros.clear();
    r->allLevels.clear();
    r->unlockMode.clear();
    r->cardsMatrix.clear();
    r->achieves.clear();
    r->setNowLevel(0);
    r->setSelectLevel(0);
    r->setMapOffset(0.0f);
    r->setHeroListOffset(0.0f);
    r->setAchieveNum(0);
    r->setExperience(0);
    r->setOtherLightning(0);
    r->setFixedLightning(0);
    r->setLastLoginDate("");
    r->setHighestScore(0);
    r->setReadCardsMatrixFlag(0);
    r->setNowLevelScore(0);
    r->setNowLevelTurn(0);
    r->setNewGuideFlag(0);
    r->setMusicSwitch(0);
    r->setSoundSwitch(0);
    r->setRankingFlag(0);
    r->level_boss_tag = 0;
}


// Column 0 of the first row of `sql` on a connection of its own: "<none>"
// without a row, "<null>" for NULL.
inline std::string queryOne(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "<none>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "<null>";
        }
        sqlite3_finalize(st);
    } else {
        ADD_FAILURE() << "cannot open " << path;
    }
    sqlite3_close(db);
    return out;
}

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

// Sets columns of hero n ("col = value, ...") in the database at `db` and
// reloads the record's heroes.
inline void setHero(const std::string& db, int n, const std::string& assignments) {
    Sql(db).exec("update game_heros set " + assignments + " where hero_uid = " + std::to_string(n));
    DBManager::shareManager()->getHeros();
}

// Seats heroes ({hero, seat} in table order), owned and in war, in the
// database at `db`, and reloads the record's seats and heroes.
inline void setSeats(const std::string& db, const std::vector<std::pair<int, int>>& seats) {
    Sql sql(db);
    sql.exec("delete from hero_war");
    for (auto [heroId, seat] : seats) {
        sql.exec("insert into hero_war (hero_id, order_num) values (" + std::to_string(heroId) + "," +
                 std::to_string(seat) + ")");
        sql.exec("update game_heros set hero_in_war = 1, hero_is_had = 1 where hero_uid = " + std::to_string(heroId));
    }
    DBManager::shareManager()->getWarHeros();
    DBManager::shareManager()->getHeros();
}

// Makes the database at `db` a player's past the tutorial who has logged in
// today: the home screen leads straight to the battle, no daily reward.
inline void skipTutorialAndDailyReward(const std::string& db) {
    Sql(db).exec("update user_info set lastlogin_date = '" + Tools::getcurrTime() + "', new_guide_flag = 1");
}

// The free and bought knives, in the game's database and the record.
inline void setKnives(int free, int bought) {
    DBManager::shareManager()->updateFixedLightningNum(free);
    DBManager::shareManager()->updateOtherLightningNum(bought);
}

// A temporary writable directory holding a copy of the shipped database,
// opened and loaded into the game record as the start-up does. The
// previous writable directory comes back when it goes; the game's
// connection stays open on the removed file until the next test opens one.
class ShippedData {
public:
    ShippedData() {
        previousWritable = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(tmp.path());
        std::filesystem::copy_file(shippedDatabase(), db());
        DBManager::shareManager()->initAllDB();
        DBManager::shareManager()->loadGameRecord();
    }
    // The game's connection moves to memory before the directory goes.
    ~ShippedData() {
        SqliteHelper::shareDB()->createMemoryDb();
        eng::FileUtils::getInstance()->setWritablePath(previousWritable);
    }
    ShippedData(const ShippedData&) = delete;
    ShippedData& operator=(const ShippedData&) = delete;

    // The directory, ending with "/", and the database file in it.
    const std::string& dir() const { return tmp.path(); }
    std::string db() const { return tmp.path() + "KELVData.db"; }

private:
    test::TempDir tmp;
    std::string previousWritable;
};

}  // namespace gametest
