/*
 * Builds the scrolling level table and turns a tap on a row into a dialog. init makes the frame
 * panel, then the table, then sets the scroll position; the table calls back into this class for
 * its row count, row heights and cells. Completion, the selected level and the stored scroll
 * offset live in the shared GameRecord, where a later map finds them again. A row index is one
 * less than its level number. Offsets are 0 at the last rows and negative towards level 1, which
 * leaves values above 0 free to mean that nothing is stored.
 */
#include "MapScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "AssetNames.h"
#include "Audio.h"
#include "DialogScene.h"
#include "GbkText.h"
#include "MainScene.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Sprite.h"

namespace {

constexpr float kRowWidth = 1060;

// Row columns of the level table.
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kCompletionColumn = 2;
constexpr std::size_t kBossPictureColumn = 6;
constexpr std::size_t kBossColumn = 8;

// "第N关" in GBK.
std::string levelTitle(long level) {
    // A 64-bit long takes at most 20 characters with its sign, so 24 bytes leave room for the
    // terminator.
    char number[24];
    std::snprintf(number, sizeof number, "%ld", level);
    return std::string(gbk::DI) + number + gbk::GUAN;
}

// The row title: "第N关" in "黑体" at size 80.
eng::Label* titleLabel(ssize_t idx) {
    return eng::Label::createWithSystemFont(Tools::a2u(levelTitle(long(idx) + 1).c_str()), screen::kHeiti, 80);
}

// The frontier's flag, standing on the level point.
void addFlag(eng::Sprite* point, float scale) {
    auto* flag = eng::Sprite::create(res::level_level_flag_1);
    // The anchor at the bottom middle puts the flag's foot, not its centre, at the position: 20
    // above the point's lower edge and 10 left of its middle. The flag is a child of the point, so
    // the point's own scale applies to it as well.
    flag->setAnchorPoint(eng::Vec2(0.5f, 0));
    flag->setScale(scale);
    flag->setPosition(point->getContentSize().width / 2 - 10, 20);
    point->addChild(flag);
}

std::string decimal(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

}  // namespace

eng::Scene* MapScene::createScene() { return screen::sceneWith(create()); }

MapScene* MapScene::create() {
    auto* map = new (std::nothrow) MapScene();
    // A failed allocation gives null here instead of throwing, and the test on map keeps init from
    // being called on it.
    return eng::autoreleaseIfInitialized(map, map && map->init());
}

bool MapScene::init() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    winSize = win;

    panel = screen::addFrame(this, winSize, res::mainmenu_map, res::public_publicbg2, kRowWidth,
                             [this](eng::Ref* sender) { closeFun(sender); });

    // The panel has to exist first, because the table gets its row sizes from
    // tableCellSizeForIndex, which reads panel. restoreOffset in turn needs the finished table.
    tableView = screen::addTable(panel, this, this);  // level 1 at the top

    restoreOffset();
    return true;
}

// The stored offset is restored when there is one (0 or below); otherwise
// the rows around the selected level are shown. Either is kept within the
// table's range, so the view never opens past the content.
void MapScene::restoreOffset() {
    GameRecord* record = GameRecord::shared();
    const int selected = record->getSelectLevel();
    const float stored = record->getMapOffset();
    float offset = 0;
    // kNoOffset is 1, so it fails this test and the selected level decides. A stored 0 passes,
    // being a real position: the last rows.
    if (stored <= 0) {
        offset = stored;
    } else if (selected <= 4) {
        return;  // the top, where the table already is
    } else if (selected <= 50) {
        // The step is a flat 260 a level although rows are 180 or 400 high, so this is an estimate
        // and not a sum of row heights. Level 10 gives (10 - 51) * 260 + 5 = -10655 and level 50
        // gives -255.
        offset = float((selected - 51) * 260 + 5);
    } else {
        offset = 0;  // the last rows
    }
    tableView->setContentOffset(eng::Vec2(0, screen::withinContent(tableView, offset)), false);
}

void MapScene::closeFun(eng::Ref*) {
    screen::closeToBattle();
    // The next map then goes by the selected level instead of by where this one was scrolled.
    GameRecord::shared()->setMapOffset(kNoOffset);
}

// Nothing follows the scrolling as it happens; storeOffset reads the position at the tap that
// needs it.
void MapScene::scrollViewDidScroll(eng::ScrollView*) {}

ssize_t MapScene::numberOfCellsInTableView(eng::TableView*) {
    // With fewer loaded rows than kLevelCount the table shows just those, so no cell index runs
    // past levelRows.
    return ssize_t(std::min<std::size_t>(GameRecord::kLevelCount, levelRows.size()));
}

bool MapScene::isTall(ssize_t idx) const { return screen::cellText(levelRows, std::size_t(idx), kBossColumn) == "1"; }

int MapScene::completionOf(ssize_t idx) {
    return Tools::storedInt(screen::cellText(GameRecord::shared()->allLevels, std::size_t(idx), kCompletionColumn));
}

eng::Size MapScene::tableCellSizeForIndex(eng::TableView*, ssize_t idx) {
    // tableCellAtIndex asks the same isTall, so the height given here and the row built there
    // agree. A new kind of row has to be added in both places.
    return eng::Size(panel->getContentSize().width, isTall(idx) ? kTallRowHeight : kShortRowHeight);
}

void MapScene::colourLabel(eng::Label* label, int completion) {
    // Any value other than 0, 1 or 2 leaves the label in the colour it was created with.
    switch (completion) {
        case 0: label->setColor(eng::Color3B(30, 144, 255)); break;   // locked
        case 1: label->setColor(eng::Color3B(255, 255, 255)); break;  // passed
        case 2: label->setColor(eng::Color3B(220, 20, 60)); break;    // the frontier
        default: break;
    }
    eng::log("%d", GameRecord::shared()->getSelectLevel());
}

