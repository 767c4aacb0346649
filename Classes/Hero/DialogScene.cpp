/*
 * Builds a full-window message dialog with one text and the buttons its kind calls for, then
 * carries out the pressed choice and moves to another scene. The kind and three texts given to
 * createScene are kept in the dialog, because the choice is acted on only when a button is
 * pressed. Each button calls menuBack, which goes by the button's tag: close and buy buttons
 * switch scene directly, while OK and Cancel go on to onOk and onCancel, which look at the kind.
 * Database and record changes are made only on the OK path, and every scene change goes through
 * switchTo.
 */
#include "DialogScene.h"

#include <cstdlib>
#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "GbkText.h"
#include "HeroCommon.h"
#include "HeroDetail.h"
#include "HeroList.h"
#include "MainMenu.h"
#include "MainScene.h"
#include "MapScene.h"
#include "PurchaseScene.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// The message panel's centre, in its own space.
const eng::Vec2 kMessageCentre(520, 680);

// A label in "Arial" and the dialog's brown, as big as its text (left and
// top alignment), centred at `at` on `parent`.
eng::Label* brownLabel(const std::string& text, float size, const eng::Vec2& at, eng::Node* parent) {
    return hero::place(parent, screen::brownLabel(text, size), at.x, at.y);
}

}  // namespace

DialogScene* DialogScene::create() {
    // A failed allocation gives null instead of throwing, and the && keeps init from being called
    // on it.
    auto* dialog = new (std::nothrow) DialogScene();
    return eng::autoreleaseIfInitialized(dialog, dialog && dialog->init());
}

eng::Scene* DialogScene::createScene(std::string t1, std::string t2, std::string t3, int type) {
    DialogScene* dialog = create();
    // Must follow create: the layout works from winSize, which init fills in.
    if (dialog) dialog->initUI(std::move(t1), std::move(t2), std::move(t3), type);
    return hero::sceneWith(dialog);
}

DialogScene::~DialogScene() = default;

bool DialogScene::init() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    winSize = win;
    return true;
}

