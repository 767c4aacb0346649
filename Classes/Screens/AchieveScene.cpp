/*
 * Lists the achievements in a scrolling table, with a header row that counts the completed ones.
 * init notes which achievements are completed, builds the frame and only then adds the table,
 * whose callbacks rely on both. From there the table drives the page: it asks for the number of
 * rows, their sizes and their cells, and each cell is filled by one of the two build methods. The
 * state of a row stays as it was when the page opened, while the header reads its count from the
 * game record whenever it is built.
 */
#include "AchieveScene.h"

#include <cstdio>
#include <new>
#include <string>

#include "AssetNames.h"
#include "GbkText.h"
#include "ScreenFrame.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Sprite.h"

namespace {

constexpr float kPanelWidth = 1060;
constexpr float kRowPanelWidth = 1020;
constexpr float kRowPanelHeight = 248;
constexpr eng::Color3B kCountBlue(30, 144, 255);

// Row columns of the achievement table.
constexpr std::size_t kDescriptionColumn = 1;
constexpr std::size_t kAwardColumn = 2;
constexpr std::size_t kCompletionColumn = 3;
constexpr std::size_t kPictureColumn = 4;

// "N/T(P%)", P = N x 100 / T rounded down; an empty table gives 0 %.
std::string countText(int completed, int total) {
    // Multiplying before dividing keeps the integer result useful: 7 of 30 gives 700 / 30 = 23,
    // where 7 / 30 first would give 0. The cast comes before the product, so a large count cannot
    // overflow an int.
    const long long percent = total > 0 ? (long long)completed * 100 / total : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d(%lld", completed, total, percent);
    // The percent sign is added outside the format string, where it needs no escaping.
    return std::string(text) + "%)";
}

// A node with its left edge at x and its centre at y.
void placeLeftEdge(eng::Node* node, float x, float y) {
    // With the anchor on the left edge, texts of different lengths and pictures of different sizes
    // all start at the same x without their widths being measured.
    node->setAnchorPoint(eng::Vec2(0, 0.5f));
    node->setPosition(x, y);
}

}  // namespace

eng::Scene* AchieveScene::createScene() { return screen::sceneWith(create()); }

AchieveScene* AchieveScene::create() {
    auto* list = new (std::nothrow) AchieveScene();
    return eng::autoreleaseIfInitialized(list, list && list->init());
}

bool AchieveScene::init() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    winSize = win;
    // The number of these flags is also the table's row count, so they must be filled before the
    // table is added. The match is on the exact text "1"; any other cell content counts as not
    // completed.
    for (std::size_t row = 0; row < achieveRows.size(); ++row)
        completedAtOpen.push_back(screen::cellText(achieveRows, row, kCompletionColumn) == "1");

    panel = screen::addFrame(this, winSize, res::mainmenu_get_target, res::public_publicbg2, kPanelWidth,
                             [this](eng::Ref* sender) { closeFun(sender); });

    // The panel must be set by now, since the row size callback takes its width from it.
    screen::addTable(panel, this, this);
    return true;
}

void AchieveScene::closeFun(eng::Ref*) { screen::closeToBattle(); }

void AchieveScene::scrollViewDidScroll(eng::ScrollView*) {}

// Rows do not react to taps; the method is there for the table's delegate interface.
void AchieveScene::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

// The extra one is the header, so an empty achievement table still shows a single row.
ssize_t AchieveScene::numberOfCellsInTableView(eng::TableView*) { return ssize_t(completedAtOpen.size()) + 1; }

eng::Size AchieveScene::tableCellSizeForIndex(eng::TableView*, ssize_t idx) {
    return eng::Size(panel->getContentSize().width, idx == 0 ? kHeaderHeight : kRowHeight);
}

eng::TableViewCell* AchieveScene::tableCellAtIndex(eng::TableView* table, ssize_t idx) {
    eng::TableViewCell* cell = screen::freshCell(table);
    const float width = table->getContentSize().width;
    // List row 0 is the header, so list row 1 shows table row 0. Handling the header first also
    // keeps idx - 1 from becoming -1 and wrapping to a huge unsigned row.
    if (idx == 0)
        buildHeader(cell, width);
    else
        buildAchievement(cell, std::size_t(idx - 1), width);
    return cell;
}

