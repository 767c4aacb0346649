// The board of the battle scene: tiles and their views, dealing a new,
// saved or tutorial board and copying it into the game record, touch points
// to cells, the group search and the hint, falls and refills, the
// tile-by-tile clear at the end of a level, and the moves: touch input and
// the long press, the move resolver and its stacking, box moves, the knife
// offer, and the push-up row with its cross-bomb chain.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "AchieveManager.h"
#include "AnimationManager.h"
#include "Audio.h"
#include "BgTile.h"
#include "ChineseRead.h"
#include "DBManager.h"
#include "HeroCommon.h"
#include "HeroUpdate.h"
#include "LogoAwardAttack.h"
#include "MainScene.h"
#include "Manager.h"
#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "NoTouchTurnLayer.h"
#include "PassLevel.h"
#include "PlayCard.h"
#include "SwordAttack.h"
#include "Tools.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Text.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "input/Touch.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "shadowExp.h"

namespace {

// Saved board columns.
constexpr int kSavedColumn = 1;
constexpr int kSavedRow = 2;
constexpr int kSavedType = 3;
constexpr int kSavedNumber = 4;
constexpr int kSavedBoxType = 5;
// Rows shorter than this are turned down by savedCell before a column is read, so the other
// readers may index up to kSavedBoxType without checking the size again.
constexpr std::size_t kSavedWidth = 6;

// The tutorial board's card types, row 0 (bottom) first, columns 0 to 7.
constexpr int kGuideCardTypes[MainScene::kRows][MainScene::kColumns] = {
    {4, 2, 4, 1, 1, 2, 2, 4}, {3, 4, 2, 1, 3, 3, 4, 4}, {4, 4, 2, 3, 2, 4, 3, 2}, {4, 3, 2, 3, 2, 4, 3, 3},
    {2, 3, 2, 3, 2, 4, 4, 2}, {4, 4, 2, 3, 2, 3, 3, 3}, {3, 3, 4, 4, 4, 3, 2, 2},
};

// The tutorial's push-up row, columns 0 to 7.
constexpr int kGuideUpRow[MainScene::kColumns] = {3, 3, 2, 1, 1, 4, 3, 2};

// The help pages of a cross bomb and of stacking.
constexpr int kCrossBombHelp = 100;
constexpr int kStackHelp = 101;

// Seconds of a push-up's rise, and until its follow-up.
constexpr float kPushUpTime = 0.1f;
// Longer than kPushUpTime, so the rise has ended when upFollowUp starts the falls:
// animateFallingPlayCards works out its durations from where the sprites stand at that moment.
constexpr float kPushUpFollowUp = 0.15f;

// One record of the tutorial table: uid, column, row, card type, number, box type.
struct GuideCard {
    int uid, column, row, cardType, number, boxType;
};

// The 56 records in uid order (uid = 8 x row + column + 1), every number 1.
const std::array<GuideCard, MainScene::kCells>& guideTable() {
    // Built once, on the first call, and then shared, so the returned reference stays valid for
    // the whole run. Column 3 of row 2 is entry 2 x 8 + 3 = 19 and has uid 20.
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
    // Nine digits at most keep the value at 999999999 or below, which fits an int, so no digit
    // string that passes can overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    // Written only once the text has passed, so a false return leaves the caller's value as it
    // was.
    value = Tools::storedInt(text);
    return true;
}

bool validCell(int column, int row) {
    // Both ranges are half open. cellIndex is only meaningful for a pair that passes here, so test
    // before indexing the matrix.
    return column >= 0 && column < MainScene::kColumns && row >= 0 && row < MainScene::kRows;
}

// The cell named by a saved row, false when the row names none.
bool savedCell(const std::vector<std::string>& row, int& column, int& cellRow) {
    // The width test has to come first, because the && chain then keeps the column reads inside
    // the row. On false, column and cellRow may already hold a parsed but invalid value, so
    // callers use them only on true.
    return row.size() >= kSavedWidth && parseStrict(row[kSavedColumn], column) &&
           parseStrict(row[kSavedRow], cellRow) && validCell(column, cellRow);
}

std::string decimal(int value) {
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 is enough.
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
    // Kept apart from the tile's own flag: a tile is marked here when it enters the queue but gets
    // its flag only when it leaves it, and in between other group tiles may meet it again.
    bool queued[MainScene::kCells] = {};
    std::deque<PlayCard*> work{start};
    queued[MainScene::cellIndex(start->getTcolumn(), start->getTrow())] = true;
    const int around[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    while (!work.empty()) {
        PlayCard* t = work.front();
        for (const auto& d : around) {
            // Neighbours are found from the tile's own column and row, so these must agree with
            // its place in the matrix. Whatever moves a tile in the matrix has to update its row
            // as well.
            int c = t->getTcolumn() + d[0], r = t->getTrow() + d[1];
            if (!validCell(c, r)) continue;
            int index = MainScene::cellIndex(c, r);
            PlayCard* n = matrix[index];
            // Holes and flagged tiles are passed over. The flagged ones include the tiles this
            // search has finished with, so it never walks back into them.
            if (!n || (n->*flagged)()) continue;
            // Comparing with t is the same as comparing with the start tile, since only tiles of
            // the start's type are ever queued.
            if (n->getTcardType() == t->getTcardType() && !queued[index]) {
                work.push_back(n);
                queued[index] = true;
            }
            // A blank is flagged as soon as it is collected, so one that touches two group tiles
            // is listed once. It is not queued for a group of another type, so the search does not
            // pass through it to tiles behind.
            if (blanks && n->getTcardType() == CARD_BLANK && !(n->*flagged)()) {
                blanks->push_back(n);
                (n->*setFlag)(true);
            }
        }
        if (logVisits) eng::log("##genSelectedList fine !");
        // A start tile that was flagged before the search still spreads it to its neighbours but
        // is not listed itself. The front of the group is then another tile, or the group is
        // empty, which updateOnceStack checks for.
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
    // Row 0 is centred one full cell above the layer's bottom, so the board begins half a cell up.
    // Cell (3, 2) has its centre 3.5 cells across and 3 cells up. getPlayCardByTouch relies on the
    // same half-cell offset.
    return eng::Vec2(kCellSize * column + kCellSize / 2, kCellSize * row + kCellSize);
}

// Makes only the data of a tile. The caller puts it into playCardMatrix, gives it a view with
// buildPlayCardView and sets its number; until then it has no sprite to animate or measure.
PlayCard* MainScene::newPlayCard(int type, int column, int row) {
    auto* card = new PlayCard();
    card->setTcardType(type);
    card->setTcolumn(column);
    card->setTrow(row);
    card->setTselected(false);
    card->setTbombSelected(false);
    return card;
}

// Gives the tile a sprite on tileLayer and a number label inside that sprite, so the number
// travels with the tile when it falls. Dealing code calls setNumber after this, once the label is
// there.
void MainScene::buildPlayCardView(PlayCard* card, const eng::Vec2& position) {
    auto* sprite = eng::Sprite::create(card->spriteName());
    card->setTSprite(sprite);
    sprite->setPosition(position);
    tileLayer->addChild(sprite);
    // Numbers below 2 give an empty text: a plain tile shows no digit, only a stacked one does.
    auto* label = eng::Label::createWithTTF(card->getNumber() < 2 ? "" : decimal(card->getNumber()),
                                            PlayCard::kNumberFont, PlayCard::kNumberFontSize, eng::Size::zero(),
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP);
    eng::Size s = sprite->getContentSize();
    label->setPosition(s.width / 2, s.height / 2);
    label->setTag(PlayCard::kNumberLabelTag);
    card->setTlabelTTFCardNumber(label);
    sprite->addChild(label);
}

// Takes the tile out of the matrix, removes its view and deletes it. Lists such as selectedList
// keep the dead pointer until they are cleared, so read whatever is needed (position, number,
// type) before this call.
void MainScene::removePlayCard(PlayCard* card) {
    PlayCard*& cell = playCardMatrix[cellIndex(card->getTcolumn(), card->getTrow())];
    // The cell is emptied only if it still holds this very tile, so a tile that has taken the
    // place in the meantime is not lost.
    if (cell == card) cell = nullptr;
    // A finger held on the board after its long press must not reach a
    // tile that a level-end clear has taken.
    if (touchedPlayCard == card) touchedPlayCard = nullptr;
    if (card->getTSprite()) card->getTSprite()->removeFromParentAndCleanup(true);
    delete card;
}

// ---- dealing and saving -------------------------------------------------------

void MainScene::addTiles() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Each cell gets a holder, and toUpPlayCard refills only cells that have one.
            auto* holder = new BgTile();
            bgTiles[cellIndex(c, r)] = holder;
            auto* mask = eng::Sprite::create("MaskTile.png");
            mask->setPosition(cellCentre(c, r));
            // The masks go into the stencil and cover exactly the board's cells, so tiles waiting
            // above or below the board stay out of sight until they move in.
            stencil->addChild(mask);
            holder->setTSprite(mask);
        }
}

// Expects a draw from 1 to 100: 24 in 100 for each of sword, crane, fish and horse, 2 for a blank
// (97 and 98), 1 for a cross bomb (99) and 1 for a basic box (100). A draw of 50 gives a fish.
int MainScene::drawCardType(int v) {
    if (v <= 24) return CARD_SWORD;
    if (v <= 48) return CARD_CRANE;
    if (v <= 72) return CARD_FISH;
    if (v <= 96) return CARD_HORSE;
    if (v <= 98) return CARD_BLANK;
    if (v == 99) return CARD_CROSSBOMB;
    return CARD_BOX0;
}

// Expects an empty board: each cell is overwritten without deleting what it held.
// turnClearMatrixOneByOne calls it only after sweepOneCard has found nothing left.
void MainScene::createCardMatrix() {
    // Reseeds the one generator that the refills, the push-up rows and getRandomNumber also draw
    // from, so the draws that follow depend on this seed too.
    srand48(std::time(nullptr));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            PlayCard* card = newPlayCard(drawCardType(int(lrand48() % 100) + 1), c, r);
            playCardMatrix[cellIndex(c, r)] = card;
            buildPlayCardView(card, cellCentre(c, r));
            card->setNumber(1);
        }
}

