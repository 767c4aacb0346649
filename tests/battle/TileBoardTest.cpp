// Tiles and the board: number labels, box pictures, touch points to cells,
// the tutorial, random and saved boards, and the copy into the game record.
#include <climits>
#include <ctime>
#include <string>

#include "BattleTestSupport.h"
#include "draw/Label.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

using namespace eng;
using battletest::BattleTest;

namespace {

// Checks the board from two sides: what a tile shows (label text, size and colour, box picture)
// and where the tiles come from (tutorial, random deal or saved rows). A scene test first sets the
// level or guide flag, and any saved rows, in the shared record and only then calls openBattle,
// because the starting board depends on what the record holds at that moment. Where a test needs
// known types, layBoard replaces the tiles. The last test opens no scene and calls the static draw
// functions directly.
Label* labelOf(PlayCard* card) { return card->getTlabelTTFCardNumber(); }

// The saved board rows of a board of horses numbered 7, uid order.
RowTable horseRows() {
    // Each row holds uid, column, row, card type, number and box mode, all as text. The uid is one
    // more than the row's index, so index 9 is column 1, row 1 with uid 10. Tests that edit single
    // rows rely on this order.
    RowTable rows;
    for (int r = 0; r < MainScene::kRows; ++r)
        for (int c = 0; c < MainScene::kColumns; ++c)
            rows.push_back({std::to_string(8 * r + c + 1), std::to_string(c), std::to_string(r), "4", "7", "0"});
    return rows;
}

}  // namespace

TEST_F(BattleTest, NumberLabelFontSizeAndTextByNumber) {
    playLevel(2);
    MainScene* battle = openBattle();
    PlayCard* card = battle->cardAt(0, 0);
    EXPECT_EQ(labelOf(card)->getString(), "");
    EXPECT_EQ(labelOf(card)->getTag(), PlayCard::kNumberLabelTag);
    struct Case {
        int n;
        const char* text;
        float size;
    };
    // The size drops with the digit count: 110 for one digit, 90 for two, 66 for three, down to 25
    // for ten. Number 1 has a size but no text. INT_MAX has ten digits, so it shares the size of
    // 1000000000.
    for (Case c : {Case{1, "", 110}, Case{2, "2", 110}, Case{9, "9", 110}, Case{10, "10", 90}, Case{99, "99", 90},
                   Case{100, "100", 66}, Case{1000, "1000", 56}, Case{10000, "10000", 45},
                   Case{100000, "100000", 40}, Case{1000000, "1000000", 33}, Case{10000000, "10000000", 30},
                   Case{100000000, "100000000", 27}, Case{1000000000, "1000000000", 25},
                   Case{INT_MAX, "2147483647", 25}}) {
        // No step runs between the call and the checks, so setNumber itself has to refresh the
        // text and the size.
        card->setNumber(c.n);
        EXPECT_EQ(card->getNumber(), c.n);
        EXPECT_EQ(labelOf(card)->getString(), c.text) << c.n;
        EXPECT_EQ(labelOf(card)->getFontSize(), c.size) << c.n;
    }
    // Zero or below: the size stays, the text goes.
    card->setNumber(10);
    // The loop before ended at size 25, so finding 90 here also shows that the font grows back
    // when a longer number gives way to 10.
    for (int n : {0, -5}) {
        card->setNumber(n);
        EXPECT_EQ(labelOf(card)->getString(), "");
        EXPECT_EQ(labelOf(card)->getFontSize(), 90);
    }
    step(1, 0);
    EXPECT_EQ(labelOf(card)->getRotation(), 45.0f);
    EXPECT_EQ(labelOf(battle->cardAt(7, 6))->getRotation(), 45.0f) << "every label stands on the diagonal";
}

