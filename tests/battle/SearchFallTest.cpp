// The group search, the hint, and the falls and refills after tiles left
// the board, on a manual clock.
#include <string>
#include <vector>

#include "AnimationManager.h"
#include "BattleTestSupport.h"
#include "NoTouchLayer.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::BattleTest;

namespace {

// Each pair is read from the tile itself, not from its place in the matrix, and the list order is
// kept. Comparing the result therefore checks both the order of a search and that tiles know their
// new cells after a fall. The list must not hold null pointers.
std::vector<std::pair<int, int>> cellsOf(const std::deque<PlayCard*>& list) {
    std::vector<std::pair<int, int>> cells;
    for (PlayCard* card : list) cells.emplace_back(card->getTcolumn(), card->getTrow());
    return cells;
}

using Cells = std::vector<std::pair<int, int>>;

// A running action of whatever kind counts, so one left over from an earlier case would look like
// a hint.
bool pulsed(Node* node) { return node->getNumberOfRunningActions() > 0; }

}  // namespace

// Each test starts with a battle of level 2 already open and then lays its own board or uses the
// level's. The fall tests build on the same fixture.
class SearchTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        playLevel(2);
        battle = openBattle();
        // A frame of zero length passes no game time, so the five-second period of the hint is
        // measured from here.
        step(1, 0);
    }
    MainScene* battle = nullptr;
};

