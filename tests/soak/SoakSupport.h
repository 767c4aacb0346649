// Shared pieces of the random-play and kill tests: the crafted save they
// start from, the checks of a database after a run (the file, the saved
// board, the counters), the boards a run's log shows saved in full, and
// sanitizer reports in a program's output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "RunProgram.h"
#include "SoakScript.h"
#include "TempDir.h"

namespace soaktest {

// Frames a headless soak run draws: one in this many (--draw-every). The
// rest run the game without the software renderer, which otherwise takes
// most of a frame's time under the sanitizers.
constexpr int kDrawEvery = 15;

// A positive whole number from the environment variable `name`, else `fallback`.
inline long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

// A list of whole numbers ("1,2,3") from the environment, else `fallback`.
inline std::vector<unsigned long> envList(const char* name, std::vector<unsigned long> fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    std::vector<unsigned long> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(std::stoul(item));
    return out.empty() ? fallback : out;
}

// Makes the shipped database at `db` a player's save that plays at once:
// the tutorial done and today's daily reward taken (the home screen leads
// straight to the battle of level 1), 5 free and 100 bought knives, and
// three heroes with skills seated at grade 15, so their skills cool down in
// a few moves (shuffle, the bottom rows' removal, a bomb).
inline void craftSave(const std::string& db) {
    gametest::skipTutorialAndDailyReward(db);
    gametest::Sql sql(db);
    sql.exec("update lightning set fixed_lightning = 5, other_lightning = 100");
    sql.exec("delete from hero_war");
    sql.exec("insert into hero_war (hero_id, order_num) values (16, 1), (12, 2), (9, 3)");
    sql.exec("update game_heros set hero_is_had = 1, hero_in_war = 1, hero_now_grade = 15, remain_skill_cooling = 0 "
             "where hero_uid in (16, 12, 9)");
}

// The saved board of `db`: "type:number:box" of every cell, columns then
// rows in order, "," between; rows naming no cell are left out (the check
// below reports them).
inline std::string savedBoard(const std::string& db) {
    return gametest::queryOne(db,
                              "select group_concat(v, ',') from (select card_type || ':' || card_number || ':' || "
                              "card_box_type as v from cards_matrix order by card_column, card_row)");
}

// What is wrong with the saved board of `db` (empty when it is one whole
// board): 56 rows, each naming a cell of the 8 x 7 board once, with a card
// type of 1 to 9 and a number of at least 1, all of them integers.
inline std::string boardProblems(const std::string& db) {
    gametest::Sql sql(db);
    const auto rows = sql.rows(
        "select typeof(card_column), typeof(card_row), typeof(card_type), typeof(card_number), card_column, "
        "card_row, card_type, card_number from cards_matrix");
    std::string problems;
    if (rows.size() != 56) problems += std::to_string(rows.size()) + " rows instead of 56; ";
    std::set<std::pair<long, long>> cells;
    for (const auto& row : rows) {
        if (row[0] != "integer" || row[1] != "integer" || row[2] != "integer" || row[3] != "integer") {
            problems += "a row of " + row[0] + ", " + row[1] + ", " + row[2] + ", " + row[3] + "; ";
            continue;
        }
        const long column = std::stol(row[4]), cellRow = std::stol(row[5]);
        const long type = std::stol(row[6]), number = std::stol(row[7]);
        const std::string at = "(" + row[4] + ", " + row[5] + ")";
        if (column < 0 || column > 7 || cellRow < 0 || cellRow > 6) problems += "no cell " + at + "; ";
        if (!cells.insert({column, cellRow}).second) problems += "cell " + at + " twice; ";
        if (type < 1 || type > 9) problems += "type " + row[6] + " at " + at + "; ";
        if (number < 1) problems += "number " + row[7] + " at " + at + "; ";
    }
    return problems;
}

// The knife counts, the health and the turns left of `db` that are
// negative or not numbers (empty when none is).
inline std::string negativeCounters(const std::string& db) {
    gametest::Sql sql(db);
    std::string problems;
    auto check = [&](const std::string& table, const std::string& column) {
        for (const auto& row : sql.rows("select typeof(" + column + "), " + column + " from " + table))
            if (row[0] != "integer" || std::stol(row[1]) < 0) problems += column + " = " + row[1] + "; ";
    };
    check("lightning", "fixed_lightning");
    check("lightning", "other_lightning");
    check("user_info", "now_level_score");
    check("user_info", "now_level_turn");
    return problems;
}

// Whether a program's output holds a report of AddressSanitizer,
// LeakSanitizer or UndefinedBehaviorSanitizer.
inline bool hasSanitizerReport(const std::string& output) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"})
        if (output.find(mark) != std::string::npos) return true;
    return false;
}

// The boards a run's log shows saved in full, in the order saved, as
// savedBoard() writes them: the board save logs one statement per cell, and
// once all 56 cells have been written since the last full board (a
// rolled-back save starts over) the board they make is one the database may
// hold.
inline std::vector<std::string> boardsSavedInFullInOrder(const std::string& logText) {
    std::vector<std::string> boards;
    std::vector<std::string> cells(56);
    std::set<int> written;
    std::istringstream in(logText);
    std::string line;
    const std::string mark = "sql = update cards_matrix set card_type = ";
    while (std::getline(in, line)) {
        if (line.find("board save:") != std::string::npos) written.clear();
        const std::size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        long type = 0, number = 0, box = 0, column = 0, row = 0;
        if (std::sscanf(line.c_str() + at + mark.size(),
                        "%ld,card_number = %ld,card_box_type = %ld where card_column = %ld and card_row = %ld", &type,
                        &number, &box, &column, &row) != 5 ||
            column < 0 || column > 7 || row < 0 || row > 6)
            continue;
        const int cell = int(column * 7 + row);
        cells[std::size_t(cell)] = std::to_string(type) + ":" + std::to_string(number) + ":" + std::to_string(box);
        written.insert(cell);
        if (written.size() < 56) continue;
        std::string board;
        for (std::size_t i = 0; i < cells.size(); ++i) board += (i ? "," : "") + cells[i];
        boards.push_back(board);
        written.clear();
    }
    return boards;
}

inline std::set<std::string> boardsSavedInFull(const std::string& logText) {
    const std::vector<std::string> boards = boardsSavedInFullInOrder(logText);
    return {boards.begin(), boards.end()};
}

// The last board a run's log shows saved in full; empty when there is none.
inline std::string lastBoardSavedInFull(const std::string& logText) {
    const std::vector<std::string> boards = boardsSavedInFullInOrder(logText);
    return boards.empty() ? std::string() : boards.back();
}

// A data directory in `tmp` holding the crafted save; its path.
inline std::string craftedDataDir(const test::TempDir& tmp) {
    const std::string dir = gametest::shippedDataDir(tmp);
    if (!dir.empty()) craftSave(dir + "/KELVData.db");
    return dir;
}

// Writes the random-play script of `options` into `file`; the frame of its
// last event.
inline long long writeScript(const std::string& file, const soak::Options& options) {
    const soak::Script script = soak::makeScript(options);
    std::ofstream(file) << script.text;
    return script.lastFrame;
}

}  // namespace soaktest
