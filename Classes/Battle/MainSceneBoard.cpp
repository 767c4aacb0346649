// The board of the battle scene: tiles and their views, dealing a new,
// saved or tutorial board and copying it into the game record, touch points
// to cells, the group search and the hint, falls and refills, and the
// tile-by-tile clear at the end of a level.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "AnimationManager.h"
#include "Audio.h"
#include "BgTile.h"
#include "DBManager.h"
#include "HeroUpdate.h"
#include "MainScene.h"
#include "NoTouchLayer.h"
#include "NoTouchTurnLayer.h"
#include "PassLevel.h"
#include "PlayCard.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// Saved board columns.
constexpr int kSavedColumn = 1;
constexpr int kSavedRow = 2;
constexpr int kSavedType = 3;
constexpr int kSavedNumber = 4;
constexpr int kSavedBoxType = 5;
constexpr std::size_t kSavedWidth = 6;

// The tutorial board's card types, row 0 (bottom) first, columns 0 to 7.
constexpr int kGuideCardTypes[MainScene::kRows][MainScene::kColumns] = {
    {4, 2, 4, 1, 1, 2, 2, 4}, {3, 4, 2, 1, 3, 3, 4, 4}, {4, 4, 2, 3, 2, 4, 3, 2}, {4, 3, 2, 3, 2, 4, 3, 3},
    {2, 3, 2, 3, 2, 4, 4, 2}, {4, 4, 2, 3, 2, 3, 3, 3}, {3, 3, 4, 4, 4, 3, 2, 2},
};

// One record of the tutorial table: uid, column, row, card type, number, box type.
struct GuideCard {
    int uid, column, row, cardType, number, boxType;
};

// The 56 records in uid order (uid = 8 x row + column + 1), every number 1.
const std::array<GuideCard, MainScene::kCells>& guideTable() {
    static const std::array<GuideCard, MainScene::kCells> table = [] {
        std::array<GuideCard, MainScene::kCells> t{};
        for (int r = 0; r < MainScene::kRows; ++r)
            for (int c = 0; c < MainScene::kColumns; ++c)
                t[r * MainScene::kColumns + c] = {r * MainScene::kColumns + c + 1, c, r, kGuideCardTypes[r][c], 1, 0};
        return t;
    }();
    return table;
}

// A decimal integer with nothing before or after it (no blanks, no sign).
bool parseStrict(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    value = std::atoi(text.c_str());
    return true;
}

bool validCell(int column, int row) {
    return column >= 0 && column < MainScene::kColumns && row >= 0 && row < MainScene::kRows;
}

// The cell named by a saved row, false when the row names none.
bool savedCell(const std::vector<std::string>& row, int& column, int& cellRow) {
    return row.size() >= kSavedWidth && parseStrict(row[kSavedColumn], column) &&
           parseStrict(row[kSavedRow], cellRow) && validCell(column, cellRow);
}

