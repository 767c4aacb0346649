/*
 * Shows what a grade rise brought one hero, then grants the achievements that go with it. init
 * lays the black layer and the background and stores the window size; initUI places everything by
 * that size, so it has to run after a successful init. initUI also keeps the hero number, from
 * which addAttributes finds the table row again. The old and new grades are passed in only for the
 * change texts. The attribute panel and the achievements read the grade from the shared hero
 * table, which must therefore already hold the raised grade.
 */
#include "HeroUpdate.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "AchieveManager.h"
#include "AssetNames.h"
#include "Audio.h"
#include "DBManager.h"
#include "GbkText.h"
#include "HeroCommon.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

using hero::heightOf;
using hero::place;
using hero::widthOf;

HeroUpdate* HeroUpdate::create() {
    // The nothrow form yields null when memory runs out, and the && then skips init, so either
    // failure reaches the helper as false.
    auto* page = new (std::nothrow) HeroUpdate();
    return eng::autoreleaseIfInitialized(page, page && page->init());
}

HeroUpdate::~HeroUpdate() = default;

bool HeroUpdate::init() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    winSize = win;
    hero::addSprite(this, res::public_background, eng::Vec2(win.width / 2, win.height / 2));
    return true;
}

// The bounds are strict: uid 2 first holds at grade 5 and uid 3 at grade 10. Uid 1 holds at
// whatever grade, and a uid outside 1 to 4 is never reached.
bool HeroUpdate::reachesGradeAchievement(int uid, int grade) {
    switch (uid) {
        case 1:
            return true;
        case 2:
            return grade > 4;
        case 3:
            return grade > 9;
        case 4:
            return grade > 18;
        default:
            return false;
    }
}

void HeroUpdate::initUI(int heroNumber, int before, int after) {
    Audio::getInstance()->playHeroLvUpdone();
    heroNo = heroNumber;
    const RowTable& heroes = GameRecord::shared()->allHeros;
    const int r = heroNumber - 1;
    const int weapons = hero::weaponCount(hero::cell(heroes, r, hero::COL_EQUIPMENT));
    const float w = winSize.width, h = winSize.height;

    eng::Sprite* bar = hero::addTitleBar(this, eng::Vec2(w / 2, h - 120), res::mainmenu_hero_up);
    eng::Scale9Sprite* panel = hero::addPanel(this, res::public_publicbg1, eng::Size(1080, 1380),
                                              eng::Vec2(w / 2, h - heightOf(bar) - 1380 / 2));
    const float panelW = widthOf(panel), panelH = heightOf(panel);
    eng::Sprite* plate = hero::addNamePlate(panel, hero::cell(heroes, r, hero::COL_NAME));

    // The two lower panels take 592 + 392 of the 1080 width; with 30 at each side, a gap of 36
    // stays between them. In height, 30 + 678 below and 527 above leave 145 of 1380 for the name
    // plate, the 20 under it and the gap between the rows. Change one size and the others have to
    // follow.
    const eng::Size upperSize(1020, 527), leftSize(592, 678), rightSize(392, 678);
    eng::Scale9Sprite* upper =
        hero::addPanel(panel, res::public_publicbg2, upperSize,
                       eng::Vec2(panelW / 2, panelH - heightOf(plate) - upperSize.height / 2 - 20));
    eng::Scale9Sprite* left = hero::addPanel(panel, res::public_publicbg2, leftSize,
                                             eng::Vec2(leftSize.width / 2 + 30, leftSize.height / 2 + 30));
    eng::Scale9Sprite* right =
        hero::addPanel(panel, res::public_publicbg2, rightSize,
                       eng::Vec2(panelW - rightSize.width / 2 - 30, rightSize.height / 2 + 30));

    // The grade change and what it brought.
    const float upW = upperSize.width, upH = upperSize.height;
    eng::Label* title = hero::gbkLabel(gbk::SHENGJI, "Arial", 60);
    place(upper, title, upW / 2, upH - heightOf(title) / 2 - 100);
    const std::string change = Tools::a2u(gbk::JIBIE) + std::to_string(before) + Tools::a2u(gbk::JIANTOU_JIBIE) +
                               std::to_string(after);
    place(upper, eng::Label::createWithSystemFont(change, "Arial", 70), upW / 2, upH / 2);
    const std::string& perGrade = hero::cell(heroes, r, hero::COL_GRADE_ATTACK);
    if (perGrade != "0") {
        const double bonus = std::strtod(perGrade.c_str(), nullptr);
        eng::log("#####attack = %.2f #####", bonus);
        char gained[64];
        // The gain covers the whole jump, not a single grade: from 3 to 5 at 1.5 per grade it is 2
        // x 1.5, shown as 3.00.
        std::snprintf(gained, sizeof gained, "%.2f", (after - before) * bonus);
        place(upper, eng::Label::createWithSystemFont(Tools::a2u(gbk::GONGJILI_PLUS_SPACED) + gained + "%", "Arial", 50),
              upW / 2, upH / 2 - 100);
    }
    // The cell is compared in the table's own encoding, before any conversion to UTF-8. A hero
    // whose skill cell equals this constant gets no cool-down line.
    if (hero::cell(heroes, r, hero::COL_SKILL) != gbk::WU) {
        place(upper,
              eng::Label::createWithSystemFont(Tools::a2u(gbk::JINENGLENGQUE) + std::to_string(after - before), "Arial",
                                               50),
              upW / 2, upH / 2 - 170);
    }

    hero::addSprite(left, hero::cell(heroes, r, hero::COL_IMAGE), eng::Vec2(leftSize.width / 2, leftSize.height / 2))
        ->setScale(1.3f);
    addAttributes(right, heroes, weapons);

    eng::MenuItemImage* close = hero::closeButton([this](eng::Ref* s) { menuClose(s); });
    eng::Menu* menu = eng::Menu::create(close);
    menu->setPosition(w / 2, heightOf(close) / 2 + 5);
    addChild(menu);

    // The grade achievements the new grade reaches, each granted once.
    const int grade = Tools::storedInt(hero::cell(heroes, r, hero::COL_GRADE));
    // One visit can grant several achievements: grade 12 reaches uids 1, 2 and 3. A uid that
    // isOpen refuses is skipped whatever the grade.
    for (int uid = 1; uid <= 4; ++uid)
        if (AchieveManager::isOpen(uid) && reachesGradeAchievement(uid, grade))
            AchieveManager::shareAchieve()->grant(this, uid, nullptr);
}

void HeroUpdate::addAttributes(eng::Node* panel, const RowTable& heroes, int weapons) {
    const int r = heroNo - 1;
    hero::addTopAttributes(panel, heroes, r);
    const std::string& grade = hero::cell(heroes, r, hero::COL_GRADE);
    // The lookup hands its result over through the shared game record, not as a return value, so
    // it has to come directly before the read on the next line.
    DBManager::shareManager()->getExperience(heroNo, grade);
    const int need = GameRecord::shared()->getExperience();
    hero::addBottomAttributes(panel, hero::kAttributeX, 150,
                              hero::cell(heroes, r, hero::COL_EXPERIENCE) + " / " + std::to_string(need),
                              gbk::DANGQIANGONGJILI_TITLE,
                              "+" + hero::attackText(hero::currentAttack(heroes, r, weapons)) + "%", grade);
}

void HeroUpdate::menuClose(eng::Ref*) { screen::closeToBattle(); }
