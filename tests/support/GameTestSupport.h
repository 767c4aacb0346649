// Helpers shared by the test areas that link the game.
#pragma once

#include <string>

#include "GameRecord.h"

namespace gametest {

// The database the build ships, in the generated Resources tree.
inline std::string shippedDatabase() { return std::string(TORVANE_RESOURCES_DIR) + "/KELVData.db"; }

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

}  // namespace gametest
