/*
 * Reads the record's row tables without running past their ends, derives weapons, attack and
 * knives from them, and builds the labels, panels, sprites and buttons of the hero screens. The
 * attribute builders fetch their texts through cell, so they index by row and column without
 * checks of their own. Sprites and labels with a parent argument are attached at once, while
 * buttons are returned for the caller to put into a menu. No function keeps state between calls; a
 * change of screen ends in showScene.
 */
#include "HeroCommon.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "AssetNames.h"
#include "GbkText.h"
#include "Tools.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

namespace hero {

namespace {

// Both tables are indexed by kind - 1, so a word and its picture must keep the same position.
const char* const kWeaponWords[3] = {gbk::TONG, gbk::YIN, gbk::JIN};
const std::string* const kWeaponPictures[3] = {&res::hero_weapon_1, &res::hero_weapon_2, &res::hero_weapon_3};

}  // namespace

// The result refers to the row itself or to one static empty string that outlives the call. A
// caller may keep the reference as long as the table is not changed.
const std::string& cell(const std::vector<std::string>& row, int column) {
    static const std::string kNone;
    return column >= 0 && static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : kNone;
}

const std::string& cell(const RowTable& table, int row, int column) { return tableCell(table, row, column); }

// The range test comes first, so a kind outside 1..3 never reaches the word table.
bool hasWeapon(const std::string& equipment, int kind) {
    return kind >= 1 && kind <= 3 && equipment.find(kWeaponWords[kind - 1]) != std::string::npos;
}

int weaponCount(const std::string& equipment) {
    int n = 0;
    for (int kind = 1; kind <= 3; ++kind) n += hasWeapon(equipment, kind) ? 1 : 0;
    return n;
}

// Base 20, grade 3, 1.5 per grade and 2 weapons give 20 + 2 x 1.5 + 20 = 43. The attack per grade
// is parsed as a decimal and counts as 0 when its text does not start with a number.
float currentAttack(const RowTable& heroes, int row, int weapons) {
    // In double from the start: a grade at the bottom of the int range has no int below it.
    double attack = Tools::storedInt(cell(heroes, row, COL_ATTACK)) +
                    (double(Tools::storedInt(cell(heroes, row, COL_GRADE))) - 1) *
                        std::strtod(cell(heroes, row, COL_GRADE_ATTACK).c_str(), nullptr) +
                    10 * weapons;
    return static_cast<float>(attack);
}

std::string attackText(float attack) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.1lf", static_cast<double>(attack));
    return text;
}

// The sum is made in long long because two large int counts could overflow before heldToInt limits
// the result.
int knivesHeld() {
    const GameRecord* record = GameRecord::shared();
    return Tools::heldToInt(static_cast<long long>(record->getFixedLightning()) + record->getOtherLightning());
}

// A row needs at least three cells. The outputs are written before the range test, so they may
// hold bad values when the result is false.
bool seatOf(const std::vector<std::string>& row, int& heroId, int& seat) {
    if (row.size() <= COL_SEAT_ORDER) return false;
    heroId = Tools::storedInt(row[COL_SEAT_HERO]);
    seat = Tools::storedInt(row[COL_SEAT_ORDER]);
    return heroId >= 1 && heroId <= GameRecord::kHeroCount && seat >= 1 && seat <= GameRecord::kWarSeatCount;
}

bool holdsSeat(const RowTable& seats, int heroId) {
    for (const auto& row : seats) {
        int id = 0, seat = 0;
        if (seatOf(row, id, seat) && id == heroId) return true;
    }
    return false;
}

eng::Label* gbkLabel(const std::string& gbk, const std::string& font, float size) {
    return eng::Label::createWithSystemFont(Tools::a2u(gbk.c_str()), font, size);
}

// The lower-left anchor makes a label's y its bottom edge, which the stacking sums of the two
// attribute builders rely on.
eng::Label* attributeLabel(const std::string& gbk, const eng::Color3B& colour) {
    eng::Label* label = gbkLabel(gbk, "Arial", 35);
    label->setAnchorPoint(eng::Vec2(0, 0));
    label->setColor(colour);
    return label;
}

