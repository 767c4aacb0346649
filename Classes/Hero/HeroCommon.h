// What the hero screens share: safe reads of the game record's row tables
// and the columns they read, a hero's weapons and current attack, battle
// seat rows, and the pieces of the common screen frame (title bar, panels,
// buttons, labels, the switch to a new scene).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GameRecord.h"
#include "ScreenFrame.h"
#include "base/Geometry.h"
#include "scene/Node.h"

namespace eng {
class Label;
class MenuItemImage;
class Ref;
class Scale9Sprite;
class Scene;
class Sprite;
}  // namespace eng

namespace hero {

// Columns of a hero row (game_heros).
enum HeroColumn {
    COL_UID = 0,
    COL_NAME = 1,
    COL_IMAGE = 2,
    COL_STAR = 3,
    COL_IN_WAR = 4,
    COL_IS_HAD = 5,
    COL_GRADE = 6,
    COL_ATTACK = 7,
    COL_EQUIPMENT = 8,
    COL_SKILL = 9,
    COL_SKILL_COOLING = 10,
    COL_SKILL_PRICE = 11,
    COL_DEPLOY_PRICE = 12,
    COL_EXPERIENCE = 13,
    COL_GRADE_ATTACK = 14,
    COL_REMAIN_COOLING = 15,
    COL_INTRODUCE = 16,
    COL_HEAD_IMAGE = 17,
};
// Columns of a battle-seat row (hero_war) and of an unlock row (unlock_hero).
enum SeatColumn { COL_SEAT_HERO = 1, COL_SEAT_ORDER = 2 };
enum UnlockColumn { COL_UNLOCK_HERO = 1, COL_UNLOCK_BOX = 2, COL_UNLOCK_PRICE = 3 };

// The text of a cell; "" when the table has no such row or the row no such
// column (a short table, a damaged row), so a screen never reads past an end.
const std::string& cell(const RowTable& table, int row, int column);
const std::string& cell(const std::vector<std::string>& row, int column);

// Weapon kinds: 1 copper (铜), 2 silver (银), 3 gold (金). Byte-substring
// tests on the GBK equipment text; each word counts once.
bool hasWeapon(const std::string& equipment, int kind);
int weaponCount(const std::string& equipment);

// The current attack in percent of the hero in `row`: base attack +
// (grade - 1) x attack per grade + 10 per weapon, computed in double
// precision and kept as a float, as every hero screen shows it.
float currentAttack(const RowTable& heroes, int row, int weapons);
// The attack as shown: "%0.1lf".
std::string attackText(float attack);

// The knives held, free plus bought, held at the largest int when an
// edited save holds counts whose sum is past it.
int knivesHeld();

// The hero (1..18) and seat (1..3) of a seat row; false for an empty row
// and for a damaged one (either value out of range), which count as no seat.
bool seatOf(const std::vector<std::string>& row, int& heroId, int& seat);
// Whether a valid row of the seat table holds the hero.
bool holdsSeat(const RowTable& seats, int heroId);

// Colours of the hero screens' texts.
inline constexpr eng::Color3B kTitleColour{192, 146, 81};  // attribute headings
inline constexpr eng::Color3B kGreen{24, 255, 40};         // base attack value
inline constexpr eng::Color3B kWhite{255, 255, 255};

// The system font of names and titles.
using screen::kHeiti;

// A label in a system font showing a GBK text (converted for display).
eng::Label* gbkLabel(const std::string& gbk, const std::string& font, float size);
// An attribute row: a GBK text in "Arial" 35 with its lower-left corner at
// its position, in `colour`.
eng::Label* attributeLabel(const std::string& gbk, const eng::Color3B& colour);

// The x of the attribute headings in their panel.
inline constexpr float kAttributeX = 10;
// The most stars drawn after the rarity title: the highest rarity a hero
// has. An edited save's larger count draws that many, not one sprite each.
inline constexpr int kMaxStars = 5;
// The attribute rows of hero `row` that run down from the top of `box`:
// rarity with its stars, base attack, skill text and attack per grade.
// Returns the last label (attack per grade).
eng::Label* addTopAttributes(eng::Node* box, const RowTable& heroes, int row);
// The rows that climb from `bottom` at x `x`: experience, the attack under
// `attackTitle`, grade, and the state heading. Each value sits right of
// its heading.
void addBottomAttributes(eng::Node* box, float x, float bottom, const std::string& experience, const char* attackTitle,
                         const std::string& attack, const std::string& grade);
// Adds `node` to `parent` at (x, y) and returns it.
template <typename T>
T* place(eng::Node* parent, T* node, float x, float y) {
    node->setPosition(x, y);
    parent->addChild(node);
    return node;
}
// A node's content width and height.
inline float widthOf(const eng::Node* n) { return n->getContentSize().width; }
inline float heightOf(const eng::Node* n) { return n->getContentSize().height; }

// The title bar "public/title_bg.png" at a position on a parent, with the
// title word 20 below its middle; returns the bar.
using screen::addTitleBar;
// A nine-slice panel of `size` centred at `at` on `parent`.
eng::Scale9Sprite* addPanel(eng::Node* parent, const std::string& file, const eng::Size& size, const eng::Vec2& at);
// A picture centred at `at` on `parent`.
eng::Sprite* addSprite(eng::Node* parent, const std::string& file, const eng::Vec2& at);
// The name plate "hero/namebg.png" at the top centre of `panel`, showing a
// GBK text in "黑体" 50 at its centre; returns the plate.
eng::Sprite* addNamePlate(eng::Node* panel, const std::string& gbk);

using Handler = std::function<void(eng::Ref*)>;
// A wide button with a flag picture at x 240 and a word at its centre + 90
// (the close, continue and drop buttons).
eng::MenuItemImage* flagButton(const std::string& normal, const std::string& pressed, const std::string& flag,
                               const std::string& word, const Handler& handler);
// The close button of the screen frame.
eng::MenuItemImage* closeButton(const Handler& handler);
// A button with one picture at its centre.
eng::MenuItemImage* wordButton(const std::string& normal, const std::string& pressed, const std::string& word,
                               const Handler& handler);

// The weapon pictures of an equipment text put into their slots at scale
// 0.2, slot by weapon kind (copper, silver, gold); returns how many.
int putWeapons(eng::Node* const (&slotOfKind)[3], const std::string& equipment);

// A new scene holding a screen (a null screen is left out).
using screen::sceneWith;
// Replaces the running scene with a new scene holding `screen`.
void showScreen(eng::Node* screen);
// Replaces the running scene with `scene`.
void showScene(eng::Scene* scene);
// Drops the engine's cached textures and sprite frames no longer in use.
void purgeCache();

}  // namespace hero