void DialogScene::initUI(std::string t1, std::string t2, std::string t3, int type) {
    const float w = winSize.width, h = winSize.height;
    eng::Sprite* background = hero::addSprite(this, res::public_background, eng::Vec2(w / 2, h / 2));
    const float bgW = background->getContentSize().width;
    eng::Sprite* bar = hero::addTitleBar(background, eng::Vec2(bgW / 2, h - 120), res::mainmenu_dialog);
    // 690 is half the panel's height of 1380, so a panel placed by its centre has its top edge at
    // h minus the bar's height. The message panel inside sits at half of 1060 by 1380 and is 20
    // smaller each way, leaving a margin of 10 on every side.
    eng::Scale9Sprite* panel = hero::addPanel(background, res::public_publicbg2, eng::Size(1060, 1380),
                                              eng::Vec2(bgW / 2, h - bar->getContentSize().height - 690));
    eng::Scale9Sprite* message =
        hero::addPanel(panel, res::public_Notice_panel_5, eng::Size(1040, 1360), eng::Vec2(530, 690));

    // What text2 and text3 mean depends on the kind. Deploying a hero takes the price from text2
    // and the hero's number from text3; leaving takes the hero's number from text2; entering a
    // level takes the level from text2; declining takes the hero's number from text3. The
    // lightning kind only displays both.
    dialogType = type;
    text1 = std::move(t1);
    text2 = std::move(t2);
    text3 = std::move(t3);
    // The texts are UTF-8. Deploy messages wrap every 30 bytes; the map's
    // enter-level message puts its last 21 bytes ("瓷砖将会重置。") on a second line.
    if (type == DIALOG_DEPLOY_HERO || type == DIALOG_ENTER_LEVEL) {
        int length = static_cast<int>(text1.size());
        eng::log("%d", length);
        // Widths count bytes, so 30 holds ten three-byte characters. For entering a level, a text
        // of 60 bytes gives a width of 39: one piece of 39 bytes, a line break, then the remaining
        // 21. That single break needs a text longer than 42 bytes; at 21 or fewer the width is not
        // positive and the text stays unchanged.
        text1 = Tools::lineFeedUtf8(text1, type == DIALOG_DEPLOY_HERO ? 30 : length - 21);
    }

    brownLabel(text1, 80, kMessageCentre + eng::Vec2(0, 150), message);

    // Shared by the buttons made below, so each needs its own tag for menuBack to tell them apart.
    auto back = [this](eng::Ref* sender) { menuBack(sender); };
    switch (type) {
        case DIALOG_MAP_NOTICE:
            addCloseButton(TAG_TO_MAP, nullptr);
            break;
        case DIALOG_RANKING_LOCK:
            addCloseButton(TAG_TO_MENU, nullptr);
            break;
        case DIALOG_LIGHTNING_LACK: {
            eng::MenuItemImage* buy = hero::wordButton(res::public_btngreenbg, res::public_btngreenbg_p,
                                                       res::public_buy, back);
            buy->setTag(TAG_BUY);
            // In the dialog's own coordinates, since addCloseButton puts this button in a menu at
            // the origin of the dialog. The OK and Cancel menu is instead a child of the message
            // panel and is placed in that panel's space.
            buy->setPosition(w / 2, h / 2 - 300);
            buy->setScale(0.6f);
            addCloseButton(TAG_TO_HERO_LIST, buy);
            brownLabel(Tools::a2u(gbk::MUQIAN) + text3, 70, kMessageCentre, message);
            brownLabel(Tools::a2u(gbk::XUYAO) + text2, 70, kMessageCentre - eng::Vec2(0, 90), message);
            break;
        }
        default: {
            // Kinds 1, 3, 4, 6 and any unknown kind.
            eng::MenuItemImage* ok =
                hero::wordButton(res::public_btngreenbg, res::public_btngreenbg_p, res::public_ok, back);
            ok->setTag(TAG_OK);
            ok->setScale(0.6f);
            eng::MenuItemImage* cancel =
                hero::wordButton(res::public_btnbluebg, res::public_btnbluebg_p, res::public_cancel, back);
            cancel->setTag(TAG_CANCEL);
            cancel->setScale(0.6f);
            eng::Menu* menu = eng::Menu::create(ok, cancel);
            menu->setPosition(kMessageCentre - eng::Vec2(0, 150));
            menu->alignItemsVerticallyWithPadding(30);
            message->addChild(menu);
            break;
        }
    }
}

// The close button at the bottom centre, in one menu with `buy` when given.
void DialogScene::addCloseButton(int tag, eng::MenuItem* buy) {
    eng::MenuItemImage* close = hero::closeButton([this](eng::Ref* sender) { menuBack(sender); });
    close->setTag(tag);
    close->setPosition(winSize.width / 2, close->getContentSize().height / 2 + 5);
    eng::Menu* menu = eng::Menu::create(close, buy);
    menu->setPosition(0, 0);
    addChild(menu);
}

// Spends the fixed count first and takes only the shortfall from the other count. The price is not
// compared with the sum of both here, so the caller must know that they cover it.
void DialogScene::payKnives(int price) {
    GameRecord* record = GameRecord::shared();
    DBManager* db = DBManager::shareManager();
    // Worked out in long long: counts near the end of the int range (an
    // edited save) must not wrap.
    const long long free = record->getFixedLightning();
    const long long bought = record->getOtherLightning();
    if (free - price >= 0) {
        db->updateFixedLightningNum(Tools::heldToInt(free - price));
    } else {
        // With 3 free, 10 bought and a price of 5, bought becomes 10 + 3 - 5 = 8 and free becomes
        // 0. When free is already 0 its write is skipped.
        db->updateOtherLightningNum(Tools::heldToInt(bought + free - price));
        if (free != 0) db->updateFixedLightningNum(0);
    }
}