eng::Label* addTopAttributes(eng::Node* box, const RowTable& heroes, int row) {
    const float top = heightOf(box);
    const std::string& skill = cell(heroes, row, COL_SKILL);
    eng::Label* rarity = place(box, attributeLabel(gbk::HANJIAN, kTitleColour), kAttributeX, 0);
    rarity->setPositionY(top - heightOf(rarity) - 10);
    // Only the upper end is limited; a zero or negative count just skips the loop.
    const int stars = std::min(Tools::storedInt(cell(heroes, row, COL_STAR)), kMaxStars);
    for (int k = 0; k < stars; ++k)
        addSprite(box, res::hero_star_flag, eng::Vec2(widthOf(rarity) + 20 + 50 * k, top - heightOf(rarity) / 2 - 10));

    // Each heading sits right under the one above it.
    auto below = [box](eng::Label* above, eng::Label* label, float x, float extra) {
        // For two labels 40 high the y drops by 20 + 20, so the lower one's top meets the upper
        // one's bottom.
        return place(box, label, x, above->getPositionY() - heightOf(above) / 2 - heightOf(label) / 2 + extra);
    };
    eng::Label* attack = below(rarity, attributeLabel(gbk::GONGJILI_TITLE, kTitleColour), rarity->getPositionX(), 0);
    place(box, attributeLabel("+" + cell(heroes, row, COL_ATTACK) + "%", kGreen), widthOf(attack),
          attack->getPositionY());
    eng::Label* skillTitle = below(attack, attributeLabel(gbk::JINENG_TITLE, kTitleColour), attack->getPositionX(), 0);
    // A long skill text moves down by half its byte length, and the next
    // heading back up by as much.
    const float shift = static_cast<float>(static_cast<int>(skill.size()) / 2);
    // A skill text of 60 bytes gives a shift of 30: this text goes down 30 more and the next
    // heading's sum adds the 30 back. The length is that of the stored text, before lineFeed.
    eng::Label* skillText = below(skillTitle, attributeLabel(Tools::lineFeed(skill, 20), kWhite),
                                  skillTitle->getPositionX() + 12, -shift);
    eng::Label* bonusTitle =
        below(skillText, attributeLabel(gbk::JIBIETISHENG_TITLE, kTitleColour), skillTitle->getPositionX(), shift);
    return below(bonusTitle,
                 attributeLabel(std::string(gbk::GONGJILI_PLUS) + cell(heroes, row, COL_GRADE_ATTACK) + "%", kWhite),
                 skillText->getPositionX(), 0);
}

void addBottomAttributes(eng::Node* box, float x, float bottom, const std::string& experience, const char* attackTitle,
                         const std::string& attack, const std::string& grade) {
    struct Row {
        const char* heading;
        const std::string* value;
    };
    const Row rows[] = {{gbk::JINGYAN_TITLE, &experience},
                        {attackTitle, &attack},
                        {gbk::JIBIE_TITLE, &grade},
                        {gbk::ZHUANGTAI_TITLE, nullptr}};
    // With headings 40 high and a bottom of 0, the rows stand at y 20, 60, 100 and 140, in the
    // order listed above.
    float y = bottom;  // top of the row below
    for (const Row& row : rows) {
        eng::Label* heading = attributeLabel(row.heading, kTitleColour);
        place(box, heading, x, y + heightOf(heading) / 2);
        y = heading->getPositionY() + heightOf(heading) / 2;
        // The state row has a null value and shows its heading alone.
        if (row.value) place(box, attributeLabel(*row.value, kWhite), widthOf(heading), heading->getPositionY());
    }
}

eng::Scale9Sprite* addPanel(eng::Node* parent, const std::string& file, const eng::Size& size, const eng::Vec2& at) {
    return screen::addNineSlice(parent, file, size, at);
}

eng::Sprite* addSprite(eng::Node* parent, const std::string& file, const eng::Vec2& at) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    sprite->setPosition(at);
    parent->addChild(sprite);
    return sprite;
}

eng::Sprite* addNamePlate(eng::Node* panel, const std::string& gbk) {
    // The plate is created at the origin because its final place needs its own height; then its
    // top edge is set level with the panel's.
    eng::Sprite* plate = addSprite(panel, res::hero_namebg, eng::Vec2());
    plate->setPosition(widthOf(panel) / 2, heightOf(panel) - heightOf(plate) / 2);
    place(plate, gbkLabel(gbk, kHeiti, 50), widthOf(plate) / 2, heightOf(plate) / 2);
    return plate;
}

eng::MenuItemImage* flagButton(const std::string& normal, const std::string& pressed, const std::string& flag,
                               const std::string& word, const Handler& handler) {
    return screen::decoratedButton(normal, pressed, flag, word, handler);
}

eng::MenuItemImage* closeButton(const Handler& handler) {
    return flagButton(res::public_closebtnbg, res::public_closebtnbg_p, res::public_closeimage, res::public_closeword,
                      handler);
}

eng::MenuItemImage* wordButton(const std::string& normal, const std::string& pressed, const std::string& word,
                               const Handler& handler) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal, pressed, handler);
    eng::Size s = item->getContentSize();
    addSprite(item, word, eng::Vec2(s.width / 2, s.height / 2));
    return item;
}

// The slots are given by kind, not by screen order, so the caller decides which side each metal
// appears on. A slot whose word is missing from the text stays empty.
int putWeapons(eng::Node* const (&slotOfKind)[3], const std::string& equipment) {
    int n = 0;
    for (int kind = 1; kind <= 3; ++kind) {
        if (!hasWeapon(equipment, kind)) continue;
        eng::Node* slot = slotOfKind[kind - 1];
        eng::Size s = slot->getContentSize();
        addSprite(slot, *kWeaponPictures[kind - 1], eng::Vec2(s.width / 2, s.height / 2 + 8))->setScale(0.2f);
        ++n;
    }
    return n;
}

void showScreen(eng::Node* screen) { showScene(sceneWith(screen)); }

void showScene(eng::Scene* scene) { eng::Director::getInstance()->replaceScene(scene); }

void purgeCache() { eng::Director::getInstance()->purgeCachedData(); }

}  // namespace hero