std::string decimal(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

using Flag = bool (PlayCard::*)();
using SetFlag = void (PlayCard::*)(bool);

// Breadth-first search of the tiles of `start`'s type connected to it
// through shared sides, into `group` in the order of their first visit
// (start first); each tile taken gets the flag. Neighbours are visited
// below, above, left, right; tiles flagged before the search are left out,
// and with `blanks` the unflagged blanks touching the group are collected
// and flagged too. Each tile is queued once: a repeated visit would add
// nothing.
void searchGroup(PlayCard* const* matrix, PlayCard* start, std::deque<PlayCard*>& group,
                 std::deque<PlayCard*>* blanks, Flag flagged, SetFlag setFlag, bool logVisits) {
    bool queued[MainScene::kCells] = {};
    std::deque<PlayCard*> work{start};
    queued[MainScene::cellIndex(start->getTcolumn(), start->getTrow())] = true;
    const int around[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    while (!work.empty()) {
        PlayCard* t = work.front();
        for (const auto& d : around) {
            int c = t->getTcolumn() + d[0], r = t->getTrow() + d[1];
            if (!validCell(c, r)) continue;
            int index = MainScene::cellIndex(c, r);
            PlayCard* n = matrix[index];
            if (!n || (n->*flagged)()) continue;
            if (n->getTcardType() == t->getTcardType() && !queued[index]) {
                work.push_back(n);
                queued[index] = true;
            }
            if (blanks && n->getTcardType() == CARD_BLANK && !(n->*flagged)()) {
                blanks->push_back(n);
                (n->*setFlag)(true);
            }
        }
        if (logVisits) eng::log("##genSelectedList fine !");
        if (!(t->*flagged)()) {
            (t->*setFlag)(true);
            group.push_back(t);
        }
        work.pop_front();
    }
}

}  // namespace

// ---- tiles --------------------------------------------------------------------

eng::Vec2 MainScene::cellCentre(int column, int row) {
    return eng::Vec2(kCellSize * column + kCellSize / 2, kCellSize * row + kCellSize);
}

PlayCard* MainScene::newPlayCard(int type, int column, int row) {
    auto* card = new PlayCard();
    card->setTcardType(type);
    card->setTcolumn(column);
    card->setTrow(row);
    card->setTselected(false);
    card->setTbombSelected(false);
    return card;
}

void MainScene::buildPlayCardView(PlayCard* card, const eng::Vec2& position) {
    auto* sprite = eng::Sprite::create(card->spriteName());
    card->setTSprite(sprite);
    sprite->setPosition(position);
    tileLayer->addChild(sprite);
    auto* label = eng::Label::createWithTTF(card->getNumber() < 2 ? "" : decimal(card->getNumber()),
                                            PlayCard::kNumberFont, PlayCard::kNumberFontSize, eng::Size::zero(),
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP);
    eng::Size s = sprite->getContentSize();
    label->setPosition(s.width / 2, s.height / 2);
    label->setTag(PlayCard::kNumberLabelTag);
    card->setTlabelTTFCardNumber(label);
    sprite->addChild(label);
}

void MainScene::removePlayCard(PlayCard* card) {
    PlayCard*& cell = playCardMatrix[cellIndex(card->getTcolumn(), card->getTrow())];
    if (cell == card) cell = nullptr;
    if (card->getTSprite()) card->getTSprite()->removeFromParentAndCleanup(true);
    delete card;
}

// ---- dealing and saving -------------------------------------------------------

void MainScene::addTiles() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* holder = new BgTile();
            bgTiles[cellIndex(c, r)] = holder;
            auto* mask = eng::Sprite::create("MaskTile.png");
            mask->setPosition(cellCentre(c, r));
            stencil->addChild(mask);
            holder->setTSprite(mask);
        }
}

int MainScene::drawCardType(int v) {
    if (v <= 24) return CARD_SWORD;
    if (v <= 48) return CARD_CRANE;
    if (v <= 72) return CARD_FISH;
    if (v <= 96) return CARD_HORSE;
    if (v <= 98) return CARD_BLANK;
    if (v == 99) return CARD_CROSSBOMB;
    return CARD_BOX0;
}

void MainScene::createCardMatrix() {
    srand48(std::time(nullptr));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            PlayCard* card = newPlayCard(drawCardType(int(lrand48() % 100) + 1), c, r);
            playCardMatrix[cellIndex(c, r)] = card;
            buildPlayCardView(card, cellCentre(c, r));
            card->setNumber(1);
        }
}

bool MainScene::isSavedBoardValid() {
    const RowTable& saved = GameRecord::shared()->cardsMatrix;
    if (saved.size() != std::size_t(kCells)) {
        eng::log("saved board not resumed: %d rows instead of %d", int(saved.size()), kCells);
        return false;
    }
    bool named[kCells] = {};
    for (std::size_t i = 0; i < saved.size(); ++i) {
        int column = 0, row = 0, type = 0;
        if (!savedCell(saved[i], column, row)) {
            eng::log("saved board not resumed: row %d names no cell of the board", int(i));
            return false;
        }
        if (named[cellIndex(column, row)]) {
            eng::log("saved board not resumed: cell (%d, %d) is named twice", column, row);
            return false;
        }
        named[cellIndex(column, row)] = true;
        if (!parseStrict(saved[i][kSavedType], type) || type < CARD_SWORD || type > CARD_BOX2) {
            eng::log("saved board not resumed: row %d has card type \"%s\"", int(i), saved[i][kSavedType].c_str());
            return false;
        }
    }
    return true;
}