eng::TableViewCell* MapScene::tableCellAtIndex(eng::TableView* table, ssize_t idx) {
    eng::TableViewCell* cell = screen::freshCell(table);
    // A row recycled while its highlight scale ran starts over at full size.
    cell->stopAllActions();
    cell->setScale(1.0f);

    const float width = table->getContentSize().width;
    if (isTall(idx))
        buildTallRow(cell, idx, width);
    else
        buildShortRow(cell, idx, width);
    return cell;
}

void MapScene::buildTallRow(eng::TableViewCell* cell, ssize_t idx, float width) {
    const int completion = completionOf(idx);
    screen::addNineSlice(cell, res::public_publicbg1, eng::Size(width, kTallRowHeight),
                         eng::Vec2(width / 2, kTallRowHeight / 2));

    auto* point = eng::Sprite::create(res::level_level_point);
    point->setPosition(width / 2 - 360, 160);
    cell->addChild(point);

    auto* title = titleLabel(idx);
    title->setAnchorPoint(eng::Vec2(1, 0.5f));
    const eng::Size titleSize = title->getContentSize();
    // The anchor is the label's right edge, so the title ends half its own width plus 20 before
    // the row's right edge. A title 300 wide ends 170 from it.
    title->setPosition(width - titleSize.width / 2 - 20, kTallRowHeight - titleSize.height / 2 - 30);
    colourLabel(title, completion);
    cell->addChild(title);

    auto* boss = eng::Sprite::create(screen::cellText(levelRows, std::size_t(idx), kBossPictureColumn));
    boss->setScale(0.5f);
    // At scale 0.5, half the drawn height is a quarter of the content height, so the picture's
    // lower edge stands 10 above the row's. A picture 400 high is drawn 200 high with its centre
    // at 110.
    boss->setPosition(width / 2 - 150, boss->getContentSize().height / 4 + 10);
    cell->addChild(boss);

    const std::string& gbkName = screen::cellText(levelRows, std::size_t(idx), kNameColumn);
    auto* name = eng::Label::createWithSystemFont(Tools::a2u(gbkName.c_str()), screen::kArial, 60);
    name->setAnchorPoint(eng::Vec2(1, 0.5f));
    name->setPosition(width - name->getContentSize().width / 2 - 20, 100);
    colourLabel(name, completion);
    cell->addChild(name);

    // Here the point keeps its size and the flag is doubled, while buildShortRow doubles the point
    // instead, so the flag is drawn equally large in both.
    if (completion == 2) addFlag(point, 2);
}

void MapScene::buildShortRow(eng::TableViewCell* cell, ssize_t idx, float width) {
    const int completion = completionOf(idx);
    auto* point = eng::Sprite::create(res::level_level_point);
    point->setPosition(width / 2 - 360, 50);
    cell->addChild(point);

    auto* title = titleLabel(idx);
    title->setPosition(width / 2, 50);
    colourLabel(title, completion);
    cell->addChild(title);

    // The point itself doubles, and the flag on it with it.
    if (completion == 2) {
        point->setScale(2);
        addFlag(point, 1);
    }
}

void MapScene::tableCellHighlight(eng::TableView*, eng::TableViewCell* cell) {
    eng::log("wwww");
    // ScaleTo aims at an absolute scale, so the way back in tableCellUnhighlight ends at 1.0
    // whatever scale the cell had reached.
    cell->runAction(eng::ScaleTo::create(0.2f, 1.2f));
}

void MapScene::tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) {
    eng::log("dddd");
    cell->runAction(eng::ScaleTo::create(0.2f, 1.0f));
}

void MapScene::tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) {
    Audio::getInstance()->playMenuTapCommon();
    const ssize_t idx = cell->getIdx();
    const int level = int(idx) + 1;
    GameRecord* record = GameRecord::shared();
    // The locked test comes first, so a row marked 0 gets the locked notice even if it is the
    // selected level.
    if (completionOf(idx) == 0) {
        eng::log("new level");
        storeOffset(table);
        openDialog(Tools::a2u((std::string(gbk::DI) + decimal(level) + gbk::GUAN_WEIJIESUO).c_str()), "",
                   DIALOG_MAP_NOTICE);
    } else if (record->getSelectLevel() == level) {
        openDialog(Tools::a2u(gbk::XIANZAIZAIZHELI), "", DIALOG_MAP_NOTICE);
    } else {
        eng::log("old level");
        storeOffset(table);
        // The level number is passed twice: inside the converted sentence, and alone as the second
        // text, which is "12" for row 11.
        openDialog(
            Tools::a2u((std::string(gbk::QUEDINGYAOJINRUDI) + decimal(level) + gbk::GUANMA_CIZHUANCHONGZHI).c_str()),
            decimal(level), DIALOG_ENTER_LEVEL);
    }
}

// The table's offset, kept within the content: a tap while the view springs
// back from past an end stores the rows it settles on. Past the last rows
// the offset is above 0, which would read as "nothing stored".
void MapScene::storeOffset(eng::TableView* table) const {
    GameRecord::shared()->setMapOffset(screen::withinContent(table, table->getContentOffset().y));
}

void MapScene::openDialog(const std::string& text1, const std::string& text2, int kind) {
    DialogScene* dialog = DialogScene::create();
    // Only initUI is skipped for a dialog that could not be made; showLayer is called either way.
    if (dialog) dialog->initUI(text1, text2, "", kind);
    screen::showLayer(dialog, "the map's dialog");
}
