/*
 * Holds the one shared record and a bounds-checked cell read that gives a reference to a static
 * empty string otherwise.
 */
#include "GameRecord.h"

GameRecord* GameRecord::shared() {
    static GameRecord* record = new GameRecord();
    return record;
}

const std::string& tableCell(const RowTable& table, int row, int column) {
    static const std::string kEmpty;
    if (row < 0 || column < 0 || std::size_t(row) >= table.size() || std::size_t(column) >= table[row].size())
        return kEmpty;
    return table[row][column];
}