void MainScene::ResumeCardMatrix() {
    const RowTable saved = GameRecord::shared()->cardsMatrix;
    for (const auto& row : saved) {
        int column = 0, cellRow = 0, type = 0;
        // The caller checked the rows (isSavedBoardValid); a row that names
        // no cell or no type is never dealt.
        if (!savedCell(row, column, cellRow) || !parseStrict(row[kSavedType], type) || type < CARD_SWORD ||
            type > CARD_BOX2 || playCardMatrix[cellIndex(column, cellRow)])
            continue;
        int number = std::atoi(row[kSavedNumber].c_str());
        PlayCard* card = newPlayCard(type, column, cellRow);
        playCardMatrix[cellIndex(column, cellRow)] = card;
        buildPlayCardView(card, cellCentre(column, cellRow));
        if (type == CARD_BOX1) card->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_ONCE);
        if (type == CARD_BOX2) card->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_TWICE);
        card->setNumber(number >= 2 ? number : 1);
    }
}

void MainScene::SetNewGuideCardMatrix() {
    for (const GuideCard& g : guideTable()) {
        PlayCard* card = newPlayCard(g.cardType, g.column, g.row);
        playCardMatrix[cellIndex(g.column, g.row)] = card;
        buildPlayCardView(card, cellCentre(g.column, g.row));
        card->setNumber(g.number >= 2 ? g.number : 1);
    }
}

PlayCard* MainScene::getPlayCardByTouch(const eng::Vec2& p) {
    const float width = kCellSize * kColumns, bottom = kCellSize / 2, top = bottom + kCellSize * kRows;
    if (!(p.x >= 0 && p.x < width && p.y >= bottom && p.y < top)) return nullptr;
    int column = int(p.x / kCellSize);
    int row = int((p.y - bottom) / kCellSize);
    eng::log("touched piece  column = %d  row = %d", column, row);
    return playCardMatrix[cellIndex(column, row)];
}

void MainScene::WriteCardMatrix() {
    for (auto& row : GameRecord::shared()->cardsMatrix) {
        int column = 0, cellRow = 0;
        PlayCard* card = savedCell(row, column, cellRow) ? playCardMatrix[cellIndex(column, cellRow)] : nullptr;
        if (!card) {
            eng::log("board copy: a saved row names no tile (%s, %s), left as it is",
                     row.size() > kSavedColumn ? row[kSavedColumn].c_str() : "",
                     row.size() > kSavedRow ? row[kSavedRow].c_str() : "");
            continue;
        }
        row[kSavedType] = decimal(card->getTcardType());
        row[kSavedNumber] = decimal(card->getNumber());
        row[kSavedBoxType] = decimal(card->getBoxDisplayMode());
    }
}

int MainScene::countBombs() {
    int bombs = 0;
    for (PlayCard* card : playCardMatrix)
        if (card && card->getTcardType() == CARD_CROSSBOMB) ++bombs;
    return bombs;
}

int MainScene::getRandomNumber(int a, int b) {
    // lrand48 / 2^31 in single precision rounds the largest draws up to 1.0;
    // such a draw counts as the largest float below 1, so b is never returned.
    float u = static_cast<float>(lrand48()) / 2147483648.0f;
    if (u >= 1.0f) u = std::nextafter(1.0f, 0.0f);
    int value = static_cast<int>(u * static_cast<float>(b - a) + static_cast<float>(a));
    // Single precision can still round up to b on very wide ranges.
    return (a < b && value >= b) ? b - 1 : value;
}

// ---- group search and hint ------------------------------------------------------

void MainScene::genSelectedList(PlayCard* start) {
    selectedList.clear();
    blankList.clear();
    searchGroup(playCardMatrix, start, selectedList, &blankList, &PlayCard::getTselected, &PlayCard::setTselected,
                true);
}