// Checks the record without touching the board. With exactly kCells rows, each naming a valid cell
// and none naming one twice, the rows must cover the whole board, so no separate search for gaps
// is needed.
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
        // Only the type is checked beside the cell. The number is not a reason to refuse the
        // board; ResumeCardMatrix brings it into range instead.
        if (!parseStrict(saved[i][kSavedType], type) || type < CARD_SWORD || type > CARD_BOX2) {
            eng::log("saved board not resumed: row %d has card type \"%s\"", int(i),
                     eng::logQuote(saved[i][kSavedType]).c_str());
            return false;
        }
    }
    return true;
}

void MainScene::ResumeCardMatrix() {
    const RowTable& saved = GameRecord::shared()->cardsMatrix;
    for (const auto& row : saved) {
        // The rows may come in any order, because each one names its own cell.
        int column = 0, cellRow = 0, type = 0;
        // The caller checked the rows (isSavedBoardValid); a row that names
        // no cell or no type is never dealt.
        if (!savedCell(row, column, cellRow) || !parseStrict(row[kSavedType], type) || type < CARD_SWORD ||
            type > CARD_BOX2 || playCardMatrix[cellIndex(column, cellRow)])
            continue;
        // An edited number beyond int is held at the largest int, not wrapped.
        const int saved = Tools::storedInt(row[kSavedNumber]);
        // Anything below 2 is dealt as a plain 1: a stored 0 becomes 1, a stored 9 stays 9.
        const int number = saved < 2 ? 1 : saved;
        PlayCard* card = newPlayCard(type, column, cellRow);
        playCardMatrix[cellIndex(column, cellRow)] = card;
        buildPlayCardView(card, cellCentre(column, cellRow));
        // The display mode is worked out from the type and not read from the saved box column, so
        // type and mode agree after a resume. boxDeleteSelectedList changes the two together for
        // the same reason.
        if (type == CARD_BOX1) card->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_ONCE);
        if (type == CARD_BOX2) card->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_TWICE);
        card->setNumber(number);
    }
}

void MainScene::SetNewGuideCardMatrix() {
    for (const GuideCard& g : guideTable()) {
        PlayCard* card = newPlayCard(g.cardType, g.column, g.row);
        // Overwrites the cell without a look at its content, so the tutorial board needs an empty
        // matrix.
        playCardMatrix[cellIndex(g.column, g.row)] = card;
        buildPlayCardView(card, cellCentre(g.column, g.row));
        card->setNumber(g.number >= 2 ? g.number : 1);
    }
}

// Returns null for a point off the board and for a cell without a tile. The upper limits are
// exclusive, which keeps the column below kColumns and the row below kRows.
PlayCard* MainScene::getPlayCardByTouch(const eng::Vec2& p) {
    const float width = kCellSize * kColumns, bottom = kCellSize / 2, top = bottom + kCellSize * kRows;
    // Written as a negated "inside" test, so a coordinate that is not a number also counts as
    // outside and never reaches the casts below.
    if (!(p.x >= 0 && p.x < width && p.y >= bottom && p.y < top)) return nullptr;
    int column = int(p.x / kCellSize);
    // Undoes the half-cell offset of cellCentre. The centre of row 2 lies 3 cells up; less half a
    // cell this is 2.5, which truncates to row 2.
    int row = int((p.y - bottom) / kCellSize);
    eng::log("touched piece  column = %d  row = %d", column, row);
    return playCardMatrix[cellIndex(column, row)];
}

