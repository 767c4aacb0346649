// The achievement rules that complete achievements during play: the two
// sharing achievements, the boss levels, the sword and experience totals of
// one tap and the bomb count of one shot. A grant completes the row in the
// database and the record, adds the award to the bought knife pool, counts
// it, shows the toast and plays a sound. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "GameRecord.h"

namespace eng {
class Node;
}
class BottomMenu;

class AchieveManager {
public:
    // The one instance, created on first use and never freed.
    static AchieveManager* shareAchieve();

    // After a share succeeded: kind 1 a level-pass share (uid 5), kind 2 a
    // share from the share screen (uid 6).
    void achieveShareCheck(eng::Node* node, int kind);
    // After a boss died, while the record's frontier is still the level won.
    void achieveLevelCheck(eng::Node* node);
    // After a tap on a sword group adding up to `sum`; `bar` is rebuilt per grant.
    void swordattackNumsCheck(eng::Node* node, int sum, BottomMenu* bar);
    // After a tap that gave `sum` experience; `bar` is rebuilt per grant.
    void ExpCollectCheck(eng::Node* node, int sum, BottomMenu* bar);
    // After one shot of cross bombs hit `count` bombs.
    void PellagorShootBombCheck(eng::Node* node, int count);

    // Adds the number of `award` (Tools::storedInt) knives to the bought pool.
    void getAwards(std::string award);
    // Completes uid 5 (kind 1) or 6 (kind 2) and adds its award.
    void getShareAchieve(int kind);
    // Completes the boss-level achievement of `level` and adds its award.
    void getBeatBoss(int level);

    // The grant of achievement uid, in order: row completed, award to the
    // bought pool, count raised, toast on `node`, `bar` rebuilt when given,
    // sound. The hero level-up page grants the grade achievements with it.
    void grant(eng::Node* node, int uid, BottomMenu* bar);
    // Whether achievement uid is still open in the record's table.
    static bool isOpen(int uid);

private:
    AchieveManager() = default;
    // Grants every open uid first..first+n-1 whose threshold the value reaches.
    void grantThresholds(eng::Node* node, long long value, int firstUid, const long long* thresholds, int n,
                         BottomMenu* bar);
    // The knife award of uid, 0 when not a number.
    int awardOf(int uid) const;

    // The record's achievement table, read in place: the checks read the
    // awards, which no write changes, and the completion cells as they stand.
    const RowTable& achieveRows = GameRecord::shared()->achieves;
};
