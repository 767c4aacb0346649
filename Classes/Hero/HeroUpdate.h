// The hero level-up page, shown after a move raised a deployed hero's
// grade: the grade change and what it brought (attack, shorter skill
// cool-down), the hero's picture and its values after the change. While
// it is built it grants the hero-grade achievements the new grade reaches.
// Its close button returns to a new battle scene.
#pragma once

#include "GameRecord.h"
#include "base/Geometry.h"
#include "scene/Layer.h"

class HeroUpdate : public eng::LayerColor {
public:
    // Null when the initialisation fails.
    static HeroUpdate* create();
    ~HeroUpdate() override;
    bool init() override;

    // Builds the page of hero `heroNumber` whose grade went from
    // gradeBefore to gradeAfter, and grants the grade achievements. Called
    // once, right after create.
    void initUI(int heroNumber, int gradeBefore, int gradeAfter);
    void menuClose(eng::Ref* sender);

    // The grade achievements (uids 1 to 4) a hero of `grade` reaches.
    static bool reachesGradeAchievement(int uid, int grade);

    int getHeroNumber() const { return heroNo; }

protected:
    HeroUpdate() = default;

private:
    // The hero's values after the change on the right panel.
    void addAttributes(eng::Node* panel, const RowTable& heroes, int weapons);

    eng::Size winSize;
    int heroNo = 0;
};