void MainScene::OpenPrompt(float) {
    eng::log("##### Open Prompt #####");
    computeGridOrigin();
    for (PlayCard* card : playCardMatrix)
        if (card) card->setTtipSelected(false);
    AnimationManager* effects = AnimationManager::shareAnimation();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            PlayCard* start = cardAt(c, r);
            // A tile met by an earlier search of this run belongs to a group
            // already looked at.
            if (!start || start->getTtipSelected() || start->getTcardType() == CARD_BLANK ||
                start->getTcardType() == CARD_CROSSBOMB)
                continue;
            tipSelectedList.clear();
            searchGroup(playCardMatrix, start, tipSelectedList, nullptr, &PlayCard::getTtipSelected,
                        &PlayCard::setTtipSelected, false);
            eng::log("##prompt group size = %d", int(tipSelectedList.size()));
            if (tipSelectedList.size() < 3) continue;
            for (PlayCard* card : tipSelectedList) {
                eng::Vec2 p = scenePoint(card);
                effects->combineTileTarget(card->getTSprite(), p.x, p.y, card->getTcardType());
            }
            return;
        }
    effects->combineTileTarget(upButton, gridOriginX, gridOriginY, 0);
}

void MainScene::startPrompt() { schedule(&MainScene::OpenPrompt, kHintInterval); }

void MainScene::stopPrompt() { unschedule(&MainScene::OpenPrompt); }

// ---- falls and refills ------------------------------------------------------------

std::deque<std::deque<PlayCard*>> MainScene::fillHoles() {
    std::deque<std::deque<PlayCard*>> moved;
    for (int c = 0; c < kColumns; ++c) {
        std::deque<PlayCard*>* column = nullptr;
        for (int r = 0; r < kRows; ++r) {
            if (cardAt(c, r)) continue;
            for (int above = r + 1; above < kRows; ++above) {
                PlayCard* card = cardAt(c, above);
                if (!card) continue;
                playCardMatrix[cellIndex(c, r)] = card;
                playCardMatrix[cellIndex(c, above)] = nullptr;
                card->setTrow(r);
                if (!column) column = &moved.emplace_back();
                column->push_back(card);
                break;
            }
        }
    }
    return moved;
}

void MainScene::animateFallingPlayCards(const std::deque<std::deque<PlayCard*>>& moved,
                                        void (MainScene::*callback)()) {
    float end = 0;
    for (const auto& column : moved)
        for (std::size_t i = 0; i < column.size(); ++i) {
            PlayCard* card = column[i];
            eng::Vec2 target = cellCentre(card->getTcolumn(), card->getTrow());
            float delay = 0.15f * float(i) + 0.05f;
            float duration = (card->getTSprite()->getPositionY() - target.y) / kCellSize * 0.1f;
            end = std::max(end, delay + duration);
            card->getTSprite()->runAction(eng::Sequence::create(
                eng::DelayTime::create(delay), eng::CallFunc::create([this] { callPlayFallSound(); }),
                eng::MoveTo::create(duration, target)));
        }
    runAction(eng::Sequence::create(eng::DelayTime::create(end),
                                    eng::CallFunc::create([this, callback] { (this->*callback)(); })));
}

void MainScene::callPlayFallSound() { Audio::getInstance()->playFall(); }

int MainScene::drawRefillCardType(int v, bool tutorial) {
    if (!tutorial) return drawCardType(v);
    if (v <= 32) return CARD_CRANE;
    if (v <= 64) return CARD_FISH;
    return CARD_HORSE;
}

std::deque<std::deque<PlayCard*>> MainScene::toUpPlayCard() {
    const bool tutorial = GameRecord::shared()->getNewGuideFlag() == 0;
    std::deque<std::deque<PlayCard*>> added;
    for (int c = 0; c < kColumns; ++c) {
        std::deque<PlayCard*> column;
        for (int r = kRows - 1; r >= 0 && !cardAt(c, r); --r) {
            if (!bgTiles[cellIndex(c, r)]) continue;
            PlayCard* card = newPlayCard(drawRefillCardType(int(lrand48() % 100) + 1, tutorial), c, r);
            playCardMatrix[cellIndex(c, r)] = card;
            column.push_back(card);
        }
        if (!column.empty()) added.push_back(column);
    }
    eng::log("**return columns %d **", int(added.size()));
    return added;
}

void MainScene::callPlayNewFallSound() { Audio::getInstance()->playDrip(); }