// Updates type, number and box mode in the rows the record already has; it adds no rows and leaves
// their order alone. A cell that is empty at the time keeps its old saved tile, so call this on a
// full board, as after a refill.
void MainScene::WriteCardMatrix() {
    for (auto& row : GameRecord::shared()->cardsMatrix) {
        int column = 0, cellRow = 0;
        PlayCard* card = savedCell(row, column, cellRow) ? playCardMatrix[cellIndex(column, cellRow)] : nullptr;
        if (!card) {
            eng::log("board copy: a saved row names no tile (%s, %s), left as it is",
                     eng::logQuote(row.size() > kSavedColumn ? row[kSavedColumn] : std::string()).c_str(),
                     eng::logQuote(row.size() > kSavedRow ? row[kSavedRow] : std::string()).c_str());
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

// Gives a value from a to b - 1 when a is below b, and a itself when both are equal. With a = 10
// and b = 20, a draw of 0.57 gives 15.7 and so 15.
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
    // The lists are emptied here but the tiles' flags are not. A move that ends without removing
    // the listed tiles must clear their flags, or the next search will leave those tiles out.
    selectedList.clear();
    blankList.clear();
    searchGroup(playCardMatrix, start, selectedList, &blankList, &PlayCard::getTselected, &PlayCard::setTselected,
                true);
}

void MainScene::OpenPrompt(float) {
    eng::log("##### Open Prompt #####");
    computeGridOrigin();
    // The hint has a flag of its own, so it does not disturb the selection of a move. The flags
    // are reset at the start because the search returns as soon as it finds a group and leaves
    // them set.
    for (PlayCard* card : playCardMatrix)
        if (card) card->setTtipSelected(false);
    AnimationManager* effects = AnimationManager::shareAnimation();
    // Cells are tried from the bottom row up, left to right, and the first group that is large
    // enough is shown, even if a larger one lies higher up.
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
            // Three is also the least a tap or a stack needs in stopsAtASmallGroup, so the hint
            // never points at a group that a move would refuse for its size.
            if (tipSelectedList.size() < 3) continue;
            for (PlayCard* card : tipSelectedList) {
                eng::Vec2 p = scenePoint(card);
                effects->combineTileTarget(card->getTSprite(), p.x, p.y, card->getTcardType());
            }
            return;
        }
    // No group of three exists anywhere, so the hint points at the button that pushes up a new
    // row.
    effects->combineTileTarget(upButton, gridOriginX, gridOriginY, 0);
}

void MainScene::startPrompt() { schedule(&MainScene::OpenPrompt, kHintInterval); }

void MainScene::stopPrompt() { unschedule(&MainScene::OpenPrompt); }

// ---- falls and refills ------------------------------------------------------------

std::deque<std::deque<PlayCard*>> MainScene::fillHoles() {
    // Closes the gaps in the matrix and in the tiles' rows at once; the sprites stay put until
    // animateFallingPlayCards moves them. Columns in which nothing moved get no entry in the
    // result.
    std::deque<std::deque<PlayCard*>> moved;
    for (int c = 0; c < kColumns; ++c) {
        std::deque<PlayCard*>* column = nullptr;
        for (int r = 0; r < kRows; ++r) {
            if (cardAt(c, r)) continue;
            // Each hole takes the nearest tile above, which opens a hole higher up for a later
            // pass. With rows 1 and 2 empty, row 3 drops to 1, row 4 to 2, row 5 to 3 and row 6 to
            // 4, leaving 5 and 6 empty. The holes all end up on top, where toUpPlayCard looks for
            // them.
            for (int above = r + 1; above < kRows; ++above) {
                PlayCard* card = cardAt(c, above);
                if (!card) continue;
                playCardMatrix[cellIndex(c, r)] = card;
                playCardMatrix[cellIndex(c, above)] = nullptr;
                card->setTrow(r);
                // The pointer stays good while more columns are added, because growing a deque at
                // its end does not move its elements.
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
    // Collects the end of the longest fall, so the callback runs once, after the last tile has
    // landed. With nothing to move it stays 0 and the callback is still run, which the move needs
    // to go on.
    float end = 0;
    for (const auto& column : moved)
        for (std::size_t i = 0; i < column.size(); ++i) {
            PlayCard* card = column[i];
            eng::Vec2 target = cellCentre(card->getTcolumn(), card->getTrow());
            // Tiles are listed from the bottom up, so the lower ones leave first. The third tile
            // of a column, falling two cells, waits 0.35 s and falls for 0.2 s, landing at 0.55 s.
            float delay = 0.15f * float(i) + 0.05f;
            // The distance is taken from where the sprite stands now, not from the rows, since the
            // tile's row has already been changed. A fall takes 0.1 s per cell.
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

// In the tutorial a refill is only ever a crane (32 in 100), a fish (32) or a horse (36), so no
// new sword, blank, bomb or box drops in.
int MainScene::drawRefillCardType(int v, bool tutorial) {
    if (!tutorial) return drawCardType(v);
    if (v <= 32) return CARD_CRANE;
    if (v <= 64) return CARD_FISH;
    return CARD_HORSE;
}

// Puts new tiles into the matrix but gives them no views; animateNewPlayCards must follow before
// anything reads their sprites.
std::deque<std::deque<PlayCard*>> MainScene::toUpPlayCard() {
    const bool tutorial = GameRecord::shared()->getNewGuideFlag() == 0;
    std::deque<std::deque<PlayCard*>> added;
    for (int c = 0; c < kColumns; ++c) {
        std::deque<PlayCard*> column;
        // Works from the top down and stops at the first tile, so it fills only the gap at the top
        // of a column. fillHoles has to run first, or holes beneath a tile would stay open. The
        // column's list is therefore in order from the top.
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
        // The lowest tile, last in the list, goes first. With three new tiles above row 3, the one
        // for row 4 waits 0.1 s and falls 0.3 s, the one for row 5 waits 0.3 s and falls 0.2 s,
        // and the one for row 6 waits 0.5 s and falls 0.1 s.
        const std::size_t n = column.size();
        for (std::size_t i = 0; i < n; ++i) {
            PlayCard* card = column[i];
            buildPlayCardView(card, cellCentre(card->getTcolumn(), startRow));
            // Set only now, because the label that shows the number was made by the call above.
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
    // Reset only when the whole move is over, since upFollowUp still needs the value a moment
    // after menuUpCallback has set it.
    topBombFlag = false;
}

void MainScene::createNewPlayCardLower() {
    // The matrix is full and the new tiles have their numbers as soon as this returns, although
    // the sprites are still falling. The board can therefore be copied into the record at once;
    // touches stay blocked until the last tile has landed.
    animateNewPlayCards(toUpPlayCard(), &MainScene::removeNoTouch);
    // While the board is cleared after the turns ran out, the clear copies
    // and hints the new board itself.
    if (!turnClear) {
        WriteCardMatrix();
        // After the boss died the grade is stored already; the level-up page
        // must not take the place of the win.
        if (isHeroLevelUp && !isWin) {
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
            // Position and effect come before the removal, because the sprite goes with the tile.
            eng::Vec2 p = card->getTSprite()->getPosition();
            AnimationManager::shareAnimation()->addApertureEffect(tileLayer, p.x, p.y, 0.5f);
            removePlayCard(card);
            Audio::getInstance()->playPop();
            return true;
        }
    return false;
}

// The clear that leaves the battle: when the last tile is gone, it stores the progress and
// switches to the page after the level.
void MainScene::clearMatrixOneByOne() {
    if (sweepOneCard()) return;
    if (noTouchLayer) {
        noTouchLayer->removeFromParentAndCleanup(true);
        noTouchLayer = nullptr;
    }
    needClear = false;
    GameRecord* record = GameRecord::shared();
    DBManager* db = DBManager::shareManager();
    // The tutorial stores no level progress; the skill times below are stored in either case.
    if (record->getNewGuideFlag() == 1) db->updatelevelData(record->getSelectLevel(), 100);
    db->updateAllSkillTime();
    eng::Director::getInstance()->replaceScene(PassLevel::createScene());
}

// The clear that stays in the battle: once the board is empty, it deals a new one, copies it into
// the record, starts the hint again and then lifts its touch blocker.
void MainScene::turnClearMatrixOneByOne() {
    if (sweepOneCard()) return;
    // Dropped before the new deal. While it is set, createNewPlayCardLower and menuUpCallback
    // neither copy the board nor start the hint.
    turnClear = false;
    createCardMatrix();
    // The record must not keep the board just lost: leaving, a save or a
    // later copy of it would bring that board (and its boxes) back.
    WriteCardMatrix();
    GameRecord::shared()->setReadCardsMatrixFlag(1);
    startPrompt();
    if (noTouchTurnLayer) {
        noTouchTurnLayer->removeFromParentAndCleanup(true);
        noTouchTurnLayer = nullptr;
    }
}

// ---- touch input ------------------------------------------------------------------

bool MainScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 p = tileLayer->convertTouchToNodeSpace(touch);
    eng::log("##touch x= %f y = %f##", p.x, p.y);
    touchBeganX = int(p.x);
    touchBeganY = int(p.y);
    // Both are reset on each touch, so a tile or a long press left over from the last touch cannot
    // steer onTouchEnded.
    touchedPlayCard = nullptr;
    isStackMode = false;
    // Once the boss is beaten the board only waits for its clear: no help
    // page or knife offer may open over it.
    if (isWin) return true;
    PlayCard* card = getPlayCardByTouch(p);
    if (!card) {
        eng::log("**touch one fine**");
        return true;
    }
    Audio::getInstance()->playTap();
    touchedPlayCard = card;
    if (card->getTcardType() == CARD_CROSSBOMB) {
        addHelpLayer(kCrossBombHelp, kHelpZOrder);
        return true;
    }
    if (card->getTcardType() == CARD_BLANK) {
        // A blank answers at once with the knife offer, so no long press is timed for it and
        // onTouchEnded does nothing more with it.
        stopPrompt();
        openKnifeOffer(false);
    } else {
        // The tap and the stack share this one touch: if the timer runs out first, updateOnceStack
        // stacks; if the finger lifts or leaves the tile first, the timer is cancelled.
        scheduleOnce(&MainScene::updateOnceStack, kLongPress);
    }
    eng::log("**touch one fine**");
    return true;
}

void MainScene::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 p = tileLayer->convertTouchToNodeSpace(touch);
    // Leaving the tile cancels only the long press. touchedPlayCard is kept, so the release can
    // still count as a tap on the tile where the touch began.
    if (touchedPlayCard && !touchedPlayCard->getTSprite()->getBoundingBox().containsPoint(p) &&
        touchedPlayCard->getTcardType() != CARD_BLANK)
        unschedule(&MainScene::updateOnceStack);
}

void MainScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 p = tileLayer->convertTouchToNodeSpace(touch);
    eng::log("##END touch x= %f y = %f##", p.x, p.y);
    // Truncated to whole units, so a finger that went from 120 to 123.9 has an offset of -3 and is
    // still within the tolerance below.
    touchEndOffsetX = int(float(touchBeganX) - p.x);
    touchEndOffsetY = int(float(touchBeganY) - p.y);
    // A touch that began before the boss died ends on a board being cleared.
    if (isWin) {
        clearBoardSelection();
        return;
    }
    if (!touchedPlayCard || touchedPlayCard->getTcardType() == CARD_CROSSBOMB) return;
    const bool blank = touchedPlayCard->getTcardType() == CARD_BLANK;
    if (!isStackMode && !blank) unschedule(&MainScene::updateOnceStack);
    // One axis within 3 units is enough: a slide along a row or a column
    // that ends on the board is a tap on the tile where it began.
    const bool near = std::abs(touchEndOffsetX) <= 3 || std::abs(touchEndOffsetY) <= 3;
    // The release must be over some tile, not necessarily the first one. After a long press the
    // stack has already been made, and isStackMode keeps the release from playing a second move.
    if (!near || isStackMode || !getPlayCardByTouch(p) || blank) return;
    eng::log("&&begin find SelectedList touchedPlayCard  column = %d  row = %d ", touchedPlayCard->getTcolumn(),
             touchedPlayCard->getTrow());
    genSelectedList(touchedPlayCard);
    eng::log("SIZE = %d", int(selectedList.size()));
    deleteSelectedList();
}

void MainScene::updateOnceStack(float) {
    if (isWin || !touchedPlayCard) {
        clearBoardSelection();
        return;
    }
    // Set before the search and the move, because deleteSelectedList reads it to tell a stack from
    // a tap, and it stays set until the next touch begins.
    isStackMode = true;
    genSelectedList(touchedPlayCard);
    // The touched tile heads the group; the rest is stacked into it.
    if (selectedList.empty() || selectedList.front() != touchedPlayCard) {
        clearBoardSelection();
        return;
    }
    // The touched tile stays on the board, so it loses its flag and leaves the list; otherwise the
    // move would remove it with the rest. From here on, the list of a stack is one shorter than
    // the group.
    selectedList.front()->setTselected(false);
    selectedList.pop_front();
    deleteSelectedList();
}

void MainScene::clearBoardSelection() {
    for (PlayCard* card : playCardMatrix)
        if (card) card->setTselected(false);
}

// ---- the knife offer ----------------------------------------------------------------

void MainScene::openKnifeOffer(bool openBox) {
    // Needs a touchedPlayCard. The flag picture carries both buttons as its children, so removing
    // the node tagged kKnifeOfferTag takes the entire offer off the board.
    NoTouchLightningLayer* overlay = NoTouchLightningLayer::create();
    eng::safeAssign(noTouchLightningLayer, overlay);
    gameLayer->addChild(overlay);
    Audio::getInstance()->playTapTarget();

    // Over the touched cell, 20 to the right (gameLayer has the board's
    // centre at its origin).
    const int column = touchedPlayCard->getTcolumn(), row = touchedPlayCard->getTrow();
    auto* flag = eng::Sprite::create("main/target_flag.png");
    // cellCentre's point less half the board's width and height. Cell (0, 0) thus lies 3.5 cells
    // left of and 2.5 cells below the layer's origin, before the extra 20.
    flag->setPosition(kCellSize * column + kCellSize / 2 - kCellSize * kColumns / 2 + 20,
                      kCellSize * row + kCellSize - kCellSize * kRows / 2);
    gameLayer->addChild(flag, 100, kKnifeOfferTag);
    const eng::Size f = flag->getContentSize();

    auto* action = eng::MenuItemImage::create("whiteLightningMenu.png", "whiteLightningMenu.png",
                                              [this, openBox](eng::Ref* sender) {
                                                  if (openBox)
                                                      lightningOpenBoxCallback(sender);
                                                  else
                                                      lightningDestroyCallback(sender);
                                              });
    action->setPosition(f.width / 2, f.height);
    auto* cancel = eng::MenuItemImage::create("blackLightningMenu.png", "blackLightningMenu.png",
                                              [this](eng::Ref* sender) { lightningCancelCallback(sender); });
    cancel->setPosition(f.width / 2, 0);
    // The edge columns turn the buttons towards the board.
    const float anchorX = column == 0 ? 0.1f : column == kColumns - 1 ? 0.9f : 0.5f;
    action->setAnchorPoint(eng::Vec2(anchorX, 0.3f));
    cancel->setAnchorPoint(eng::Vec2(anchorX, 0.7f));
    auto addWord = [](eng::MenuItemImage* button, const char* key, bool red) {
        auto* word = eng::Label::createWithSystemFont(ChineseRead::getInstance()->ChineseWord(key), "Arial", 100);
        if (red) word->setColor(eng::Color3B(255, 0, 0));
        eng::Size b = button->getContentSize();
        word->setPosition(b.width / 2, b.height / 2);
        button->addChild(word);
    };
    addWord(action, openBox ? "dakai" : "xiaomie", true);
    addWord(cancel, "quxiao", false);
    auto* menu = eng::Menu::create(action, cancel);
    menu->setPosition(0, 0);
    flag->addChild(menu);
}

// ---- the move resolver ----------------------------------------------------------------

namespace {

// What a tapped fish, crane or horse tile feeds: the battle seat, the orb's
// picture and kind, and the kind of its rising number.
struct Feed {
    int seat;
    const char* orbPicture;
    int orbKind;
    int numberKind;
};

const Feed* feedOf(int type) {
    // Static, so the returned pointer stays valid. Swords, blanks, bombs and boxes have no entry
    // and give null, which callers must test before reading the seat.
    static const Feed fish{1, "effectSilhouette/fish_shadow.png", 3, 2};
    static const Feed crane{2, "effectSilhouette/crane_shadow.png", 2, 3};
    static const Feed horse{3, "effectSilhouette/horse_shadow.png", 4, 4};
    switch (type) {
        case CARD_FISH: return &fish;
        case CARD_CRANE: return &crane;
        case CARD_HORSE: return &horse;
        default: return nullptr;
    }
}

// A float result truncated toward zero into 0..2147483647 (NaN gives 0).
int truncateNumber(double value) {
    // The negated test also catches a value that is not a number, since any comparison with one is
    // false.
    if (!(value > 0)) return 0;
    // The limit is tested before the cast, because converting a double beyond int's range is
    // undefined.
    if (value >= double(MainScene::kMaxNumber)) return int(MainScene::kMaxNumber);
    return int(value);
}

void clearSelected(const std::deque<PlayCard*>& cards) {
    for (PlayCard* card : cards) card->setTselected(false);
}

}  // namespace

bool MainScene::stopsAtASmallGroup(bool boxes) {
    // Both limits mean a group of fewer than three. A tap's list includes the touched tile, so 2
    // is too few; a stack's list leaves it out, so 1 is. Only the tap opens the offer; a small
    // stack simply ends.
    if (!isStackMode && selectedList.size() <= 2)
        openKnifeOffer(boxes);
    else if (!(isStackMode && selectedList.size() <= 1))
        return false;
    // Nothing is removed on this path, so the flags have to be taken back, or these tiles would be
    // missing from the next search.
    clearSelected(selectedList);
    clearSelected(blankList);
    return true;
}

int MainScene::clampNumber(long long value) {
    // Sums are kept in long long and brought into int range only here: a negative sum becomes 0,
    // and 3000000000 becomes kMaxNumber.
    return value < 0 ? 0 : value > kMaxNumber ? int(kMaxNumber) : int(value);
}

float MainScene::heroAttack(const RowTable& heroes, int heroId) {
    // Hero ids count from 1, the rows of the table from 0.
    const int row = heroId - 1;
    return hero::currentAttack(heroes, row, hero::weaponCount(hero::cell(heroes, row, hero::COL_EQUIPMENT)));
}

float MainScene::stackMultiplier(float heroAttackSum) {
    // An attack sum of 50 gives 1.5. A sum of -100 would give 0, by which stackContribution would
    // divide; that case, negative results and results that are not finite fall back to 1.
    const float k = (heroAttackSum + 100) / 100;
    return k > 0 && std::isfinite(k) ? k : 1.0f;
}

// Turns a tile's number back into the count it adds to a new stack, the reverse of stackedNumber.
// A fish of 9 counts as 3; a sword of 24 with k = 1.5 counts as the root of 16, which is 4. A
// plain 1 counts as 1 whatever k is, and numbers below 1 add nothing.
int MainScene::stackContribution(int type, int number, float k) {
    if (number == 1) return 1;
    if (number < 1) return 0;
    if (type == CARD_SWORD) return truncateNumber(std::sqrt(float(number) / k));
    return truncateNumber(std::sqrt(double(number)));
}

int MainScene::stackedNumber(int type, long long sum, float k) {
    // In double the square is exact for every sum a board can make.
    const double square = double(sum) * double(sum);
    if (type == CARD_SWORD) return truncateNumber(double(float(square) * k));
    return truncateNumber(square);
}

// A pushed-up row brings no cross bombs and no boxes: 26 in 100 swords, 24 each of crane, fish and
// horse, and 2 blanks.
int MainScene::drawUpRowType(int v) {
    if (v <= 26) return CARD_SWORD;
    if (v <= 50) return CARD_CRANE;
    if (v <= 74) return CARD_FISH;
    if (v <= 98) return CARD_HORSE;
    return CARD_BLANK;
}

void MainScene::removeGuidePointer() {
    for (int tag : {AnimationManager::kGuideRingTag, AnimationManager::kGuideHandTag, AnimationManager::kGuidePanelTag,
                    AnimationManager::kGuideArrowTag})
        if (eng::Node* piece = getChildByTag(tag)) piece->removeFromParentAndCleanup(true);
}

// Has to run before removePlayCard, since it reads the tile's picture and place. The ghost is a
// child of the scene and not of the tile, so it outlives the tile.
void MainScene::addStackGhost(PlayCard* card) {
    auto* ghost = eng::Sprite::create(card->spriteName());
    ghost->setPosition(scenePoint(card));
    addChild(ghost);
    AnimationManager::shareAnimation()->combineTileOther(this, ghost, 8);
}

// The end of each board-changing move. The gaps close in the matrix at once, the sprites fall,
// then createNewPlayCardLower refills the columns and finally removeNoTouch gives the board back
// to the player.
void MainScene::FillHolesAndAnimate() { animateFallingPlayCards(fillHoles(), &MainScene::createNewPlayCardLower); }

// Resolves a tap or a stack, told apart by isStackMode. It expects touchedPlayCard and the lists
// from genSelectedList; a tap's selectedList holds the touched tile and loses it below, a stack's
// list does not and the tile survives.
void MainScene::deleteSelectedList() {
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    computeGridOrigin();
    // Copied now because a tap deletes the touched tile in the loop below, and removePlayCard then
    // sets touchedPlayCard to null. The type and the scene point are taken early for the same
    // reason.
    const int column = touchedPlayCard->getTcolumn(), row = touchedPlayCard->getTrow();
    eng::log("begin deleteSelectedList selectedList.size = %d", int(selectedList.size()));
    stopPrompt();

    const int type = touchedPlayCard->getTcardType();
    if (type >= CARD_BOX0) {
        boxDeleteSelectedList();
        return;
    }
    AnimationManager* effects = AnimationManager::shareAnimation();
    const eng::Vec2 touchedPoint = scenePoint(touchedPlayCard);
    effects->combineTileTarget(touchedPlayCard->getTSprite(), touchedPoint.x, touchedPoint.y, type);

    // Comes before the touch blocker is made: a move that stops here starts no falls, and those
    // are what end in removeNoTouch.
    if (stopsAtASmallGroup(false)) return;
    // The tutorial asks for a sword stack first, a sword tap last.
    const bool sword = type == CARD_SWORD;
    // With only guideStep1 set, a sword tap is refused; with only guideStep2 set, a sword stack
    // is. The refusal frees the flagged tiles and restarts the hint stopped above. Other tile
    // types are not held back.
    if (sword && ((!isStackMode && guideStep1 && !guideStep2) || (isStackMode && guideStep2 && !guideStep1))) {
        clearSelected(selectedList);
        clearSelected(blankList);
        startPrompt();
        return;
    }
    GameRecord* record = GameRecord::shared();
    if (record->getNewGuideFlag() == 0 && !isStackMode && sword && guideStep2 && !guideStep1) removeGuidePointer();

    // Blocks touches from here until the refill has landed, so no second move meets a
    // half-finished board.
    noTouchLayer = NoTouchLayer::create();
    addChild(noTouchLayer);

    // The deployed heroes, their attack and, with hero 8, the cross bombs.
    struct Seated {
        int id, seat;
    };
    std::vector<Seated> seated;
    float attackSum = 0;
    int bombs = 0;
    bombHeroInWar = false;
    const RowTable& seats = record->warHeros;
    for (const auto& seatRow : seats) {
        int id = 0, seat = 0;
        if (!hero::seatOf(seatRow, id, seat)) continue;
        seated.push_back({id, seat});
        attackSum += heroAttack(herosInfo, id);
        if (id == kBombHeroId) {
            bombHeroInWar = true;
            // Counted before the blanks and the group go; the count later feeds both the sword
            // stack and the hearts.
            bombs = countBombs();
        }
    }
    const float k = stackMultiplier(attackSum);

    if (!isStackMode && sword) {
        // The counter moves only at kStackTipLevel, because the && skips the increment elsewhere.
        // The fourth sword tap without a sword stack in between brings the tip, and the count
        // starts again.
        if (record->getNowLevel() == kStackTipLevel && ++stackTipCounter > 3) {
            auto* tip = eng::Sprite::create("guide/guide_panel_1.png");
            tip->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2 + 100);
            addChild(tip, 0, kStackTipTag);
            auto* word = eng::Label::createWithSystemFont(ChineseRead::getInstance()->ChineseWord("haidengyixia"),
                                                          "Arial", 60);
            word->setColor(eng::Color3B(255, 0, 0));
            word->setPosition(tip->getContentSize().width / 2, tip->getContentSize().height / 2);
            tip->addChild(word);
            runAction(eng::Sequence::create(eng::DelayTime::create(1.0f),
                                            eng::CallFunc::create([this] { showStackTip(); })));
            stackTipCounter = 0;
        }
        long long sum = 0;
        for (auto it = selectedList.rbegin(); it != selectedList.rend(); ++it) sum += (*it)->getNumber();
        AchieveManager::shareAchieve()->swordattackNumsCheck(this, clampNumber(sum), bottomMenu);
        effects->operationDataShowAnimation(this, touchedPoint.x, touchedPoint.y, column, false, clampNumber(sum), 1);
    }

    const Feed* feed = feedOf(type);
    // Stays 0 when no hero sits in the seat this type feeds. The tiles are then removed without
    // orbs, rising number or grade check.
    long long experience = 0;
    long long stackSum = 0;
    Manager* registry = Manager::getInstance();
    for (PlayCard* card : selectedList) {
        const eng::Vec2 at = card->getTSprite()->getPosition();
        effects->addApertureEffect(tileLayer, at.x, at.y, 0.5f);
        if (!isStackMode && sword) {
            Audio::getInstance()->playAttack();
            SwordAttack* flying = SwordAttack::create();
            flying->initSword("effectSilhouette/sword_shadow.png");
            flying->setPosition(scenePoint(card));
            addChild(flying);
            flying->setTkill_hp(card->getNumber());
            registry->getSwordAttackVector().pushBack(flying);
        } else if (!isStackMode && feed) {
            for (const Seated& s : seated) {
                // Only the seat that belongs to the tile's type is fed: seat 1 by fish, 2 by
                // crane, 3 by horse.
                if (s.seat != feed->seat) continue;
                Audio::getInstance()->playAddExp();
                shadowExp* orb = shadowExp::create();
                orb->initShadowExp(feed->orbPicture, feed->orbKind);
                orb->setPosition(scenePoint(card));
                addChild(orb);
                orb->setTadd_Exp(card->getNumber());
                registry->getshadowExpVector().pushBack(orb);
                experience += card->getNumber();
                if (type == CARD_FISH) eng::log("$$this fish Number = %d", card->getNumber());
            }
        } else if (isStackMode) {
            // Only the removed tiles are summed here; the touched tile's share is added after the
            // loop. Plain fish 1 and 1 stacked into a fish of 9 give 1 + 1 + 3 = 5, and the tile
            // then shows 25.
            stackSum += stackContribution(type, card->getNumber(), k);
            if (card->getNumber() == 1) eng::log("@@@ not add touchCard sum = %d ", clampNumber(stackSum));
            addStackGhost(card);
        }
        // From here on the list entries are dead pointers, so nothing after the loop may read a
        // tile from selectedList.
        removePlayCard(card);
    }

    if (!isStackMode && feed && experience > 0) {
        // Worked out from the saved column and row, as the touched tile no longer exists after a
        // tap.
        effects->operationDataShowAnimation(this, kCellSize * column + kCellSize / 2 + gridOriginX,
                                            kCellSize * row + kCellSize + gridOriginY, column, false,
                                            clampNumber(experience), feed->numberKind);
        AchieveManager::shareAchieve()->ExpCollectCheck(this, clampNumber(experience), bottomMenu);
    }

    if (isStackMode) {
        Audio::getInstance()->playStack();
        PlayCard* touched = touchedPlayCard;
        const int number = touched->getNumber();
        if (sword) {
            if (record->getNowLevel() == kStackTipLevel) stackTipCounter = 0;
            // Stars from every deployed hero's seat, hearts from hero 8's.
            eng::Sprite* const seatBgs[3] = {heroBg1, heroBg2, heroBg3};
            auto flyAwards = [&](eng::Sprite* seatBg, const char* picture, int awardType, int count) {
                if (!seatBg) return;
                const eng::Vec2 c = seatBg->getPosition();
                const eng::Size s = seatBg->getContentSize();
                for (int i = 0; i < count; ++i) {
                    LogoAwardAttack* award = LogoAwardAttack::create();
                    award->initLogoAwardAttack(picture, awardType, touchedPoint);
                    // A random spot within the seat's picture, so the awards do not lie on top of
                    // each other.
                    int x = getRandomNumber(int(c.x - s.width / 2), int(c.x + s.width / 2));
                    int y = getRandomNumber(int(c.y - s.height / 2), int(c.y + s.height / 2));
                    award->setPosition(float(x), float(y));
                    addChild(award);
                }
            };
            for (const Seated& s : seated) {
                flyAwards(seatBgs[s.seat - 1], "hero/award_star.png", 1, 5);
                if (s.id == kBombHeroId) flyAwards(seatBgs[s.seat - 1], "hero/love.png", 2, bombs);
            }
            if (number > 1) {
                stackSum += stackContribution(type, number, k);
                eng::log("####### had add touchCard sum = %d #######", clampNumber(stackSum));
            } else if (number == 1) {
                stackSum += 1;
                eng::log("&&&&&&&& had add touchCard sum = %d and sum_war_heroAttack = %f  &&&&&&",
                         clampNumber(stackSum), double(attackSum));
            }
            if (number >= 1) {
                // The bombs are added before squaring, so they weigh more than their count: three
                // plain swords with two bombs on the board and k = 1 give 5 x 5 = 25, where
                // without hero 8 they give 9.
                if (bombHeroInWar) stackSum += bombs;
                touched->setNumber(stackedNumber(type, stackSum, k));
            }
        } else if (number >= 1) {
            // The touched tile joins by its count, not its shown number. If its number is below 1,
            // this branch is skipped and the number stays as it is.
            stackSum += stackContribution(type, number, k);
            if (number == 1) eng::log("&&& had add touchCard sum = %d ", clampNumber(stackSum));
            touched->setNumber(stackedNumber(type, stackSum, k));
        }
        effects->operationDataShowAnimation(this, touchedPoint.x, touchedPoint.y, column, true, touched->getNumber(),
                                            1);
        // The first stack in the tutorial moves it on: the old pointer goes, the up button appears
        // and the next pointer is shown.
        if (record->getNewGuideFlag() == 0 && guideStep1 && !guideStep2) {
            removeGuidePointer();
            guideStep1 = false;
            guideStep2 = true;
            upButton->setVisible(true);
            effects->showGuide(this, origin.x + visible.width / 2, gridOriginY + kCellSize - 150, 2);
        }
    }

    // Blanks that touch the group go with it, on a tap as on a stack. They add nothing to the
    // sums.
    for (PlayCard* blank : blankList) {
        const eng::Vec2 at = blank->getTSprite()->getPosition();
        effects->addApertureEffect(tileLayer, at.x, at.y, 0.5f);
        removePlayCard(blank);
    }

    eng::log("have delete !!!");
    resumeBloodCheck();
    turnCheck();
    updateSkillTimer();
    FillHolesAndAnimate();
    // feed is tested before its seat is read, as swords have none. In a stack no experience is
    // paid out.
    if (!isStackMode && feed && experience > 0) refreshHeroGrade(clampNumber(experience), feed->seat);
}

void MainScene::showStackTip() {
    // After the boss died no page may take the place of the win.
    if (isWin) return;
    // Takes away the small tip that deleteSelectedList put up a second earlier and opens the full
    // help page in its place.
    removeChildByTag(kStackTipTag, true);
    addHelpLayer(kStackHelp, kStackHelpZOrder);
}

// ---- box moves -------------------------------------------------------------------------

void MainScene::boxDeleteSelectedList() {
    AnimationManager* effects = AnimationManager::shareAnimation();
    const eng::Vec2 touchedPoint = scenePoint(touchedPlayCard);
    effects->combineTileTarget(touchedPlayCard->getTSprite(), touchedPoint.x, touchedPoint.y,
                               touchedPlayCard->getTcardType());
    // Here a tap on a group of one or two boxes offers to open the box instead of destroying a
    // tile.
    if (stopsAtASmallGroup(true)) return;
    noTouchLayer = NoTouchLayer::create();
    addChild(noTouchLayer);

    if (!isStackMode) {
        // One box opens for the whole group, while the touched box is still
        // on the board (the reveal starts at its cell).
        Audio::getInstance()->playBoxOpen();
        // The group holds a single type, so the touched box's tier is that of all of them. It is
        // kept in a member before the loop below deletes the box.
        openBoxType = touchedPlayCard->getTcardType();
        OpenBox(openBoxType);
        for (PlayCard* box : selectedList) {
            const eng::Vec2 at = box->getTSprite()->getPosition();
            effects->addApertureEffect(tileLayer, at.x, at.y, 0.5f);
            removePlayCard(box);
        }
        resumeBloodCheck();
        turnCheck();
        updateSkillTimer();
    } else if (touchedPlayCard->getBoxDisplayMode() != BOX_DISPLAY_UPGRADED_TWICE) {
        Audio::getInstance()->playStack();
        for (PlayCard* box : selectedList) {
            const eng::Vec2 at = box->getTSprite()->getPosition();
            effects->addApertureEffect(tileLayer, at.x, at.y, 0.5f);
            addStackGhost(box);
            removePlayCard(box);
        }
        // Mode and type rise together: this branch goes by the mode, the group search and a
        // resumed board by the type. CARD_BOX0 becomes CARD_BOX1, and CARD_BOX1 becomes CARD_BOX2.
        if (touchedPlayCard->getBoxDisplayMode() == BOX_DISPLAY_DEFAULT) {
            touchedPlayCard->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_ONCE);
            touchedPlayCard->setTcardType(CARD_BOX1);
        } else {
            touchedPlayCard->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_TWICE);
            touchedPlayCard->setTcardType(CARD_BOX2);
        }
        resumeBloodCheck();
        turnCheck();
        updateSkillTimer();
    } else {
        // The top tier goes no higher: the boxes stay and no turn counts.
        clearSelected(selectedList);
    }

    // Runs in all three cases, so the blanks beside a group of top-tier boxes vanish even though
    // the boxes stay.
    for (PlayCard* blank : blankList) {
        const eng::Vec2 at = blank->getTSprite()->getPosition();
        effects->addApertureEffect(tileLayer, at.x, at.y, 0.5f);
        removePlayCard(blank);
    }
    eng::log("have delete !!!");
    // Needed even when no box was removed, because only the end of this chain takes the touch
    // blocker away.
    FillHolesAndAnimate();
}

// ---- the push-up row and the cross-bomb chain ---------------------------------------------

void MainScene::menuUpCallback(eng::Ref*) {
    if (isWin) {
        clearBoardSelection();
        return;
    }
    eng::log("##select up  one!!");
    stopPrompt();
    noTouchLayer = NoTouchLayer::create();
    addChild(noTouchLayer);
    topBombFlag = false;
    Audio::getInstance()->playUp();

    int types[kColumns];
    if (GameRecord::shared()->getNewGuideFlag() != 0) {
        // Draws from 1 to 100, the range drawUpRowType is laid out for.
        for (int& type : types) type = drawUpRowType(int(lrand48() % 100) + 1);
    } else {
        // Tutorial step 2 done: the up button is spent, the sword tap follows.
        removeGuidePointer();
        guideStep1 = false;
        guideStep2 = true;
        upMenu->setEnabled(false);
        computeGridOrigin();
        const eng::Vec2 p = cellCentre(3, 0) + eng::Vec2(gridOriginX, gridOriginY);
        AnimationManager::shareAnimation()->showGuide(this, p.x, p.y, 3);
        std::copy(std::begin(kGuideUpRow), std::end(kGuideUpRow), types);
    }
    // The new row waits one row below the board, under the masks.
    PlayCard* newRow[kColumns];
    // The new tiles already carry row 0, but stay out of the matrix until the old rows have moved
    // up; putting them in earlier would overwrite the bottom row.
    for (int c = 0; c < kColumns; ++c) {
        newRow[c] = newPlayCard(types[c], c, 0);
        // Height 0 is where cellCentre would put a row -1, exactly one cell below row 0, so the
        // new row rises the same distance as the others.
        buildPlayCardView(newRow[c], eng::Vec2(kCellSize * c + kCellSize / 2, 0));
        newRow[c]->setNumber(1);
    }
    // Sends the sprites one row up while the matrix still has the old rows. The top row's sprites
    // head for a row above the masks.
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = 0; c < kColumns; ++c)
            if (PlayCard* card = cardAt(c, r))
                card->getTSprite()->runAction(eng::MoveTo::create(kPushUpTime, cellCentre(c, r + 1)));
    for (int c = 0; c < kColumns; ++c)
        newRow[c]->getTSprite()->runAction(eng::MoveTo::create(kPushUpTime, cellCentre(c, 0)));

    AnimationManager* effects = AnimationManager::shareAnimation();
    for (int c = 0; c < kColumns; ++c)
        if (PlayCard* card = cardAt(c, kRows - 1); card && card->getTcardType() == CARD_CROSSBOMB) topBombFlag = true;
    if (topBombFlag) {
        // The first bomb of the top row; the chain reaches the others.
        for (int c = 0; c < kColumns; ++c) {
            PlayCard* card = cardAt(c, kRows - 1);
            if (card && card->getTcardType() == CARD_CROSSBOMB && !card->getTbombSelected()) {
                // One bomb is enough: it reaches its whole row, so the other bombs of the top row
                // go off with it, each taking its own column too.
                markBombRemove(card);
                break;
            }
        }
        RemoveMarkedByBombeCard();
    } else {
        for (int c = 0; c < kColumns; ++c) {
            PlayCard* card = cardAt(c, kRows - 1);
            if (!card) continue;
            const eng::Vec2 at = card->getTSprite()->getPosition();
            effects->addApertureEffect(tileLayer, at.x, at.y, 0.5f);
            addParticle(tileLayer, "animation/smoke2.plist", at);
            // The top row has to be gone before the shift below, which overwrites its cells; a
            // tile still there would be lost without being deleted.
            removePlayCard(card);
        }
    }
    // Everything rises one row; the new row takes row 0.
    for (int r = kRows - 2; r >= 0; --r)
        for (int c = kColumns - 1; c >= 0; --c) {
            // Starting from the second row from the top, each tile moves into a cell already
            // copied or cleared. Going from the bottom up would copy row 0 into all the others.
            // Holes left by bombs move up as well and are closed later by fillHoles.
            PlayCard* card = cardAt(c, r);
            if (card) card->setTrow(r + 1);
            playCardMatrix[cellIndex(c, r + 1)] = card;
        }
    // The old bottom tiles are in row 1 by now, so overwriting row 0 loses none of them.
    for (int c = 0; c < kColumns; ++c) playCardMatrix[cellIndex(c, 0)] = newRow[c];

    runAction(eng::Sequence::create(eng::DelayTime::create(kPushUpFollowUp),
                                    eng::CallFunc::create([this] { upFollowUp(); })));
    resumeBloodCheck();
    turnCheck();
    // After a bomb the board has holes, and createNewPlayCardLower copies it once they are
    // refilled. During a turn clear, turnClearMatrixOneByOne does the copy and the hint itself.
    if (!topBombFlag && !turnClear) {
        WriteCardMatrix();
        startPrompt();
    }
}

void MainScene::upFollowUp() {
    if (topBombFlag) {
        // The touch blocker stays for the falls and is lifted by removeNoTouch. Without a bomb the
        // board is already complete, so the blocker can go at once.
        FillHolesAndAnimate();
    } else if (noTouchLayer) {
        noTouchLayer->removeFromParentAndCleanup(true);
        noTouchLayer = nullptr;
    }
}

// Only marks tiles; removing them is left to RemoveMarkedByBombeCard. A bomb at column 3 of the
// top row marks 7 + 8 - 1 = 14 cells if they are filled, itself included, and more if it meets
// another bomb.
void MainScene::markBombRemove(PlayCard* bomb) {
    if (bomb->getTbombSelected()) return;
    Audio::getInstance()->playBomb();
    // Marked before its lines are scanned. Two bombs in one line reach each other, and without the
    // mark the calls would never end.
    bomb->setTbombSelected(true);
    const int column = bomb->getTcolumn(), row = bomb->getTrow();
    eng::log("##bomb goes off: column = %d row = %d##", column, row);
    auto reach = [this, bomb](PlayCard* card) {
        // Holes, the bomb itself and tiles already marked are passed over, so a tile in the lines
        // of two bombs is marked and logged once.
        if (!card || card == bomb || card->getTbombSelected()) return;
        if (card->getTcardType() == CARD_CROSSBOMB) {
            // A bomb that is reached goes off in turn, with its own column and row, before this
            // scan goes on. Each bomb goes off once at most, so the chain is no deeper than the
            // number of bombs.
            markBombRemove(card);
        } else {
            card->setTbombSelected(true);
            eng::log("##bomb takes column = %d row = %d##", card->getTcolumn(), card->getTrow());
        }
    };
    for (int r = 0; r < kRows; ++r) reach(cardAt(column, r));
    for (int c = 0; c < kColumns; ++c) reach(cardAt(c, row));
}
