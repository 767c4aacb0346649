// Every SQL statement of the game, one operation per query. Reads leave
// their result in GameRecord; writes run fixed statements through
// SqliteHelper and, where said, update GameRecord too. Statement results are
// logged by SqliteHelper and otherwise ignored.
#pragma once

#include <string>

class DBManager {
public:
    static DBManager* shareManager();

    // Opens "KELVData.db" in the writable directory and creates the tables
    // that are missing, logging each.
    void initAllDB();
    // The same tables in a private in-memory database, for a start whose
    // writable copy could not be made: loaded from the shipped database
    // asset (empty tables when that cannot be read either); no file is
    // created, so the next start copies again.
    void initMemoryDB();

    // Every table and user value into GameRecord: the eighteen reads below,
    // in the order of the start-up (which calls this).
    void loadGameRecord();

    // Reads.
    void getNowlevelData();
    void getAllLevelData();
    void getHeros();
    void getWarHeros();
    void getUnlock_mode();
    void getAchieveNum();
    void getAchieves();
    // The grade text goes into the query as the "%d" text of its integer value.
    void getExperience(int heroId, std::string grade);
    void getOtherLightningNum();
    void getFixedLightningNum();
    void getLastLoginTime();
    void getHighestScore();
    void getReadCardsMatrixFlag();
    void getNewGuideFlag();
    void getMusicSwitch();
    void getSoundSwitch();
    void getNowLevelScore();
    void getNowLevelTurn();
    void getCardsMatrix();

    // Levels. A level outside 1..53 is logged and skipped.
    void updatelevelData(int level, int score);
    void updateSelectLevelData(int level, int score);

    // Heroes, by hero number; a number outside 1..18 is logged and skipped.
    void updateExperience(int experience, int heroUid);
    void updateGrade(int grade, int heroUid);
    void changeWarHero(int outUid, int inUid);
    void unlockHero(int heroUid);
    void updateEqiupment(int heroUid, std::string equipment);
    void updateSkillTime(int heroUid, int remaining);
    void updateAllSkillTime();

    // Battle seats.
    void insertHeroWar(int heroId, int orderNum);
    void updateHeroWar(int heroId, int orderNum);
    void deleteWarHero(int heroId);

    // Achievements; a uid outside 1..35 is logged and skipped.
    void updateAchieves(int uid);

    // Knives and user values; each also sets the GameRecord value. The date
    // (like the equipment text above) goes between quotes with any quote in
    // it doubled.
    void updateOtherLightningNum(int n);
    void updateFixedLightningNum(int n);
    void updateLastLoginTime(std::string date);
    void updateHighestScore(int n);
    void updateReadCardsMatrixFlag(int n);
    void updateNewGuideFlag(int n);
    void updateMusicSwitch(int n);
    void updateSoundSwitch(int n);
    void updateNowLevelScore(int n);
    void updateNowLevelTurn(int n);

    // The save of a level in play: GameRecord's best score, saved-board
    // flag, boss health and turns left, in this order, then the board; then
    // a checkpoint, so that the database file alone holds them.
    void saveLevelState();
    // Saves the 56 rows of GameRecord's board in one transaction; rows with
    // no cells (the padding of a table that lost rows) are skipped. When any
    // cell fails the whole save is rolled back, so the stored board is
    // always one whole board.
    void updateCardsMatrix();
    // Logs and runs the update of one cell; uid is not used. Each cell goes
    // into the statement as the "%d" text of its integer value (as atoi
    // reads it), never as it stands. True when the statement succeeded.
    bool updateOneCard(std::string uid, std::string column, std::string row, std::string type,
                       std::string number, std::string boxType);

private:
    DBManager() = default;
};
