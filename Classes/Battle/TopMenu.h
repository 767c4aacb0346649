// The top bar of the battle screen: the level badge and title, the boss
// health left, the turns left on a level with a turn limit, and the best
// score. It also keeps the level's two live numbers, the health left and
// the turns left, as decimal texts (possibly with one leading blank); the
// boss and turn rules read and write them through the accessors and call
// `refresh` or `lastRefresh` to show them. Building the bar seeds the game
// record's nowLevelScore and nowLevelTurn from what it shows.
#pragma once

#include <string>

#include "GameRecord.h"
#include "scene/Node.h"

namespace eng {
class Label;
}

class TopMenu : public eng::Node {
public:
    // Null when the initialisation fails.
    static TopMenu* create();
    ~TopMenu() override = default;
    bool init() override;

    virtual int getT_select_level() { return t_select_level; }
    virtual void setT_select_level(int level) { t_select_level = level; }
    virtual std::string getT_level_require_score() { return t_level_require_score; }
    virtual void setT_level_require_score(std::string score) { t_level_require_score = std::move(score); }
    virtual std::string getT_level_require_turn() { return t_level_require_turn; }
    virtual void setT_level_require_turn(std::string turn) { t_level_require_turn = std::move(turn); }

    // Shows the best score, the level (after the tutorial), the health text
    // and, while it is above 0, the turns text.
    void refresh();
    // Shows the turns text whatever its value (the last turn used).
    void lastRefresh();

    // The labels, null until built; turnLabel exists only on a level with a
    // turn limit.
    eng::Label* highScoreLabel = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::Label* scoreLabel = nullptr;
    eng::Label* turnLabel = nullptr;

protected:
    TopMenu() = default;

private:
    const RowTable& levelsInfo = GameRecord::shared()->allLevels;  // read in place
    int guideFlag = 0;    // newGuideFlag when the bar was built (0: tutorial)
    int t_select_level = 0;
    std::string t_level_require_score;
    std::string t_level_require_turn;
};
