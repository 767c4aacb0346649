/*
 * Builds the main menu as a table whose rows are made on request and whose taps are routed by row
 * index. init lays out the frame and then adds the table, which calls back for the row count,
 * sizes and cells. The two switch rows are special: addSwitch builds their label and icon and
 * keeps retained pointers to them, and flipSwitch later changes those same nodes without
 * rebuilding the row. Switch states are read from GameRecord and written through DBManager. The
 * other rows replace the scene or open a layer on top.
 */
#include "MainMenu.h"

#include <new>

#include "AboutPage.h"
#include "AchieveScene.h"
#include "AssetNames.h"
#include "Audio.h"
#include "ChineseRead.h"
#include "DBManager.h"
#include "DialogScene.h"
#include "GameRecord.h"
#include "GbkText.h"
#include "HelpScene.h"
#include "HeroList.h"
#include "MapScene.h"
#include "PurchaseScene.h"
#include "RankingScene.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "platform/AudioEngine.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace {

// The width of the panel, and so of every row.
constexpr float kPanelWidth = 1080;
// The frontier level must be above this for the ranking to open.
constexpr int kRankingUnlockLevel = 12;

// Texts and icons of the two switch rows, on and off.
struct SwitchLook {
    const char* onText;
    const char* offText;
    // The icons are held by reference, so the strings named below must live as long as these
    // constants.
    const std::string& onIcon;
    const std::string& offIcon;
};
const SwitchLook kMusicLook{gbk::YINYUE_KAI, gbk::YINYUE_GUAN, res::public_common_volume_2,
                            res::public_common_volumeoff_2};
const SwitchLook kSoundLook{gbk::YINXIAO_KAI, gbk::YINXIAO_GUAN, res::public_common_volume_1,
                            res::public_common_volumeoff_1};

}  // namespace

eng::Scene* MainMenu::createScene() { return screen::sceneWith(create()); }

// A failed allocation gives null instead of throwing; the && then skips init, and the helper
// receives null and false.
MainMenu* MainMenu::create() {
    auto* menu = new (std::nothrow) MainMenu();
    return eng::autoreleaseIfInitialized(menu, menu && menu->init());
}

// Gives back the references taken by safeAssign in addSwitch. A switch row that was never built
// leaves its two pointers null.
MainMenu::~MainMenu() {
    eng::safeRelease(musicLabel);
    eng::safeRelease(musicIcon);
    eng::safeRelease(soundLabel);
    eng::safeRelease(soundIcon);
}

bool MainMenu::init() {
    rowWords.clear();
    // Filled before the table exists, because tableCellAtIndex indexes this list directly with row
    // numbers 0 to 3.
    rowWords = {res::mainmenu_helpword, res::mainmenu_levelword, res::mainmenu_heroword, res::mainmenu_achieveword};

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;

    panel = screen::addFrame(this, win, res::mainmenu_game_title, res::public_publicbg3, kPanelWidth,
                             [this](eng::Ref* sender) { closeFun(sender); });

    // Comes after `panel` is set: tableCellSizeForIndex reads the panel's width as soon as the
    // table asks for a row size.
    screen::addTable(panel, this, this);
    return true;
}

void MainMenu::closeFun(eng::Ref*) { screen::closeToBattle(); }

void MainMenu::scrollViewDidScroll(eng::ScrollView*) {}

eng::Size MainMenu::tableCellSizeForIndex(eng::TableView*, ssize_t) {
    return eng::Size(panel->getContentSize().width, kRowHeight);
}

ssize_t MainMenu::numberOfCellsInTableView(eng::TableView*) { return ROW_COUNT; }

// Fills a cell from freshCell with a background and, on top of it, either a word picture or the
// switch nodes. Children of the background are placed in its own coordinates, so they are centred
// with `bg` and not with the row's size.
eng::TableViewCell* MainMenu::tableCellAtIndex(eng::TableView* table, ssize_t idx) {
    eng::TableViewCell* cell = screen::freshCell(table);

    const float width = table->getContentSize().width;
    const bool first = idx == ROW_HELP;
    auto* background = eng::Sprite::create(first ? res::public_btnyellowbg : res::public_btngreenbg);
    const eng::Size bg = background->getContentSize();
    // Puts the picture's lower edge on the row's lower edge, so the height left over becomes the
    // gap to the row above. A picture 200 high sits at y 100 and leaves 50 of the 250 free.
    background->setPosition(width / 2, bg.height / 2);
    // The tag is how showPressed later knows which pair of pictures the row uses.
    background->setTag(first ? kYellowTag : kGreenTag);
    cell->addChild(background);

    // Stays null for the two switch rows, whose content comes from addSwitch, and for an unknown
    // index, so the word picture below is skipped.
    const std::string* word = nullptr;
    switch (idx) {
        case ROW_HELP:
        case ROW_MAP:
        case ROW_HEROES:
        // The cast works because these four enum values are 0 to 3, in the same order as the words
        // in init. Moving one means moving the other.
        case ROW_ACHIEVEMENTS: word = &rowWords[std::size_t(idx)]; break;
        case ROW_RANKING: word = &res::mainmenu_rankingMenu; break;
        case ROW_SHOP: word = &res::mainmenu_get_moreknife; break;
        case ROW_ABOUT: word = &res::mainmenu_white_about; break;
        case ROW_MUSIC: addSwitch(background, true); break;
        case ROW_SOUND: addSwitch(background, false); break;
        default: break;
    }
    if (word) {
        auto* picture = eng::Sprite::create(*word);
        picture->setPosition(bg.width / 2, bg.height / 2);
        background->addChild(picture);
    }
    return cell;
}