TEST_F(BattleTest, SwordNumbersAtOrAboveTheHealthLeftTurnYellowForGood) {
    playLevel(2);
    MainScene* battle = openBattle();
    // Each digit is a card type and each string a line of eight tiles. All lines are equal, so a
    // column has one type throughout: columns 0 and 5 hold swords (1), column 1 holds type 2.
    BattleTest::layBoard(battle, {"12345123", "12345123", "12345123", "12345123", "12345123", "12345123",
                                  "12345123"});
    // This score is the health that setNumber compares a sword's number with. It must be set
    // before the numbers, since the colour is decided during setNumber.
    GameRecord::shared()->setNowLevelScore(20);
    const Color3B white(255, 255, 255), yellow(255, 255, 0);
    PlayCard* sword = battle->cardAt(0, 0);
    PlayCard* crane = battle->cardAt(1, 0);
    PlayCard* lone = battle->cardAt(5, 0);
    sword->setNumber(19);
    EXPECT_EQ(labelOf(sword)->getColor(), white);
    // The bound is inclusive: 19 against a health of 20 stays white, 20 against 20 turns yellow.
    sword->setNumber(20);
    EXPECT_EQ(labelOf(sword)->getColor(), yellow);
    sword->setNumber(3);
    EXPECT_EQ(labelOf(sword)->getColor(), yellow) << "a yellow label stays yellow";
    // 500 is far above the health of 20, so only the card type can keep this label white.
    crane->setNumber(500);
    EXPECT_EQ(labelOf(crane)->getColor(), white);
    // With no health left even number 1 reaches the bound. A fresh sword is used because the first
    // one is already yellow and would not turn back.
    GameRecord::shared()->setNowLevelScore(0);
    lone->setNumber(1);
    EXPECT_EQ(labelOf(lone)->getColor(), white) << "a sword of number 1 shows no number";
}

TEST_F(BattleTest, BoxPictureFollowsTheDisplayMode) {
    playLevel(2);
    MainScene* battle = openBattle();
    BattleTest::layBoard(battle, {"77777777", "77777777", "77777777", "77777777", "77777777", "77777777",
                                  "77777777"});
    PlayCard* box = battle->cardAt(2, 2);
    // Kept as a pointer, so the default mode can be checked to leave the very same texture in
    // place.
    Texture2D* closed = box->getTSprite()->getTexture();
    box->setBoxDisplayMode(BOX_DISPLAY_DEFAULT);
    EXPECT_EQ(box->getTSprite()->getTexture(), closed);
    box->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_ONCE);
    EXPECT_EQ(box->getBoxDisplayMode(), BOX_DISPLAY_UPGRADED_ONCE);
    EXPECT_EQ(box->getTSprite()->getTexture()->getName(), "box1_piece.png");
    box->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_TWICE);
    EXPECT_EQ(box->getTSprite()->getTexture()->getName(), "box2_piece.png");
    // The card still has type 7 after both mode changes, and spriteName follows that type. Only
    // the sprite's texture has moved on to the upgraded picture.
    EXPECT_STREQ(box->spriteName(), "box0_piece.png") << "the type, not the mode, names the picture";
}

