// The known cases of the layout check: places where the screens' own fixed
// positions, font sizes and colours meet, whatever size and colour the
// pictures are. Each has its reason; anything else the check finds fails.
#include "LayoutSurvey.h"

namespace layout {

namespace {

// The two entries that use this pin the heading and leave the second text as a star, since the
// skill text differs from hero to hero.
constexpr const char* kSkillText =
    "a skill text of two or three lines is lowered under its heading by half its byte count only, less "
    "than its extra lines: its first line reaches up over the heading, whatever the pictures";
constexpr const char* kStateRows =
    "the rows under this hero's three-line skill text run down from the top of the attribute panel, of "
    "a fixed 678, and the grade and state rows climb from 150 above its bottom: they meet";
// Crimson has a luminance of about 0.16, so even on pure black the ratio is (0.16 + 0.05) / 0.05 =
// 4.2.
constexpr const char* kCrimson =
    "the level reached is written in crimson (220, 20, 60) on the rows where the locked levels are blue "
    "(30, 144, 255): blue needs a near-black row, on which crimson reaches at most 4.2:1";
// Its entry spells out the whole count, so a different count that meets the caption is still
// reported.
constexpr const char* kHeaderCount =
    "the count is centred 150 right of the fixed 1020-wide header's middle and the caption starts at "
    "170, both at size 80: a count of two digits reaches the caption's colon";
constexpr const char* kToasts =
    "an achievement toast slides in over the page for its 2.8 s, and the toasts of several "
    "achievements granted at once stand at one place";

}  // namespace

// An entry applies when its rule is equal and its three patterns match the screen, the first text
// and the second. In an overlap the label drawn earlier is the first text, so swapping the two
// columns stops the match. The blank that ends a heading belongs to the label's string. The toast
// entries have no star in the screen name, so they leave "level-up with an achievement toast"
// under the full check.
const std::vector<Exception> kKnownExceptions = {
    {"hero detail*", Rule::LabelsOverlap, "【技能】 ", "*", kSkillText},
    {"level-up*", Rule::LabelsOverlap, "【技能】 ", "*", kSkillText},
    {"level-up*", Rule::LabelsOverlap, "攻击力+2.6%", "【状态】 ", kStateRows},
    {"level map, frontier 20*", Rule::LowContrast, "第20关", "nine-slice public/publicbg2.png", kCrimson},
    {"level map, frontier on boss level 23*", Rule::LowContrast, "第23关", "nine-slice public/publicbg1.png",
     kCrimson},
    {"level map, frontier on boss level 23*", Rule::LowContrast, "幽冥鬼域", "nine-slice public/publicbg1.png",
     kCrimson},
    {"achievements, 35 done*", Rule::LabelsOverlap, "已完成：", "35/35(100%)", kHeaderCount},
    {"level-up with achievement toasts", Rule::LabelCovered, "新成就", "achieve/Notice_panel_22.png", kToasts},
    {"level-up with achievement toasts", Rule::LabelCovered, "+*", "achieve/Notice_panel_22.png", kToasts},
    {"level-up with achievement toasts", Rule::LabelsOverlap, "新成就", "新成就", kToasts},
    {"level-up with achievement toasts", Rule::LabelsOverlap, "+*", "+*", kToasts},
};

}  // namespace layout