void MainMenu::addSwitch(eng::Node* background, bool music) {
    const SwitchLook& look = music ? kMusicLook : kSoundLook;
    GameRecord* record = GameRecord::shared();
    // Only 1 counts as on, the same test as in flipSwitch, so a rebuilt row and a flipped row
    // agree.
    const bool on = (music ? record->getMusicSwitch() : record->getSoundSwitch()) == 1;
    const eng::Size bg = background->getContentSize();

    auto* text = screen::gbkLabel(on ? look.onText : look.offText, screen::kHeiti, 100, eng::Color3B(255, 255, 255));
    text->setPosition(bg.width / 2 + 90, bg.height / 2);
    background->addChild(text);
    // Made with the on picture, then shown in the current state.
    auto* icon = eng::Sprite::create(look.onIcon);
    icon->setTexture(on ? look.onIcon : look.offIcon);
    icon->setPosition(240, bg.height / 2);
    background->addChild(icon);

    // The conditional yields the member itself, not a copy, so the assignment lands in the right
    // pointer. When the row is built again, the new nodes take the place of the old ones and
    // flipSwitch goes on changing what is on screen.
    eng::safeAssign(music ? musicLabel : soundLabel, text);
    eng::safeAssign(music ? musicIcon : soundIcon, icon);
}

// Each row carries just one of the two tags. For the other one the lookup gives null, the cast
// passes null on, and that branch does nothing.
void MainMenu::showPressed(eng::TableViewCell* cell, bool pressed) {
    if (auto* yellow = dynamic_cast<eng::Sprite*>(cell->getChildByTag(kYellowTag)))
        yellow->setTexture(pressed ? res::public_btnyellowbg_p : res::public_btnyellowbg);
    if (auto* green = dynamic_cast<eng::Sprite*>(cell->getChildByTag(kGreenTag)))
        green->setTexture(pressed ? res::public_btngreenbg_p : res::public_btngreenbg);
}

void MainMenu::tableCellHighlight(eng::TableView*, eng::TableViewCell* cell) { showPressed(cell, true); }

void MainMenu::tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) { showPressed(cell, false); }

// The tap sound plays before the row is acted on, whatever the row does. The row index alone
// selects the action, so the cases must keep to the order of the Row enum.
void MainMenu::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    Audio::getInstance()->playMenuTap();
    auto* director = eng::Director::getInstance();
    GameRecord* record = GameRecord::shared();
    switch (cell->getIdx()) {
        case ROW_HELP: {
            HelpScene* help = HelpScene::create();
            // The pages are set up in a second step after create, starting with 0; a null layer
            // skips it and is still passed to showLayer.
            if (help) help->initWithUI(0);
            screen::showLayer(help, "the help pages");
            break;
        }
        case ROW_MAP: director->replaceScene(MapScene::createScene()); break;
        case ROW_HEROES:
            record->setHeroListOffset(1.0f);
            director->replaceScene(HeroList::createScene());
            break;
        case ROW_ACHIEVEMENTS: director->replaceScene(AchieveScene::createScene()); break;
        case ROW_RANKING:
            // The comparison is strict: with the frontier at level 12 the notice still appears,
            // and level 13 is the first to open the ranking.
            if (record->getNowLevel() > kRankingUnlockLevel) {
                record->setRankingFlag(1);
                director->replaceScene(RankingScene::createScene());
            } else {
                DialogScene* dialog = DialogScene::create();
                if (dialog)
                    dialog->initUI(ChineseRead::getInstance()->ChineseWord("rankinglock"), "", "", DIALOG_RANKING_LOCK);
                screen::showLayer(dialog, "the ranking notice");
            }
            break;
        case ROW_MUSIC: flipSwitch(true); break;
        case ROW_SOUND: flipSwitch(false); break;
        case ROW_SHOP: director->replaceScene(PurchaseScene::createScene()); break;
        case ROW_ABOUT: director->replaceScene(AboutPage::createScene()); break;
        default: break;
    }
}

// Shows and stores the other state of the music or sound switch, any value
// but 1 counting as off. The music keeps playing either way (only its volume
// changes), and every effect reads the sound switch when it plays.
void MainMenu::flipSwitch(bool music) {
    const SwitchLook& look = music ? kMusicLook : kSoundLook;
    GameRecord* record = GameRecord::shared();
    const bool wasOn = (music ? record->getMusicSwitch() : record->getSoundSwitch()) == 1;
    // The new value serves both as the music volume (0 or 1) and as the stored state. A stored 7
    // counts as off, so the next state is 1.
    const int next = wasOn ? 0 : 1;
    eng::Label* text = music ? musicLabel : soundLabel;
    eng::Sprite* icon = music ? musicIcon : soundIcon;
    // The look is chosen by the old state, so the row shows the opposite one: a switch that was on
    // gets the off text and, below, the off icon.
    if (text) text->setString(Tools::a2u(wasOn ? look.offText : look.onText));
    eng::Texture2D* picture =
        eng::Director::getInstance()->getTextureCache()->addImage(wasOn ? look.offIcon : look.onIcon);
    if (music) {
        eng::AudioEngine::getInstance()->setBackgroundMusicVolume(float(next));
        DBManager::shareManager()->updateMusicSwitch(next);
    } else {
        DBManager::shareManager()->updateSoundSwitch(next);
    }
    if (icon) icon->setTexture(picture);
}