TEST_F(BattleTest, TouchPointsToCells) {
    playLevel(2);
    MainScene* battle = openBattle();
    struct Case {
        float x, y;
        int column, row;  // -1: no tile
    };
    // Cells are 130 by 130, starting at x 0 and y 65, so the board ends at x 1040 and y 975. The
    // lower edges belong to the board, the upper ones do not. Point (130, 195) gives column 130 /
    // 130 = 1 and row (195 - 65) / 130 = 1.
    for (Case c : {Case{1039.9f, 65, 7, 0}, Case{1040, 65, -1, -1}, Case{0, 64.9f, -1, -1}, Case{0, 974.9f, 0, 6},
                   Case{0, 975, -1, -1}, Case{-0.1f, 500, -1, -1}, Case{130, 195, 1, 1}}) {
        PlayCard* card = battle->getPlayCardByTouch(Vec2(c.x, c.y));
        if (c.column < 0) {
            EXPECT_EQ(card, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_NE(card, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(card, battle->cardAt(c.column, c.row));
        }
    }
    // The cell spans x 520 to 650 and y 455 to 585, well inside the board, so the null result
    // comes from the missing tile and not from the bounds.
    battle->removePlayCard(battle->cardAt(4, 3));
    EXPECT_EQ(battle->getPlayCardByTouch(MainScene::cellCentre(4, 3)), nullptr) << "a hole";
}

TEST_F(BattleTest, TutorialBoardHasThreeSwordsAndNoNumbers) {
    // Guide flag 0 selects the tutorial board. No level is picked with playLevel here, unlike in
    // the other scene tests.
    GameRecord::shared()->setNewGuideFlag(0);
    MainScene* battle = openBattle();
    int swords = 0;
    for (int r = 0; r < MainScene::kRows; ++r)
        for (int c = 0; c < MainScene::kColumns; ++c) {
            PlayCard* card = battle->cardAt(c, r);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->getTcolumn(), c);
            EXPECT_EQ(card->getTrow(), r);
            EXPECT_GE(card->getTcardType(), CARD_SWORD);
            EXPECT_LE(card->getTcardType(), CARD_HORSE);
            EXPECT_EQ(card->getNumber(), 1);
            EXPECT_EQ(card->getTSprite()->getPosition(), MainScene::cellCentre(c, r));
            if (card->getTcardType() == CARD_SWORD) {
                ++swords;
                // The swords form a corner: (3, 0) with its right neighbour (4, 0) and its upper
                // neighbour (3, 1).
                EXPECT_TRUE((c == 3 && r == 0) || (c == 4 && r == 0) || (c == 3 && r == 1)) << c << "," << r;
            }
        }
    EXPECT_EQ(swords, 3);
    EXPECT_EQ(battle->cardAt(0, 6)->getTcardType(), CARD_FISH);
    EXPECT_EQ(battle->cardAt(7, 0)->getTcardType(), CARD_HORSE);
    EXPECT_EQ(GameRecord::shared()->getReadCardsMatrixFlag(), 0) << "the tutorial board is not copied";
}

TEST_F(BattleTest, BoardsSeededInTheSameSecondAreEqual) {
    playLevel(2);
    MainScene* battle = openBattle();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Read before both deals. If the clock still shows this second after the second deal, both
        // deals were seeded within it and must match.
        std::time_t before = std::time(nullptr);
        // Seven lines of dots clear the old tiles, so that createCardMatrix deals onto an empty
        // board both times.
        BattleTest::layBoard(battle, std::vector<std::string>(7, "........"));
        battle->createCardMatrix();
        std::vector<int> first = boardTypes(battle);
        BattleTest::layBoard(battle, std::vector<std::string>(7, "........"));
        battle->createCardMatrix();
        if (std::time(nullptr) != before) continue;  // a second passed: try again
        EXPECT_EQ(boardTypes(battle), first);
        for (PlayCard* card : battle->playCardMatrix) EXPECT_EQ(card->getNumber(), 1);
        // One pair of deals within a second is enough. The failure below is reached only when all
        // three attempts crossed into a new second.
        return;
    }
    ADD_FAILURE() << "no two deals within one second";
}

TEST_F(BattleTest, NewBoardIsFlaggedAndCopiedBeforeTheFirstMove) {
    playLevel(2);
    MainScene* battle = openBattle();
    EXPECT_EQ(GameRecord::shared()->getReadCardsMatrixFlag(), 1);
    EXPECT_EQ(played("e_appear.wav"), 1u);
    // Each copied row is looked up by its own column and row texts, so the check does not depend
    // on the order of the rows.
    for (const auto& row : GameRecord::shared()->cardsMatrix) {
        PlayCard* card = battle->cardAt(std::stoi(row[1]), std::stoi(row[2]));
        EXPECT_EQ(row[3], std::to_string(card->getTcardType()));
        EXPECT_EQ(row[4], "1");
        EXPECT_EQ(row[5], "0");
    }
}