void MainScene::animateNewPlayCards(const std::deque<std::deque<PlayCard*>>& added, void (MainScene::*callback)()) {
    float end = 0;
    for (const auto& column : added) {
        // Every column's new tiles start one row above the board, hidden by the masks.
        const int startRow = column.front()->getTrow() + 1;
        const std::size_t n = column.size();
        for (std::size_t i = 0; i < n; ++i) {
            PlayCard* card = column[i];
            buildPlayCardView(card, cellCentre(card->getTcolumn(), startRow));
            card->setNumber(1);
            float delay = float(n - i - 1) * 0.2f + 0.1f;
            float duration = float(startRow - card->getTrow()) * 0.1f;
            end = std::max(end, delay + duration);
            card->getTSprite()->runAction(eng::Sequence::create(
                eng::DelayTime::create(delay), eng::CallFunc::create([this] { callPlayNewFallSound(); }),
                eng::MoveTo::create(duration, cellCentre(card->getTcolumn(), card->getTrow()))));
            eng::log("##new tile %d of %d: delay %.2f, duration %.2f, column %d, row %d", int(i), int(n), delay,
                     duration, card->getTcolumn(), card->getTrow());
        }
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(end),
                                    eng::CallFunc::create([this, callback] { (this->*callback)(); })));
}

void MainScene::removeNoTouch() {
    if (noTouchLayer) {
        noTouchLayer->removeFromParentAndCleanup(true);
        eng::log("remove notouchLayer!!");
        noTouchLayer = nullptr;
    }
    topBombFlag = false;
}

void MainScene::createNewPlayCardLower() {
    animateNewPlayCards(toUpPlayCard(), &MainScene::removeNoTouch);
    // While the board is cleared after the turns ran out, the clear copies
    // and hints the new board itself.
    if (!turnClear) {
        WriteCardMatrix();
        if (isHeroLevelUp) {
            // Without a page the battle simply goes on.
            if (HeroUpdate* page = HeroUpdate::create()) {
                page->initUI(levelUpHeroId, levelUpOldGrade, levelUpNewGrade);
                auto* scene = eng::Scene::create();
                scene->addChild(page);
                eng::Director::getInstance()->replaceScene(scene);
            }
        }
        startPrompt();
    }
    eng::log("one  touch end");
}

// ---- the level-end clears -----------------------------------------------------------

bool MainScene::sweepOneCard() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            PlayCard* card = cardAt(c, r);
            if (!card) continue;
            eng::Vec2 p = card->getTSprite()->getPosition();
            AnimationManager::shareAnimation()->addApertureEffect(tileLayer, p.x, p.y, 0.5f);
            removePlayCard(card);
            Audio::getInstance()->playPop();
            return true;
        }
    return false;
}

void MainScene::clearMatrixOneByOne() {
    if (sweepOneCard()) return;
    if (noTouchLayer) {
        noTouchLayer->removeFromParentAndCleanup(true);
        noTouchLayer = nullptr;
    }
    needClear = false;
    GameRecord* record = GameRecord::shared();
    DBManager* db = DBManager::shareManager();
    if (record->getNewGuideFlag() == 1) db->updatelevelData(record->getSelectLevel(), 100);
    db->updateAllSkillTime();
    eng::Director::getInstance()->replaceScene(PassLevel::createScene());
}

void MainScene::turnClearMatrixOneByOne() {
    if (sweepOneCard()) return;
    turnClear = false;
    createCardMatrix();
    startPrompt();
    if (noTouchTurnLayer) {
        noTouchTurnLayer->removeFromParentAndCleanup(true);
        noTouchTurnLayer = nullptr;
    }
}

// ---- touch input and the up button ------------------------------------------------

// STAND-IN: the touch handlers claim every touch that reaches the board and
// do nothing with it; the touch input of the moves replaces them.
bool MainScene::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void MainScene::onTouchMoved(eng::Touch*, eng::Event*) {}

void MainScene::onTouchEnded(eng::Touch*, eng::Event*) {}

// STAND-IN: the up button does nothing yet; the push-up row replaces this.
void MainScene::menuUpCallback(eng::Ref*) {}
