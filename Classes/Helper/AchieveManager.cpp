/*
 * Decides which achievements an event completes and hands out their awards. The check methods test
 * a row's completion cell in the game record and pass open uids to grant, which does the whole
 * sequence with toast and sound. getShareAchieve and getBeatBoss go straight to the database
 * update and the award, without the open test, the count or the toast. Uids are fixed by position:
 * 5 and 6 for sharing, 7 to 16 for bosses, 17 to 26 for swords, 27 to 32 for experience and 33 to
 * 35 for bombs.
 */
#include "AchieveManager.h"

#include <cstdlib>

#include "AnimationManager.h"
#include "Audio.h"
#include "BottomMenu.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "Tools.h"

namespace {

// The frontier levels whose bosses complete uids 7 to 16, in uid order.
const int kBossLevels[] = {5, 7, 11, 17, 23, 29, 34, 40, 46, 52};
// The position in each threshold table gives the uid, so the order and length must match the first
// uid and count passed to grantThresholds.
const long long kSwordTotals[] = {100,       1000,     10000,    100000,   1000000,
                                  10000000,  25000000, 50000000, 75000000, 1000000000};
const long long kExpTotals[] = {100, 1000, 10000, 100000, 1000000, 10000000};
const long long kBombCounts[] = {3, 6, 12};

// Uid 1 is row 0. A uid outside the table or a row too short gives null, which callers must test.
const std::string* cell(const std::vector<std::vector<std::string>>& rows, int uid, std::size_t column) {
    if (uid < 1 || std::size_t(uid) > rows.size() || rows[uid - 1].size() <= column) return nullptr;
    return &rows[uid - 1][column];
}

}  // namespace

AchieveManager* AchieveManager::shareAchieve() {
    static AchieveManager* instance = new AchieveManager();
    return instance;
}

// A missing cell counts as not open, so the checks grant nothing for a uid the table lacks.
bool AchieveManager::isOpen(int uid) {
    const std::string* done = cell(GameRecord::shared()->achieves, uid, 3);
    return done && Tools::storedInt(*done) == 0;
}

int AchieveManager::awardOf(int uid) const {
    const std::string* award = cell(achieveRows, uid, 2);
    return award ? Tools::storedInt(*award) : 0;
}

void AchieveManager::getAwards(std::string award) {
    GameRecord* record = GameRecord::shared();
    // Added as long long because a nearly full pool plus an award could overflow an int before
    // heldToInt sees the sum.
    DBManager::shareManager()->updateOtherLightningNum(
        Tools::heldToInt((long long)record->getOtherLightning() + Tools::storedInt(award)));
}

// Does not test isOpen itself: a caller that skips the test pays the award and raises the count
// again.
void AchieveManager::grant(eng::Node* node, int uid, BottomMenu* bar) {
    DBManager::shareManager()->updateAchieves(uid);
    int award = awardOf(uid);
    getAwards(std::to_string(award));
    GameRecord* record = GameRecord::shared();
    record->setAchieveNum(record->getAchieveNum() + 1);
    AnimationManager::shareAnimation()->achieveTipAnomation(node, award);
    if (bar) bar->initUI();
    Audio::getInstance()->playKnifeJump();
}

void AchieveManager::getShareAchieve(int kind) {
    // Any kind other than 1 completes uid 6, whereas achieveShareCheck ignores kinds other than 1
    // and 2.
    int uid = kind == 1 ? 5 : 6;
    DBManager::shareManager()->updateAchieves(uid);
    getAwards(std::to_string(awardOf(uid)));
}

void AchieveManager::getBeatBoss(int level) {
    for (int i = 0; i < 10; ++i) {
        if (kBossLevels[i] != level) continue;
        DBManager::shareManager()->updateAchieves(7 + i);
        getAwards(std::to_string(awardOf(7 + i)));
        return;
    }
}

void AchieveManager::achieveShareCheck(eng::Node* node, int kind) {
    if (isOpen(5) && kind == 1)
        grant(node, 5, nullptr);
    else if (isOpen(6) && kind == 2)
        grant(node, 6, nullptr);
}

void AchieveManager::achieveLevelCheck(eng::Node* node) {
    int level = GameRecord::shared()->getNowLevel();
    for (int i = 0; i < 10; ++i) {
        // Level 11 is at index 2 and so completes uid 9. The boss levels are distinct, so one call
        // grants at most one.
        if (isOpen(7 + i) && kBossLevels[i] == level) {
            grant(node, 7 + i, nullptr);
            return;
        }
    }
}

void AchieveManager::grantThresholds(eng::Node* node, long long value, int firstUid, const long long* thresholds,
                                     int n, BottomMenu* bar) {
    // The loop does not stop at the first grant: with every sword uid open, a sum of 1500 grants
    // 17 (100) and 18 (1000), each with its own toast and sound.
    for (int i = 0; i < n; ++i)
        if (isOpen(firstUid + i) && value >= thresholds[i]) grant(node, firstUid + i, bar);
}

void AchieveManager::swordattackNumsCheck(eng::Node* node, int sum, BottomMenu* bar) {
    grantThresholds(node, sum, 17, kSwordTotals, 10, bar);
}

void AchieveManager::ExpCollectCheck(eng::Node* node, int sum, BottomMenu* bar) {
    grantThresholds(node, sum, 27, kExpTotals, 6, bar);
}

void AchieveManager::PellagorShootBombCheck(eng::Node* node, int count) {
    grantThresholds(node, count, 33, kBombCounts, 3, nullptr);
}