TEST_F(BattleTest, ResumedBoardTakesNumbersAndBoxTiersFromTheSavedRows) {
    playLevel(2);
    GameRecord* record = GameRecord::shared();
    // The rows and the flag must be in the record before openBattle, which reads them while it
    // builds the board. The edited rows 0 to 5 all lie in board row 0, so the index equals the
    // column.
    record->cardsMatrix = horseRows();
    record->cardsMatrix[0][4] = "0";                                  // (0,0): number 0
    record->cardsMatrix[1][4] = "1";                                  // (1,0): number 1
    record->cardsMatrix[2][3] = "8", record->cardsMatrix[2][4] = "20";  // (2,0): box tier 2
    record->cardsMatrix[3][3] = "9", record->cardsMatrix[3][5] = "0";   // (3,0): box tier 3, saved mode ignored
    record->cardsMatrix[4][4] = "99999999999";                        // (4,0): an edited number beyond int
    record->cardsMatrix[5][4] = "-7";                                 // (5,0): below 2
    record->setReadCardsMatrixFlag(1);
    MainScene* battle = openBattle();
    EXPECT_EQ(played("e_appear.wav"), 0u) << "no boss-appear sound on a resumed board";
    EXPECT_EQ(battle->cardAt(0, 0)->getNumber(), 1);
    EXPECT_EQ(battle->cardAt(1, 0)->getNumber(), 1);
    EXPECT_EQ(battle->cardAt(4, 0)->getNumber(), 2147483647) << "held at the largest int, not wrapped";
    EXPECT_EQ(battle->cardAt(5, 0)->getNumber(), 1);
    PlayCard* box = battle->cardAt(2, 0);
    EXPECT_EQ(box->getTcardType(), CARD_BOX1);
    EXPECT_EQ(box->getNumber(), 20);
    EXPECT_EQ(labelOf(box)->getString(), "20");
    EXPECT_EQ(box->getBoxDisplayMode(), BOX_DISPLAY_UPGRADED_ONCE);
    EXPECT_EQ(box->getTSprite()->getTexture()->getName(), "box1_piece.png");
    EXPECT_EQ(battle->cardAt(3, 0)->getBoxDisplayMode(), BOX_DISPLAY_UPGRADED_TWICE);
    // Index 45, a row left unedited, keeps its saved 7: correcting some numbers does not reset the
    // rest.
    EXPECT_EQ(battle->cardAt(5, 5)->getNumber(), 7);

    // The copy into the record writes the mode that follows from the type.
    battle->WriteCardMatrix();
    // Type 9 gives mode 2 and type 8 gives mode 1, whatever the rows said before (0 in both). The
    // number 0 of cell (0, 0) goes back as the 1 the tile took on.
    EXPECT_EQ(record->cardsMatrix[3][3], "9");
    EXPECT_EQ(record->cardsMatrix[3][5], "2");
    EXPECT_EQ(record->cardsMatrix[2][5], "1");
    EXPECT_EQ(record->cardsMatrix[0][4], "1");
}

