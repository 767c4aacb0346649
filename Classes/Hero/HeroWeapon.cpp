/*
 * Presents a found weapon piece and leads back to the battle. init puts in the touch blocker and
 * the background; initWithUI then turns the weapon kind into a title ending and a picture, and
 * takes everything else from the hero's row in the shared table. The weapon slots are drawn from
 * that row's equipment cell, so the new piece must be stored there before the page is built. The
 * continue button does not merely remove this layer: it replaces the whole scene.
 */
#include "HeroWeapon.h"

#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "GameRecord.h"
#include "GbkText.h"
#include "HeroCommon.h"
#include "MainScene.h"
#include "NoTouchLayer.h"
#include "Tools.h"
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

namespace {

// The title ending and the picture of each weapon kind.
struct WeaponKind {
    // GBK text, joined to the hero's name while both are still in the table's encoding; a UTF-8
    // ending here would mix two encodings in one string.
    const char* titleEnding;
    // Points at the asset name instead of copying it, so filling this table does not depend on
    // whether that string has already been constructed during static initialisation.
    const std::string* picture;
};
const WeaponKind kKinds[3] = {{gbk::DE_TONGWUQI, &res::hero_weapon_1},
                              {gbk::DE_YINWUQI, &res::hero_weapon_2},
                              {gbk::DE_JINWUQI, &res::hero_weapon_3}};

}  // namespace

HeroWeapon* HeroWeapon::create() {
    auto* page = new (std::nothrow) HeroWeapon();
    return eng::autoreleaseIfInitialized(page, page && page->init());
}

HeroWeapon::~HeroWeapon() = default;

bool HeroWeapon::init() {
    // The blocker goes in before the other children, so the continue button that initWithUI adds
    // later lies above it and still gets its touches.
    if (!eng::Layer::init()) return false;
    // Takes every touch that no node above it takes: the board stays still.
    if (NoTouchLayer* blocker = NoTouchLayer::create()) addChild(blocker);
    eng::Director* director = eng::Director::getInstance();
    eng::Vec2 o = director->getVisibleOrigin();
    eng::Size v = director->getVisibleSize();
    hero::addSprite(this, res::public_background, eng::Vec2(o.x + v.width / 2, o.y + v.height / 2));
    return true;
}

void HeroWeapon::initWithUI(int heroNumber, int kind) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 o = director->getVisibleOrigin();
    const eng::Size v = director->getVisibleSize();
    eng::Sprite* bar = hero::addTitleBar(this, eng::Vec2(o.x + v.width / 2, o.y + v.height - 120), res::mainmenu_weapon);
    eng::Scale9Sprite* panel = hero::addPanel(this, res::public_publicbg1, eng::Size(1080, 1320),
                                              eng::Vec2(o.x + v.width / 2, o.y + v.height - heightOf(bar) - 1320 / 2));
    const float panelW = widthOf(panel), panelH = heightOf(panel);

    const RowTable& heroes = GameRecord::shared()->allHeros;
    const int r = heroNumber - 1;
    const std::string& name = hero::cell(heroes, r, hero::COL_NAME);
    // Only kinds 1 to 3 are ever shown; another kind gets the name alone and no picture.
    const WeaponKind* weapon = kind >= 1 && kind <= 3 ? &kKinds[kind - 1] : nullptr;
    // Kind 2, for example, picks kKinds[1]. With no weapon the ending is an empty text, so the
    // plate is built either way and only the picture further down is left out.
    eng::Sprite* plate = hero::addNamePlate(panel, name + (weapon ? weapon->titleEnding : ""));

    // Two side panels of 492 and margins of 30 leave a gap of 36 in the 1080 width. The heights,
    // 30 + 527 + 618, leave 145 of 1320 for the name plate and the spacing.
    const eng::Size sideSize(492, 618), bottomSize(1020, 527);
    const float sideY = panelH - heightOf(plate) - sideSize.height / 2 - 20;
    eng::Scale9Sprite* left =
        hero::addPanel(panel, res::public_publicbg2, sideSize, eng::Vec2(sideSize.width / 2 + 30, sideY));
    eng::Scale9Sprite* bottom = hero::addPanel(panel, res::public_publicbg2, bottomSize,
                                               eng::Vec2(panelW / 2, bottomSize.height / 2 + 30));
    eng::Scale9Sprite* right =
        hero::addPanel(panel, res::public_publicbg2, sideSize, eng::Vec2(panelW - sideSize.width / 2 - 30, sideY));

    if (weapon) {
        eng::Sprite* picture = hero::addSprite(left, *weapon->picture, eng::Vec2());
        picture->setPosition(sideSize.width / 2, widthOf(picture) / 2 + 30);
    }

    eng::Label* heading = hero::attributeLabel(gbk::WUQISHUXING_TITLE, hero::kTitleColour);
    place(right, heading, hero::kAttributeX, sideSize.height - 180);
    const std::string effect = name + gbk::GONGJILIZENGQIANG;
    eng::Label* effectText = hero::attributeLabel(Tools::lineFeed(effect, 20), hero::kWhite);
    // The effect text hangs below the heading by half of each label's height, plus 10, plus half
    // the byte length of the unbroken text. A text of 31 bytes therefore sits a further 15 + 10
    // down, as the halving is done in integers.
    place(right, effectText, heading->getPositionX() + 12,
          heading->getPositionY() - heightOf(heading) / 2 - heightOf(effectText) / 2 -
              static_cast<float>(static_cast<int>(effect.size()) / 2) - 10);

    eng::Node* slots[3];
    for (int i = 0; i < 3; ++i) {
        slots[i] = hero::addSprite(bottom, res::hero_detail_equipment_bg, eng::Vec2());
        const float slotW = widthOf(slots[i]);
        // Each slot starts 50 after the one before it, the first 50 from the panel's edge: slots
        // 200 wide get their centres at 150, 400 and 650.
        slots[i]->setPosition(slotW / 2 + 50 + (slotW + 50) * i, bottomSize.height / 2);
    }
    hero::putWeapons(slots, hero::cell(heroes, r, hero::COL_EQUIPMENT));
    eng::Sprite* figure = hero::addSprite(bottom, hero::cell(heroes, r, hero::COL_IMAGE), eng::Vec2());
    figure->setPosition(bottomSize.width - widthOf(figure) / 2 - 50, bottomSize.height / 2);
    figure->setScale(0.5f);

    // The callback holds a bare pointer to this page. The button's menu is added as a child of the
    // page, which ties the two together.
    eng::MenuItemImage* next =
        hero::flagButton(res::public_btngreenbg, res::public_btngreenbg_p, res::hero_continue_flag,
                         res::hero_continueword, [this](eng::Ref* s) { removeSelfLayerFromParent(s); });
    next->setPosition(o.x + v.width / 2, heightOf(next) / 2 + 5);
    eng::Menu* menu = eng::Menu::create(next);
    menu->setPosition(0, 0);
    addChild(menu);
}

// The cache is purged before the new battle scene is created, so that the purge cannot drop what
// the new scene loads while it is being built.
void HeroWeapon::removeSelfLayerFromParent(eng::Ref*) {
    Audio::getInstance()->playMenuCansel();
    hero::purgeCache();
    hero::showScene(MainScene::createScene());
}