void AchieveScene::buildHeader(eng::TableViewCell* cell, float tableWidth) {
    auto* header = screen::addNineSlice(cell, res::achieve_Panel_common_33_3, eng::Size(kRowPanelWidth, 200),
                                        eng::Vec2(tableWidth / 2, 100));
    const float headerWidth = header->getContentSize().width;

    auto* caption = screen::gbkLabel(gbk::YIWANCHENG_COLON, screen::kHeiti, 80, kCountBlue);
    placeLeftEdge(caption, 170, 100);
    header->addChild(caption);

    // Read at every build, so a grant made while the list is open shows.
    const std::string count = countText(GameRecord::shared()->getAchieveNum(), int(completedAtOpen.size()));
    auto* number = screen::label(count, screen::kArial, 80, kCountBlue);
    number->setPosition(headerWidth / 2 + 150, 100);
    header->addChild(number);
}

void AchieveScene::buildAchievement(eng::TableViewCell* cell, std::size_t row, float tableWidth) {
    auto* plate = screen::addNineSlice(cell, res::achieve_Panel_common_7, eng::Size(kRowPanelWidth, kRowPanelHeight),
                                       eng::Vec2(tableWidth / 2, 124));
    const eng::Size size = plate->getContentSize();
    // A row beyond the flags is shown as not completed instead of being read out of bounds.
    const bool completed = row < completedAtOpen.size() && completedAtOpen[row];

    if (completed) {
        plate->setColor(eng::Color3B(255, 255, 174));
        auto* picture = eng::Sprite::create(screen::cellText(achieveRows, row, kPictureColumn));
        placeLeftEdge(picture, 70, 124);
        plate->addChild(picture);
    } else {
        // An achievement not yet completed does not show its own picture, only a common frame. The
        // emblem is a child of that frame, so its position is counted from the frame's corner, not
        // the plate's.
        auto* frame = eng::Sprite::create(res::achieve_Panel_common_38);
        placeLeftEdge(frame, 70, 124);
        plate->addChild(frame);
        auto* rule = eng::Sprite::create(res::achieve_Button_common_rule_1);
        rule->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
        frame->addChild(rule);
    }

    // On the 1020 x 248 plate the box is centred at (590, 174) and spans x 265 to 915, which
    // leaves the left side to the picture and the lower part to the award line.
    auto* box = screen::addNineSlice(plate, res::achieve_Panel_common_2, eng::Size(650, 86),
                                     eng::Vec2(size.width / 2 + 80, size.height / 2 + 50));
    auto* description = screen::gbkLabel(screen::cellText(achieveRows, row, kDescriptionColumn), screen::kArial, 45,
                                         eng::Color3B(255, 255, 255));
    description->enableOutline(eng::Color4B(0, 0, 0, 255), -1);
    description->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
    box->addChild(description);

    auto* awardCaption = screen::gbkLabel(gbk::DACHENGJIANGLI, screen::kArial, 39, screen::kTextBrown);
    awardCaption->setPosition(400, size.height / 2 - 70);
    plate->addChild(awardCaption);
    auto* knife = eng::Sprite::create(res::hero_lightning_flag);
    knife->setPosition(550, size.height / 2 - 60);
    plate->addChild(knife);
    auto* award =
        screen::label("+" + screen::cellText(achieveRows, row, kAwardColumn), screen::kArial, 40, screen::kTextBrown);
    award->setPosition(630, size.height / 2 - 70);
    plate->addChild(award);

    auto* state = screen::gbkLabel(completed ? gbk::YIWANCHENG : gbk::WEIWANCHENG, screen::kArial, 50,
                                   completed ? eng::Color3B(0, 255, 0) : eng::Color3B(255, 0, 0));
    // Anchored at its top right corner, the text ends at x 910 and hangs down from y 104 on the
    // 1020 x 248 plate. The two state texts thus share their right edge whatever their widths.
    state->setAnchorPoint(eng::Vec2(1, 1));
    state->setPosition(size.width - 110, size.height / 2 - 20);
    plate->addChild(state);
}