// The order of the blank list shows that the search goes breadth first. The start looks at its
// four neighbours and finds the blank at (3,4); only then is (3,2) searched, which adds (3,1).
// Going deep first would list (3,1) before (3,4).
TEST_F(SearchTest, GroupListsTheStartFirstThenBelowAboveLeftRight) {
    layBoard(battle, {"22222222",
                      "22222222",
                      "22252222",
                      "22414222",
                      "22212522",
                      "22252222",
                      "22222222"});
    // A plus of swords around (3,3) with blanks at (3,4) above the top arm,
    // (3,1) below the bottom one and (5,2) beside nothing.
    battle->cardAt(3, 3)->setTcardType(CARD_SWORD);
    battle->cardAt(3, 2)->setTcardType(CARD_SWORD);
    // The board string has horses at (2,3) and (4,3), so these calls make them swords and widen
    // the group from two tiles to four.
    battle->cardAt(2, 3)->setTcardType(CARD_SWORD);
    battle->cardAt(4, 3)->setTcardType(CARD_SWORD);
    battle->genSelectedList(battle->cardAt(3, 3));
    EXPECT_EQ(cellsOf(battle->selectedList), (Cells{{3, 3}, {3, 2}, {2, 3}, {4, 3}}));
    EXPECT_EQ(cellsOf(battle->blankList), (Cells{{3, 4}, {3, 1}}));
    for (PlayCard* card : battle->selectedList) EXPECT_TRUE(card->getTselected());
    for (PlayCard* card : battle->blankList) EXPECT_TRUE(card->getTselected());
    // The blank at (5,2) touches (4,2), a crane, and no sword of the group, so it must stay
    // unflagged.
    EXPECT_FALSE(battle->cardAt(5, 2)->getTselected());

    // A lone tile: itself, with its blank neighbours once each.
    layBoard(battle, {"22222222", "22222222", "22222222", "22252222", "22515222", "22252222", "22222222"});
    battle->genSelectedList(battle->cardAt(3, 2));
    EXPECT_EQ(cellsOf(battle->selectedList), (Cells{{3, 2}}));
    EXPECT_EQ(cellsOf(battle->blankList), (Cells{{3, 1}, {3, 3}, {2, 2}, {4, 2}}));

    // An L touched at one end: the start first, the far end last; a tile
    // flagged before the search stays out and is not searched through.
    layBoard(battle, {"22222222", "22222222", "21222222", "21222222", "21111222", "22222212", "22222222"});
    // The sword at (6,1) has only cranes around it. It stays out of the list, which shows that
    // touching counts and not just the type.
    battle->genSelectedList(battle->cardAt(1, 4));
    EXPECT_EQ(cellsOf(battle->selectedList), (Cells{{1, 4}, {1, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}));
    // The first search left its group flagged, and a flagged tile is kept out of a group, so the
    // flags are cleared before the single one at (2,2) is set. That tile then cuts the L: (3,2)
    // and (4,2) can be reached only through it, and three tiles remain.
    for (PlayCard* card : battle->playCardMatrix) card->setTselected(false);
    battle->cardAt(2, 2)->setTselected(true);
    battle->genSelectedList(battle->cardAt(1, 4));
    EXPECT_EQ(cellsOf(battle->selectedList), (Cells{{1, 4}, {1, 3}, {1, 2}}));
}

TEST_F(SearchTest, WholeBoardGroupHoldsEveryTileOnce) {
    layBoard(battle, std::vector<std::string>(7, "33333333"));
    // The search starts in the top right corner, so it has to spread over the full width and
    // height. The size of 56, which is 8 columns by 7 rows, together with no cell seen twice,
    // proves that each cell is listed once.
    battle->genSelectedList(battle->cardAt(7, 6));
    ASSERT_EQ(battle->selectedList.size(), 56u);
    EXPECT_EQ(cellsOf(battle->selectedList).front(), std::make_pair(7, 6));
    std::vector<bool> seen(56, false);
    for (PlayCard* card : battle->selectedList) {
        int index = MainScene::cellIndex(card->getTcolumn(), card->getTrow());
        EXPECT_FALSE(seen[index]);
        seen[index] = true;
    }
}

// The cases fix two rules. A group needs three tiles, so the pair of swords in row 0 is passed
// over for the three horses in row 3. The lower group wins whatever its size, so three boxes in
// row 0 come before four swords in row 3. Without a playable group the up button pulses instead.
TEST_F(SearchTest, HintPulsesTheFirstPlayableGroupInScanOrder) {
    AnimationManager* effects = AnimationManager::shareAnimation();
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Cells pulsedCells;  // empty: the up button
    };
    // On a checkerboard of cranes and fish, which has no group.
    const Case cases[] = {
        {"a pair in row 0, a three higher up",
         {"23232323", "32323232", "23232323", "32324442", "23232323", "32323232", "11232323"},
         {{4, 3}, {5, 3}, {6, 3}}},
        {"boxes in row 0 before swords in row 3",
         {"23232323", "32323232", "23232323", "11113232", "23232323", "32323232", "77732323"},
         {{0, 0}, {1, 0}, {2, 0}}},
        {"only blanks and bombs in groups",
         {"23232323", "32323232", "23232323", "55523232", "23232323", "32323232", "66632323"},
         {}},
        {"a checkerboard", {"23232323", "32323232", "23232323", "32323232", "23232323", "32323232", "23232323"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layBoard(battle, c.rows);
        // The button outlives the change of board, so a pulse from an earlier case would be taken
        // for a new one.
        battle->upButton->stopAllActions();
        // The tile at (5,5) is a crane among fish in each of these boards, so this search yields a
        // group of one and no blanks. It gives the hint an existing selection that it could
        // disturb.
        battle->genSelectedList(battle->cardAt(5, 5));
        // Both lists are copied, so that the comparison after the hint is with the state before
        // it.
        auto selected = battle->selectedList;
        auto blanks = battle->blankList;
        battle->OpenPrompt(0);
        int pulsedTiles = 0;
        for (PlayCard* card : battle->playCardMatrix) pulsedTiles += pulsed(card->getTSprite());
        if (c.pulsedCells.empty()) {
            EXPECT_EQ(pulsedTiles, 0);
            EXPECT_TRUE(pulsed(battle->upButton));
            // With no group the effect falls back to type 0 and to the left origin of the grid.
            EXPECT_EQ(effects->getTileType(), 0);
            EXPECT_EQ(effects->getTargetX(), battle->gridOriginX);
        } else {
            EXPECT_EQ(cellsOf(battle->tipSelectedList), c.pulsedCells);
            EXPECT_EQ(pulsedTiles, int(c.pulsedCells.size()));
            EXPECT_FALSE(pulsed(battle->upButton));
            // The effect takes its type and position from the last tile of the group, in the first
            // case the horse at (6,3). The grid origin is added because a tile sprite's position
            // is relative to the grid.
            PlayCard* last = battle->tipSelectedList.back();
            EXPECT_EQ(effects->getTileType(), last->getTcardType());
            EXPECT_EQ(effects->getTargetX(), last->getTSprite()->getPositionX() + battle->gridOriginX);
        }
        EXPECT_EQ(battle->selectedList, selected) << "the hint leaves the group search alone";
        EXPECT_EQ(battle->blankList, blanks);
        // The hint runs its own searches, which also work with the selected flag. Only the flags
        // of the search made before it may be left, here a single one.
        int flagged = 0;
        for (PlayCard* card : battle->playCardMatrix) flagged += card->getTselected();
        EXPECT_EQ(flagged, int(selected.size() + blanks.size()));
    }
}

TEST_F(SearchTest, HintRunsEveryFiveSecondsAndReArmingChangesNothing) {
    LogCapture log;
    // The count covers the whole capture and is never reset, so the expected values below are
    // running totals.
    auto runs = [&log] {
        int n = 0;
        for (const auto& line : log.lines()) n += line == "##### Open Prompt #####";
        return n;
    };
    step(1, 4.9f);
    EXPECT_EQ(runs(), 0);
    // Arming again at 4.9 s must not restart the period. If it did, the next hint would come at
    // 9.9 s and the check at 5.1 s would find none.
    battle->startPrompt();
    step(1, 0.2f);
    EXPECT_EQ(runs(), 1) << "the running period goes on";
    // The clock now stands at 10.1 s, just past the second period's end at 10 s.
    step(1, 5.0f);
    EXPECT_EQ(runs(), 2);
    battle->stopPrompt();
    step(1, 10.0f);
    EXPECT_EQ(runs(), 2);
}

class FallTest : public SearchTest {
protected:
    // The sprite's y at a time after the animation started (which is the
    // first action step after the call).
    static float yAt(Sprite* sprite) { return sprite->getPositionY(); }
};

TEST_F(FallTest, ColumnsCompactAndFallWithTheirDelays) {
    layBoard(battle, std::vector<std::string>(7, "22222222"));
    // Column 2 loses rows 0 and 1; column 5 a tile in the middle.
    PlayCard* r2 = battle->cardAt(2, 2);
    // The pointers are taken before the removal, because afterwards the same tiles are found in
    // other cells.
    PlayCard* r6 = battle->cardAt(2, 6);
    PlayCard* r5above = battle->cardAt(5, 4);
    battle->removePlayCard(battle->cardAt(2, 0));
    battle->removePlayCard(battle->cardAt(2, 1));
    battle->removePlayCard(battle->cardAt(5, 3));
    // The matrix and the tiles' own cells change at once, while the sprites stay where they were
    // until the animation. Only columns in which something moved get an entry, with the lowest
    // tile first.
    auto moved = battle->fillHoles();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(cellsOf(moved[0]), (Cells{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}));
    EXPECT_EQ(cellsOf(moved[1]), (Cells{{5, 3}, {5, 4}, {5, 5}}));
    EXPECT_EQ(battle->cardAt(2, 0), r2);
    EXPECT_EQ(battle->cardAt(2, 4), r6);
    EXPECT_EQ(battle->cardAt(2, 5), nullptr);
    EXPECT_EQ(battle->cardAt(2, 6), nullptr);
    EXPECT_EQ(battle->cardAt(5, 3), r5above);
    EXPECT_EQ(battle->cardAt(5, 6), nullptr);
    EXPECT_EQ(battle->cardAt(5, 2)->getTrow(), 2) << "tiles below a hole stay";

    // Earlier sounds are dropped so that the count of fall sounds covers this animation alone.
    audio->calls.clear();
    battle->animateFallingPlayCards(moved, &MainScene::createNewPlayCardLower);
    const float y2 = MainScene::cellCentre(2, 2).y, y6 = MainScene::cellCentre(2, 6).y;
    // The animation's time starts with its first action step, so this empty frame fixes time zero
    // for the sums below.
    step(1, 0);
    step(1, 0.05f);
    EXPECT_FLOAT_EQ(yAt(r2->getTSprite()), y2) << "the lowest starts after 0.05 s";
    // At 0.15 s the tile has been moving for 0.1 s, which is one row of 130 units. It has two rows
    // to fall and so lands at 0.25 s.
    step(1, 0.1f);
    EXPECT_NEAR(yAt(r2->getTSprite()), y2 - 130, 0.5f) << "0.1 s per row";
    step(1, 0.1f);
    EXPECT_NEAR(yAt(r2->getTSprite()), MainScene::cellCentre(2, 0).y, 0.5f);
    step(1, 0.35f);  // 0.6 s
    EXPECT_FLOAT_EQ(yAt(r6->getTSprite()), y6) << "the highest starts after 0.65 s";
    EXPECT_EQ(battle->cardAt(2, 6), nullptr) << "no refill before the last fall ends";
    step(1, 0.25f);  // 0.85 s: the highest ends at 0.65 + 0.2
    EXPECT_NEAR(yAt(r6->getTSprite()), MainScene::cellCentre(2, 4).y, 0.5f);
    // Five tiles moved in column 2 and three in column 5, which makes eight sounds.
    EXPECT_EQ(played("Scrape.wav"), 8u) << "one fall sound per moved tile, as its move starts";
    // What follows a finished move may run only on the next frame, so one more frame without time
    // is given before the refill is looked for.
    step(1, 0);
    ASSERT_NE(battle->cardAt(2, 6), nullptr) << "the refill came when the longest fall ended";
    ASSERT_NE(battle->cardAt(2, 5), nullptr);
    ASSERT_NE(battle->cardAt(5, 6), nullptr);
}

TEST_F(FallTest, NewTilesEnterFromAboveWithTheirDelays) {
    layBoard(battle, std::vector<std::string>(7, "22222222"));
    battle->removePlayCard(battle->cardAt(4, 6));
    battle->removePlayCard(battle->cardAt(4, 5));
    battle->removePlayCard(battle->cardAt(1, 6));
    // New tiles are listed from the top down, the reverse of the falling lists.
    auto added = battle->toUpPlayCard();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(cellsOf(added[0]), (Cells{{1, 6}}));
    EXPECT_EQ(cellsOf(added[1]), (Cells{{4, 6}, {4, 5}}));
    // The animation is called directly here, so the test puts up the overlay and sets the flag
    // itself. That makes their removal by the final callback visible.
    battle->noTouchLayer = NoTouchLayer::create();
    battle->addChild(battle->noTouchLayer);
    battle->topBombFlag = true;
    battle->animateNewPlayCards(added, &MainScene::removeNoTouch);
    Sprite* top = battle->cardAt(4, 6)->getTSprite();
    Sprite* lower = battle->cardAt(4, 5)->getTSprite();
    Sprite* single = battle->cardAt(1, 6)->getTSprite();
    // Row 7 lies just outside the board's rows 0 to 6, and its centre is the common starting
    // height.
    const float above = MainScene::cellCentre(4, 7).y;
    EXPECT_EQ(top->getPositionY(), above) << "new tiles start one row above the board";
    EXPECT_EQ(battle->cardAt(4, 5)->getNumber(), 1);
    step(1, 0);
    // The delay follows the tile's place in its own column's refill, not its row. The single tile
    // for row 6 in column 1 starts after 0.1 s, while the row-6 tile in column 4 waits until 0.3
    // s, when the tile below it has landed.
    step(1, 0.1f);
    EXPECT_FLOAT_EQ(lower->getPositionY(), above) << "the row-5 tile starts after 0.1 s";
    EXPECT_FLOAT_EQ(single->getPositionY(), above);
    step(1, 0.1f);
    EXPECT_NEAR(lower->getPositionY(), above - 130, 0.5f);
    EXPECT_NEAR(single->getPositionY(), MainScene::cellCentre(1, 6).y, 0.5f) << "0.1 s for one row";
    step(1, 0.1f);  // 0.3 s
    EXPECT_NEAR(lower->getPositionY(), MainScene::cellCentre(4, 5).y, 0.5f);
    EXPECT_FLOAT_EQ(top->getPositionY(), above) << "the row-6 tile starts after 0.3 s";
    // Two of the three tiles have landed by now, but the overlay must stay until the last one has.
    EXPECT_NE(battle->noTouchLayer, nullptr);
    step(1, 0.1f);  // 0.4 s
    EXPECT_NEAR(top->getPositionY(), MainScene::cellCentre(4, 6).y, 0.5f);
    step(1, 0);
    EXPECT_EQ(battle->noTouchLayer, nullptr) << "the overlay goes when the last tile has landed";
    EXPECT_FALSE(battle->topBombFlag);
    EXPECT_EQ(played("Drip.wav"), 3u);
}

TEST_F(FallTest, RefillCopiesTheBoardAndRestartsTheHintExceptDuringTheTurnClear) {
    GameRecord* record = GameRecord::shared();
    for (bool turnClear : {true, false}) {
        SCOPED_TRACE(turnClear);
        // The hint is stopped first, so that finding it scheduled afterwards can only be the
        // refill's doing.
        battle->stopPrompt();
        battle->turnClear = turnClear;
        battle->removePlayCard(battle->cardAt(0, 6));
        // The number is changed on the tile alone and not in the record. The 33 can reach the
        // record only if the refill copies the board.
        battle->cardAt(0, 5)->setNumber(33);
        const RowTable before = record->cardsMatrix;
        battle->createNewPlayCardLower();
        ASSERT_NE(battle->cardAt(0, 6), nullptr);
        EXPECT_EQ(battle->isScheduled(&MainScene::OpenPrompt), !turnClear);
        if (turnClear) {
            EXPECT_EQ(record->cardsMatrix, before);
        } else {
            // The index is row times 8 plus column, so (0,5) gives 40 and (0,6) gives 48. Field 3
            // holds the type and field 4 the number, both as text.
            EXPECT_EQ(record->cardsMatrix[40][4], "33") << "(0,5) is uid 41";
            EXPECT_EQ(record->cardsMatrix[48][3], std::to_string(battle->cardAt(0, 6)->getTcardType()));
        }
        EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
    }
}

TEST_F(FallTest, TutorialRefillsBringOnlyCranesFishAndHorses) {
    GameRecord::shared()->setNewGuideFlag(0);
    // A fixed seed makes the draws the same on each run.
    srand48(11);
    for (int round = 0; round < 20; ++round) {
        // The dots leave the cells empty, so a round draws 56 tiles and the twenty rounds 1,120.
        layBoard(battle, std::vector<std::string>(7, "........"));
        for (const auto& column : battle->toUpPlayCard())
            for (PlayCard* card : column) {
                // The range check relies on crane, fish and horse having consecutive type values.
                EXPECT_GE(card->getTcardType(), CARD_CRANE);
                EXPECT_LE(card->getTcardType(), CARD_HORSE);
            }
        // The loop variable is a reference, so the null is written into the matrix itself. A copy
        // would leave pointers to deleted tiles there for the next round.
        for (PlayCard*& card : battle->playCardMatrix) {
            delete card;  // no views were built
            card = nullptr;
        }
    }
}
