// The in-memory mirror of the game database: six row tables copied from
// database tables and the player's single values. Plain fields with
// accessors; filled by DBManager's reads and kept in step by its writes.
#pragma once

#include <string>
#include <vector>

// One database table: rows of column texts, every text in GBK.
using RowTable = std::vector<std::vector<std::string>>;

// The text of one cell of a row table, or "" when the table has no such
// row or column (an empty table, a level outside the loaded rows).
const std::string& tableCell(const RowTable& table, int row, int column);

class GameRecord {
public:
    // The single record, created zero-filled on first use and never freed.
    static GameRecord* shared();

    // The fixed row counts of the row tables below.
    static constexpr int kLevelCount = 53;
    static constexpr int kHeroCount = 18;
    static constexpr int kWarSeatCount = 3;
    static constexpr int kUnlockCount = 18;
    static constexpr int kAchieveCount = 35;
    static constexpr int kBoardRows = 56;

    // Row tables, reached directly (no accessors).
    RowTable allHeros;     // game_heros, hero n at row n-1
    RowTable warHeros;     // hero_war, 3 rows, occupied seats first
    RowTable allLevels;    // game_levels, level n at row n-1
    RowTable unlockMode;   // unlock_hero, 18 rows
    RowTable cardsMatrix;  // cards_matrix, 56 rows, the saved board
    RowTable achieves;     // achievement, achievement n at row n-1

    int getNowLevel() const { return nowLevel; }
    void setNowLevel(int v) { nowLevel = v; }
    int getSelectLevel() const { return selectLevel; }
    void setSelectLevel(int v) { selectLevel = v; }
    float getMapOffset() const { return mapOffset; }
    void setMapOffset(float v) { mapOffset = v; }
    float getHeroListOffset() const { return heroListOffset; }
    void setHeroListOffset(float v) { heroListOffset = v; }
    int getAchieveNum() const { return achieveNum; }
    void setAchieveNum(int v) { achieveNum = v; }
    int getExperience() const { return experience; }
    void setExperience(int v) { experience = v; }
    int getOtherLightning() const { return otherLightning; }
    void setOtherLightning(int v) { otherLightning = v; }
    int getFixedLightning() const { return fixedLightning; }
    void setFixedLightning(int v) { fixedLightning = v; }
    std::string getLastLoginDate() const { return lastLoginDate; }
    void setLastLoginDate(std::string v) { lastLoginDate = std::move(v); }
    int getHighestScore() const { return highestScore; }
    void setHighestScore(int v) { highestScore = v; }
    int getReadCardsMatrixFlag() const { return readCardsMatrixFlag; }
    void setReadCardsMatrixFlag(int v) { readCardsMatrixFlag = v; }
    int getNowLevelScore() const { return nowLevelScore; }
    void setNowLevelScore(int v) { nowLevelScore = v; }
    int getNowLevelTurn() const { return nowLevelTurn; }
    void setNowLevelTurn(int v) { nowLevelTurn = v; }
    int getNewGuideFlag() const { return newGuideFlag; }
    void setNewGuideFlag(int v) { newGuideFlag = v; }
    int getMusicSwitch() const { return musicSwitch; }
    void setMusicSwitch(int v) { musicSwitch = v; }
    int getSoundSwitch() const { return soundSwitch; }
    void setSoundSwitch(int v) { soundSwitch = v; }
    int getRankingFlag() const { return rankingFlag; }
    void setRankingFlag(int v) { rankingFlag = v; }

    // 1 while a level is being entered afresh (first-visit help or boss
    // warning due); memory only.
    int level_boss_tag = 0;

private:
    GameRecord() = default;

    int nowLevel = 0;          // the frontier level (completion 2), 0 = none
    int selectLevel = 0;       // the level being played, 0 = none chosen
    float mapOffset = 0.0f;    // level map scroll offset, 1.0 = none stored
    float heroListOffset = 0.0f;
    int achieveNum = 0;
    int experience = 0;        // scratch: last read or stored experience
    int otherLightning = 0;    // bought and awarded knives
    int fixedLightning = 0;    // free knives
    std::string lastLoginDate;
    int highestScore = 0;
    int readCardsMatrixFlag = 0;
    int nowLevelScore = 0;
    int nowLevelTurn = 0;
    int newGuideFlag = 0;
    int musicSwitch = 0;
    int soundSwitch = 0;
    int rankingFlag = 0;
};
