/*
 * Builds the battle's bottom bar and turns a button press into a change of scene. `create` makes
 * the layer and its `init` runs `initUI`, which starts from an empty layer and so can be called
 * again for new knife counts. The buttons share one call-back, and `menuClick` picks the next
 * screen from the sender's tag. The counts are read from GameRecord during the build, so a later
 * change stays unseen until `initUI` runs again.
 */
#include "BottomMenu.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "AchieveScene.h"
#include "Audio.h"
#include "GameRecord.h"
#include "HeroList.h"
#include "MainMenu.h"
#include "PurchaseScene.h"
#include "ShareFriends.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

BottomMenu* BottomMenu::create() {
    auto* bar = new (std::nothrow) BottomMenu();
    return eng::autoreleaseIfInitialized(bar, bar && bar->init());
}

bool BottomMenu::init() {
    if (!eng::Layer::init()) return false;
    initUI();
    return true;
}

void BottomMenu::initUI() {
    // The two menu members still point at the old bar's nodes from here until they are set again
    // below, so nothing in between may use them.
    removeAllChildrenWithCleanup(true);
    auto* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    GameRecord* record = GameRecord::shared();
    int bought = record->getOtherLightning();
    auto click = [this](eng::Ref* sender) { menuClick(sender); };

    auto* bar = eng::Sprite::create("bottom_bar.png");
    eng::Size barSize = bar->getContentSize();
    bar->setPosition(visible.width / 2 + origin.x, barSize.height / 2 + origin.y);
    addChild(bar);

    auto* knifeButton = eng::MenuItemImage::create("dart_bar.png", "dart_bar_p.png", click);
    knifeButton->setTag(KNIFE_SHOP);
    eng::Size k = knifeButton->getContentSize();
    knifeButton->setPosition(k.width / 2 + k.width / 20, k.height / 2);
    char text[32];
    std::snprintf(text, sizeof text, "+ %d", bought);
    auto* boughtLabel = eng::Label::createWithSystemFont(text, "Arial", 50);
    // Anchored at its right edge, the number grows to the left as it gains digits and ends at 80%
    // of the button's width.
    boughtLabel->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    boughtLabel->setPosition(k.width * 16 / 20, k.height / 2);
    knifeButton->addChild(boughtLabel);
    // Five slots, then the free knives over them from the left, 3/5 of a
    // knife apart; a count above 5 runs on to the right of the slots.
    auto addKnife = [knifeButton](const char* picture, int i) {
        auto* knife = eng::Sprite::create(picture);
        eng::Size s = knife->getContentSize();
        // Centre of knife i in the button's coordinates: a 48-wide picture gives 24, 52.8 and 81.6
        // for i = 0, 1 and 2.
        knife->setPosition(s.width / 2 + s.width * float(i) * 3 / 5, s.height / 2);
        knifeButton->addChild(knife);
    };
    for (int i = 0; i < kKnifeSlots; ++i) addKnife("dart_shadow.png", i);
    // Only the knives whose place lies on the screen are drawn, so that an
    // edited save's millions still make a few dozen sprites.
    eng::Texture2D* knife = director->getTextureCache()->addImage("dart.png");
    // The bar is centred, so half the width it leaves free plus the button's inset is the first
    // knife's left edge: a bar as wide as the screen and a 420-wide button give 21.
    const float firstLeft = (visible.width - barSize.width) / 2 + k.width / 20;
    const int drawn =
        freeKnivesOnScreen(visible.width, firstLeft, knife ? knife->getContentSize().width : 0.0f);
    // The smaller of the two counts wins: 3 free knives draw 3, and 1000 draw just the places that
    // fit.
    for (int i = 0; i < drawn && i < record->getFixedLightning(); ++i) addKnife("dart.png", i);
    knifeMenu = eng::Menu::create(knifeButton);
    knifeMenu->setPosition(0, 0);
    bar->addChild(knifeMenu);

    struct Button {
        const char* normal;
        const char* pressed;
        int tag;
    };
    const Button buttons[] = {{"bottom/herobtn.png", "bottom/herobtn_p.png", HERO_LIST},
                              {"bottom/achievebtn.png", "bottom/achievebtn_p.png", ACHIEVEMENTS},
                              {"bottom/sharebtn.png", "bottom/sharebtn_p.png", SHARE},
                              {"bottom/mainmenubtn.png", "bottom/mainmenubtn_p.png", MAIN_MENU}};
    buttonMenu = eng::Menu::create();
    buttonMenu->setPosition(0, 0);
    float heroWidth = 0, heroHeight = 0;
    for (int i = 0; i < 4; ++i) {
        auto* item = eng::MenuItemImage::create(buttons[i].normal, buttons[i].pressed, click);
        item->setTag(buttons[i].tag);
        item->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
        float w = item->getContentSize().width;
        // The first button's size sets the gaps and the height of the row, so it is measured
        // before any item is placed.
        if (i == 0) {
            heroWidth = w;
            heroHeight = item->getContentSize().height;
        }
        // Right edges W + W/4 apart, the last a third of a button from the end.
        int after = 3 - i;
        // Four 100-wide buttons on a 1080-wide bar get their right edges at about 672, 797, 922
        // and 1047.
        item->setPosition(barSize.width - w / 3 - float(after) * w - float(after) * heroWidth / 4, heroHeight / 2);
        buttonMenu->addChild(item);
    }
    bar->addChild(buttonMenu);
}

int BottomMenu::freeKnivesOnScreen(float screenWidth, float firstLeft, float knifeWidth) {
    const float spacing = knifeWidth * 3 / 5;
    if (spacing <= 0) return kKnifeSlots;  // a missing picture has no width: as many as the slots
    if (firstLeft >= screenWidth) return 0;
    // Rounding up counts a knife cut by the screen's edge: with 1080, 21 and 48 the 37th starts at
    // 1057.8, while a 38th would start at 1086.6.
    return int(std::ceil((screenWidth - firstLeft) / spacing));
}

void BottomMenu::menuClick(eng::Ref* sender) {
    Audio::getInstance()->playMenuTap();
    int tag = static_cast<eng::Node*>(sender)->getTag();
    eng::log("%d", tag);
    eng::Scene* next = nullptr;
    switch (tag) {
        case KNIFE_SHOP: next = PurchaseScene::createScene(); break;
        case HERO_LIST:
            GameRecord::shared()->setHeroListOffset(1.0f);
            next = HeroList::createScene();
            break;
        case ACHIEVEMENTS: next = AchieveScene::createScene(); break;
        case SHARE: next = ShareFriends::createScene(); break;
        case MAIN_MENU: next = MainMenu::createScene(); break;
        // An unknown tag has no screen to go to, so the battle goes on.
        default: return;
    }
    eng::Director::getInstance()->replaceScene(next);
}