TEST_F(BattleTest, DamagedSavedBoardIsReplacedByANewBoard) {
    struct Case {
        const char* what;
        void (*damage)(RowTable&);
    };
    // Each case breaks one rule of a resumable board: 56 rows of six texts, columns 0 to 7, rows 0
    // to 6, types 1 to 9, and no cell twice. In the first case row 1 claims column 0, so (0, 0)
    // appears twice and (1, 0) not at all. One bad row is enough to reject the whole board.
    const Case cases[] = {
        {"a cell named twice", [](RowTable& t) { t[1][1] = "0"; }},
        {"column 8", [](RowTable& t) { t[7][1] = "8"; }},
        {"row 7", [](RowTable& t) { t[7][2] = "7"; }},
        {"card type 0", [](RowTable& t) { t[9][3] = "0"; }},
        {"card type 10", [](RowTable& t) { t[9][3] = "10"; }},
        {"a column that is not a number", [](RowTable& t) { t[4][1] = "4x"; }},
        {"55 rows", [](RowTable& t) { t.pop_back(); }},
        {"a row of five texts", [](RowTable& t) { t[3].pop_back(); }},
        {"no rows", [](RowTable& t) { t.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playLevel(2);
        GameRecord* record = GameRecord::shared();
        record->cardsMatrix = horseRows();
        c.damage(record->cardsMatrix);
        record->setReadCardsMatrixFlag(1);
        // Sounds of the earlier cases would otherwise be counted, and the check for exactly one
        // appear sound would fail from the second case on.
        audio->calls.clear();
        LogCapture log;
        MainScene* battle = openBattle();
        EXPECT_TRUE(log.contains("saved board not resumed"));
        EXPECT_EQ(played("e_appear.wav"), 1u);
        EXPECT_EQ(record->getReadCardsMatrixFlag(), 1);
        for (PlayCard* card : battle->playCardMatrix) {
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->getNumber(), 1) << "a new board, not the saved horses of 7";
        }
        // The next case opens a battle of its own, so this one is taken out of the tree first.
        battle->removeFromParent();
        step(1, 0);
    }
}

TEST_F(BattleTest, BoardCopySkipsRowsWithoutATile) {
    playLevel(2);
    MainScene* battle = openBattle();
    GameRecord* record = GameRecord::shared();
    // The record already has its rows here, since opening a new board copies it. Row 5 now points
    // at column 9, while row 6 still names a real cell that loses its tile next.
    record->cardsMatrix[5][1] = "9";  // names no cell
    battle->removePlayCard(battle->cardAt(6, 0));
    const auto hole = record->cardsMatrix[6];
    LogCapture log;
    // Row 7 comes after both rows that get skipped. Its 12 in the record shows that the copy goes
    // on past them.
    battle->cardAt(7, 0)->setNumber(12);
    battle->WriteCardMatrix();
    EXPECT_EQ(record->cardsMatrix[6], hole) << "the row of a hole keeps its texts";
    EXPECT_EQ(record->cardsMatrix[7][4], "12");
    EXPECT_TRUE(log.contains("board copy: a saved row names no tile (9, 0)"));
    EXPECT_TRUE(log.contains("board copy: a saved row names no tile (6, 0)"));
}

TEST(BattleRules, TileDrawsAndRandomNumbers) {
    struct Draw {
        int v, board, tutorialRefill;
    };
    // The cases sit on both sides of each boundary. A board draw gives types 1 to 4 up to 24, 48,
    // 72 and 96, then 5 up to 98, 6 for 99 and 7 for 100. A tutorial refill gives 2 up to 32, 3 up
    // to 64 and 4 above, so these draws yield no sword.
    for (Draw d : {Draw{1, 1, 2}, Draw{24, 1, 2}, Draw{25, 2, 2}, Draw{32, 2, 2}, Draw{33, 2, 3}, Draw{48, 2, 3},
                   Draw{49, 3, 3}, Draw{64, 3, 3}, Draw{65, 3, 4}, Draw{72, 3, 4}, Draw{73, 4, 4}, Draw{96, 4, 4},
                   Draw{97, 5, 4}, Draw{98, 5, 4}, Draw{99, 6, 4}, Draw{100, 7, 4}}) {
        EXPECT_EQ(MainScene::drawCardType(d.v), d.board) << d.v;
        EXPECT_EQ(MainScene::drawRefillCardType(d.v, false), d.board) << d.v;
        EXPECT_EQ(MainScene::drawRefillCardType(d.v, true), d.tutorialRefill) << d.v;
    }
    srand48(7);
    bool seen[3] = {};
    for (int i = 0; i < 300; ++i) {
        // The upper bound is exclusive: (1, 4) gives 1, 2 or 3. Equal bounds give that bound
        // itself, as (5, 5) shows.
        int n = MainScene::getRandomNumber(1, 4);
        ASSERT_TRUE(n >= 1 && n <= 3) << n;
        seen[n - 1] = true;
        EXPECT_EQ(MainScene::getRandomNumber(5, 5), 5);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}