void DialogScene::onOk() {
    switch (dialogType) {
        case DIALOG_DEPLOY_HERO: {
            const int n = Tools::storedInt(text3);
            const RowTable& heroes = GameRecord::shared()->allHeros;
            // Hero numbers start at 1 and rows at 0, so hero 3 is looked up in row 2. A hero whose
            // cell is not "0" is not unlocked again.
            if (hero::cell(heroes, n - 1, hero::COL_IS_HAD) == "0") DBManager::shareManager()->unlockHero(n);
            // The switch happens at the next frame, after the payment below.
            switchTo(HeroDetail::createScene(n, text2, DETAIL_NEW_HERO));
            payKnives(Tools::storedInt(text2));
            break;
        }
        case DIALOG_ENTER_LEVEL: {
            const int level = Tools::storedInt(text2);
            GameRecord* record = GameRecord::shared();
            // The record and the database are both updated before createScene is called, because
            // that call runs at once and only the display of its result waits.
            record->setSelectLevel(level);
            DBManager::shareManager()->updateSelectLevelData(level, 100);
            DBManager::shareManager()->updateAllSkillTime();
            record->setReadCardsMatrixFlag(0);
            record->level_boss_tag = 1;
            switchTo(MainScene::createScene());
            break;
        }
        case DIALOG_LEAVE_HERO: {
            const int n = Tools::storedInt(text2);
            DBManager::shareManager()->changeWarHero(n, 0);
            DBManager::shareManager()->deleteWarHero(n);
            switchTo(MainScene::createScene());
            break;
        }
        case DIALOG_DECLINE_HERO:
            switchTo(MainScene::createScene());
            break;
        default:
            break;
    }
}

// Writes nothing to the record or the database. The hero kinds return to the hero's detail page,
// each with the mode constant for its case, and entering a level returns to the map.
void DialogScene::onCancel() {
    switch (dialogType) {
        case DIALOG_DEPLOY_HERO:
            switchTo(HeroDetail::createScene(Tools::storedInt(text3), text2, DETAIL_LIST));
            break;
        case DIALOG_ENTER_LEVEL:
            switchTo(MapScene::createScene());
            break;
        case DIALOG_LEAVE_HERO:
            switchTo(HeroDetail::createScene(Tools::storedInt(text2), "", DETAIL_IN_WAR));
            break;
        case DIALOG_DECLINE_HERO:
            eng::log("######back down page! #####");
            switchTo(HeroDetail::createScene(Tools::storedInt(text3), text2, DETAIL_NEW_HERO));
            break;
        default:
            break;
    }
}

// Queues the next screen; the dialog answers no press after this one.
void DialogScene::switchTo(eng::Scene* next) {
    leaving = true;
    hero::showScene(next);
}

void DialogScene::menuBack(eng::Ref* sender) {
    // Two presses within one frame reach the dialog before the switch: the
    // second must not pay for a hero or write again.
    if (leaving) return;
    Audio* audio = Audio::getInstance();
    // The cast is unchecked, so whatever calls this must pass a node as the sender.
    switch (static_cast<eng::Node*>(sender)->getTag()) {
        case TAG_OK:
            audio->playMenuDone();
            onOk();
            break;
        case TAG_CANCEL:
            audio->playMenuCansel();
            onCancel();
            break;
        case TAG_TO_MAP:
            audio->playMenuCansel();
            switchTo(MapScene::createScene());
            break;
        case TAG_TO_HERO_LIST:
            audio->playMenuTapCommon();
            switchTo(HeroList::createScene());
            break;
        case TAG_BUY:
            audio->playMenuTapCommon();
            switchTo(PurchaseScene::createScene());
            break;
        case TAG_TO_MENU:
            audio->playMenuCansel();
            switchTo(MainMenu::createScene());
            break;
        default:
            break;
    }
}
