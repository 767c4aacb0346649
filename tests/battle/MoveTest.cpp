// Moves on the board: touch input and the long press, the move resolver
// with its swords, orbs and stacking, refused moves, the tutorial steps,
// the stacking tip, box moves and the push-up row with its bomb chain.
#include <string>
#include <vector>

#include "AnimationManager.h"
#include "BattleTestSupport.h"
#include "ChineseRead.h"
#include "GbkText.h"
#include "HelpScene.h"
#include "LogoAwardAttack.h"
#include "Manager.h"
#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "draw/Label.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::childrenOf;
using battletest::PlayTest;
using battletest::Sql;

namespace {

// The buttons of the knife offer on gameLayer: the action (destroy or open)
// and cancel; null without an offer.
struct Offer {
    // A null flag means no offer is open; both buttons are then null too, so callers test this
    // pointer before they use the others.
    Sprite* flag = nullptr;
    MenuItem* action = nullptr;
    MenuItem* cancel = nullptr;
};
// Finds the flag by its tag and takes the rest by position: the menu is the flag's first child,
// the action the menu's first item, cancel its second. The static casts rely on that order, so a
// change in how the battle adds these nodes must be followed here.
Offer offerOf(MainScene* battle) {
    Offer o;
    o.flag = static_cast<Sprite*>(battle->gameLayer->getChildByTag(MainScene::kKnifeOfferTag));
    if (!o.flag) return o;
    Node* menu = o.flag->getChildren().at(0);
    o.action = static_cast<MenuItem*>(menu->getChildren().at(0));
    o.cancel = static_cast<MenuItem*>(menu->getChildren().at(1));
    return o;
}
// Returns the text of the first label among the button's children. The placeholder lets a
// comparison fail with a readable message when there is no label, where a null label would crash
// the test.
std::string wordOn(MenuItem* button) {
    for (Node* child : button->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) return label->getString();
    return "<no word>";
}


// Reads the database file itself, so it sees what was stored, and sorts by uid so that the result
// can be compared with a plain list.
std::vector<int> completedAchievements(const std::string& db) {
    std::vector<int> uids;
    for (auto& row : Sql(db).rows("select achieve_uid from achievement where achieve_completion = 1 order by achieve_uid"))
        uids.push_back(std::stoi(row[0]));
    return uids;
}

// A cell is null once a move has taken its tile and the refill has not come yet, hence the test of
// the pointer before the selection is read.
bool anySelected(MainScene* battle) {
    for (PlayCard* card : battle->playCardMatrix)
        if (card && card->getTselected()) return true;
    return false;
}

}  // namespace

// The tests drive the battle mostly through dispatched touches and move its clock with advance(),
// so an effect can be checked at the instant of the touch or after a chosen time. Level 2, which
// many cases reopen, starts with 21 turns; a move that counts leaves 20.
class MoveTest : public PlayTest {
protected:
    // Lays the board and lets a move that is still under way finish first.
    void lay(const std::vector<std::string>& rows) {
        // Without this wait, tiles still falling or refilling from the move before would change
        // the board just laid.
        advance(3.0f);
        layBoard(battle, rows);
    }
    // Touches down at `from`, moves in four steps to `to` and lifts there.
    static void slide(const Vec2& from, const Vec2& to) {
        input()->dispatchTouchBegan(from);
        // The float division gives quarter steps: a slide of 200 passes 50, 100, 150 and 200. The
        // last step already stands on `to`, so the battle has seen the end point as a move before
        // the finger lifts.
        for (int i = 1; i <= 4; ++i) input()->dispatchTouchMoved(from + (to - from) * (float(i) / 4));
        input()->dispatchTouchEnded(to);
    }
};

TEST_F(MoveTest, TapTestByTheEndPoint) {
    // Fish at (3, 2), (3, 3) and (3, 4) on a checkerboard; touches begin at (3, 3).
    auto rows = checkerboard();
    for (int r = 2; r <= 4; ++r) put(rows, 3, r, '3');
    struct Case {
        const char* what;
        Vec2 offset;
        bool tap;
    };
    // A touch counts as a tap when it ends on the board and at most 3 away from its start on at
    // least one axis, so (200, 2) passes and (200, 4) does not. The last case is level but leaves
    // the board: column 3 is centred at x 475, and 460 to the left is 15, just outside the edge at
    // 20.
    const Case cases[] = {
        {"still", {0, 0}, true},
        {"3 left and 3 down", {-3, -3}, true},
        {"4 right and 4 up", {4, 4}, false},
        {"200 along the row, 2 up: the group where it began", {200, 2}, true},
        {"200 up the column, 3 left", {-3, 200}, true},
        {"200 along, 4 up", {200, 4}, false},
        {"off the board's left edge, level", {-460, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(rows);
        Vec2 start = cellPoint(battle, 3, 3);
        slide(start, start + c.offset);
        // The battle keeps start minus end, so a slide of 200 to the right is stored as -200.
        EXPECT_EQ(battle->touchEndOffsetX, int(-c.offset.x));
        EXPECT_EQ(battle->touchEndOffsetY, int(-c.offset.y));
        // No time has passed since the finger lifted: a resolved group leaves the board within the
        // touch call itself, and the refill comes later.
        EXPECT_EQ(countType(battle, CARD_FISH), c.tap ? 0 : 3);
        EXPECT_EQ(battle->noTouchLayer != nullptr, c.tap);
        EXPECT_EQ(turns(), c.tap ? 20 : 21);
        // Brings back the 21 turns and drops the layer that blocks touches, which a tap in this
        // case would otherwise hand on to the next.
        reopen(2);
    }
}

TEST_F(MoveTest, LongPressStacksWhileTheFingerIsDownAndSlidingOffCancelsIt) {
    auto rows = checkerboard();
    for (int c = 0; c <= 2; ++c) put(rows, c, 0, '1');
    lay(rows);
    Vec2 at = cellPoint(battle, 0, 0);
    input()->dispatchTouchBegan(at);
    // The long press is a one-shot timer started by the touch itself. It runs out at 0.6 s, so the
    // two waits below stop at 0.55 s, just before it, and at 0.65 s, just after.
    EXPECT_TRUE(battle->isScheduled(&MainScene::updateOnceStack));
    advance(0.55f);
    EXPECT_EQ(countType(battle, CARD_SWORD), 3) << "not yet";
    advance(0.1f);
    EXPECT_TRUE(battle->isStackMode);
    EXPECT_EQ(countType(battle, CARD_SWORD), 1);
    // Three swords of 1 give S = 1 + 1 + 1 = 3, and the stacked tile carries 3 x 3 = 9. It stays
    // in the touched cell.
    EXPECT_EQ(battle->cardAt(0, 0)->getNumber(), 9);
    EXPECT_EQ(turns(), 20);
    // Created after the stack, so the capture holds just what lifting the finger logs.
    LogCapture log;
    input()->dispatchTouchEnded(at);
    EXPECT_FALSE(log.contains("SIZE =")) << "lifting the finger resolves nothing more";
    EXPECT_EQ(battle->cardAt(0, 0)->getNumber(), 9);

    // Sliding off the tile's picture before 0.6 s cancels the stack; lifted
    // more than 3 away on both axes the touch resolves nothing.
    lay(rows);
    input()->dispatchTouchBegan(at);
    advance(0.3f);
    // A tile is 130 wide, so 80 from its centre is outside the picture on both axes. It is also
    // more than 3 on both axes, so the lift below is no tap either.
    input()->dispatchTouchMoved(at + Vec2(80, 80));
    EXPECT_FALSE(battle->isScheduled(&MainScene::updateOnceStack));
    // The press has now lasted 1.0 s in all, well past 0.6 s; a timer that had survived the slide
    // would have stacked by this point.
    advance(0.7f);
    input()->dispatchTouchEnded(at + Vec2(80, 80));
    EXPECT_EQ(countType(battle, CARD_SWORD), 3);
    EXPECT_EQ(battle->cardAt(0, 0)->getNumber(), 1);
    EXPECT_EQ(battle->noTouchLayer, nullptr);
    EXPECT_EQ(turns(), 20) << "only the first stack counted";
}

TEST_F(MoveTest, BlankOpensTheKnifeOfferAtOnceAndCrossBombItsHelp) {
    const std::string destroy = ChineseRead::getInstance()->ChineseWord("xiaomie");
    const std::string cancel = ChineseRead::getInstance()->ChineseWord("quxiao");
    // The buttons lean towards the board in the edge columns.
    for (int column : {0, 3, 7}) {
        SCOPED_TRACE(column);
        auto rows = checkerboard();
        put(rows, column, 3, '5');
        // A fresh battle for each column, since the offer of the column before would still be open
        // and its layer would hold back the new touch.
        reopen(2);
        layBoard(battle, rows);
        audio->calls.clear();
        input()->dispatchTouchBegan(cellPoint(battle, column, 3));
        Offer offer = offerOf(battle);
        ASSERT_NE(offer.flag, nullptr) << "at once, before the finger is lifted";
        EXPECT_EQ(offer.flag->getLocalZOrder(), 100);
        // The position is relative to the middle of the board, which is 1040 wide and 910 high:
        // the column's centre plus 20, and the top edge of the row. Column 0 in row 3 gives x 65 -
        // 520 + 20 = -435 and y 390 + 130 - 455 = 65.
        EXPECT_EQ(offer.flag->getPosition(), Vec2(130.0f * column + 65 - 520 + 20, 3 * 130 + 130 - 455));
        ASSERT_NE(battle->noTouchLightningLayer, nullptr);
        EXPECT_EQ(battle->noTouchLightningLayer->getParent(), battle->gameLayer);
        EXPECT_FALSE(battle->isScheduled(&MainScene::updateOnceStack)) << "no long press on a blank";
        // The idle hint is stopped while the offer waits for an answer.
        EXPECT_FALSE(battle->isScheduled(&MainScene::OpenPrompt));
        EXPECT_EQ(played("p_tap_lightning.wav"), 1u);
        // An anchor of 0.1 lets the button reach mainly to the right of its position and 0.9
        // mainly to the left, which keeps the buttons of columns 0 and 7 from sticking out over
        // the board's edge.
        const float anchor = column == 0 ? 0.1f : column == 7 ? 0.9f : 0.5f;
        EXPECT_EQ(offer.action->getAnchorPoint(), Vec2(anchor, 0.3f));
        EXPECT_EQ(offer.cancel->getAnchorPoint(), Vec2(anchor, 0.7f));
        EXPECT_EQ(wordOn(offer.action), destroy);
        EXPECT_EQ(wordOn(offer.cancel), cancel);
        input()->dispatchTouchMoved(cellPoint(battle, column, 3) + Vec2(0, 300));  // cancels nothing
        input()->dispatchTouchEnded(cellPoint(battle, column, 3) + Vec2(0, 300));
        EXPECT_NE(offerOf(battle).flag, nullptr);
        // Opening the offer takes nothing: the blank stays until the player chooses the action.
        EXPECT_EQ(countType(battle, CARD_BLANK), 1);
    }

    // A cross bomb: its help page over the board, no long press.
    auto rows = checkerboard();
    put(rows, 5, 3, '6');
    reopen(2);
    layBoard(battle, rows);
    tapCell(battle, 5, 3);
    auto helps = childrenOf<HelpScene>(battle);
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(helps[0]->getLocalZOrder(), MainScene::kHelpZOrder);
    EXPECT_EQ(helps[0]->getPageCount(), 1);
    // One blocking layer keeps touches off the board while the help page is up.
    EXPECT_EQ(childrenOf<NoTouchLayer>(battle).size(), 1u);
    EXPECT_FALSE(battle->isScheduled(&MainScene::updateOnceStack));
    // The tap explains the bomb and does not set it off.
    EXPECT_EQ(countType(battle, CARD_CROSSBOMB), 1);
}

TEST_F(MoveTest, TappedGroupsLaunchSwordsAndOrbsToTheSeatedHeroes) {
    struct Case {
        const char* what;
        char type;
        int seat, hero;  // the one seated hero (seat 0: none)
        int orbKind;     // 0: no orbs
        int achievement;  // granted by the total of 105
    };
    // Each orb tile feeds one seat: fish seat 1, cranes seat 2, horses seat 3, and the orb kind
    // equals the tile's type number. The last case taps fish with a hero in seat 2 alone, so no
    // orbs fly and no achievement is granted.
    const Case cases[] = {
        {"swords", '1', 0, 0, 0, 17},
        {"fish to seat 1", '3', 1, 1, 3, 27},
        {"cranes to seat 2", '2', 2, 2, 2, 27},
        {"horses to seat 3", '4', 3, 3, 4, 27},
        {"fish with seat 1 empty", '3', 2, 2, 0, 0},
    };
    // Three different numbers, so the checks by index below also prove the order of the swords and
    // orbs. Their total is 40 + 30 + 35 = 105.
    const int numbers[3] = {40, 30, 35};
    Manager* registry = Manager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An achievement granted by one case would show up in the list of the next, so the
        // completions are cleared and fetched again before the battle opens.
        Sql(dbPath()).exec("update achievement set achieve_completion = 0");
        DBManager::shareManager()->getAchieves();
        reopen(2);  // reloads the seats from the database: seat the hero after
        // Sets all three seats in turn; hero 0 empties a seat, so just the hero of the case
        // remains.
        for (int seat = 1; seat <= 3; ++seat) seatHero(seat, seat == c.seat ? c.hero : 0);
        // The group in row 0 from the left, a blank above its first tile.
        const char a = c.type == '2' ? '3' : '2', b = c.type == '4' ? '3' : '4';
        auto rows = checkerboard(a, b);
        for (int col = 0; col < 3; ++col) put(rows, col, 0, c.type);
        put(rows, 0, 1, '5');
        layBoard(battle, rows);
        for (int col = 0; col < 3; ++col) battle->cardAt(col, 0)->setNumber(numbers[col]);
        const Vec2 first = cellPoint(battle, 0, 0);
        audio->calls.clear();
        tapCell(battle, 0, 0);

        EXPECT_EQ(countType(battle, c.type - '0'), 0);
        EXPECT_EQ(countType(battle, CARD_BLANK), 0) << "the blank next to the group goes with it";
        EXPECT_EQ(turns(), 20);
        // Both lists are read before the clock moves, while the swords and orbs have just been
        // launched from their tiles.
        auto& swords = registry->getSwordAttackVector();
        auto& orbs = registry->getshadowExpVector();
        if (c.type == '1') {
            ASSERT_EQ(swords.size(), 3u);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(swords.at(i)->getTkill_hp(), numbers[i]);
            EXPECT_EQ(swords.at(0)->getPosition(), first);
            EXPECT_EQ(swords.at(0)->getParent(), battle);
            EXPECT_EQ(played("p_attack.wav"), 3u);
        } else {
            EXPECT_TRUE(swords.empty());
        }
        // An assertion that stops the test here, because the loop below compares by index with the
        // three numbers.
        ASSERT_EQ(orbs.size(), c.orbKind ? 3u : 0u);
        for (int i = 0; i < int(orbs.size()); ++i) {
            EXPECT_EQ(orbs.at(i)->getTshadowType(), c.orbKind);
            EXPECT_EQ(orbs.at(i)->getTadd_Exp(), numbers[i]);
        }
        EXPECT_EQ(played("unit_exp_add.wav"), c.orbKind ? 3u : 0u);
        std::vector<int> granted = completedAchievements(dbPath());
        EXPECT_EQ(granted, c.achievement ? std::vector<int>{c.achievement} : std::vector<int>{})
            << "the group's total goes to the achievement check";
    }

    // Three of the biggest swords add up beyond an int: the check gets the
    // largest number, not a negative one.
    Sql(dbPath()).exec("update achievement set achieve_completion = 0");
    DBManager::shareManager()->getAchieves();
    reopen(2);
    auto rows = checkerboard();
    for (int col = 0; col < 3; ++col) put(rows, col, 0, '1');
    layBoard(battle, rows);
    // The sum is 6442450941, about three times what an int holds.
    for (int col = 0; col < 3; ++col) battle->cardAt(col, 0)->setNumber(2147483647);
    tapCell(battle, 0, 0);
    // One tap grants ten achievements at once, from 17, which a total of 105 already earned above,
    // up to 26.
    EXPECT_EQ(completedAchievements(dbPath()), (std::vector<int>{17, 18, 19, 20, 21, 22, 23, 24, 25, 26}));
}

TEST_F(MoveTest, StackingFormula) {
    struct Case {
        const char* what;
        char type;
        int touched, other1, other2;
        // Here -1 is a marker for an empty seat and not an attack value; -100 is a real attack
        // with the hero seated.
        int heroAttack;  // hero 1's attack in seat 1 (-1: nobody seated)
        int bombs;       // cross bombs with hero 8 in seat 2 (-1: not seated)
        int expected;
    };
    // A stack adds one contribution per tile to S and gives S x S x the multiplier. Without a hero
    // a contribution is the square root of the number: 9, 4 and 1 give 3 + 2 + 1 = 6, so 36.
    // Attack 50 makes the multiplier 1.5 and the contributions 2, 1 and 1, so 4 x 4 x 1.5 = 24.
    // Two of the biggest swords and a 1 give S of about 92681; its square is far beyond an int and
    // is held at the largest one.
    const Case cases[] = {
        {"three swords of 1", '1', 1, 1, 1, -1, -1, 9},
        {"swords 9, 4, 1", '1', 9, 4, 1, -1, -1, 36},
        {"swords 9, 4, 1 with attack 50: contributions 2, 1, 1", '1', 9, 4, 1, 50, -1, 24},
        {"fish 9, 4, 1 whatever the heroes", '3', 9, 4, 1, 50, -1, 36},
        {"hero 8 and two cross bombs: S = 3 + 2", '1', 1, 1, 1, -1, 2, 25},
        {"two of the biggest swords do not wrap", '1', 2147483647, 2147483647, 1, -1, -1, 2147483647},
        {"an attack of -100 leaves no multiplier", '1', 9, 4, 1, -100, -1, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(2);
        seatHero(1, c.heroAttack != -1 ? 1 : 0);
        seatHero(2, c.bombs >= 0 ? 8 : 0);
        seatHero(3, 0);
        // Rows are indexed by hero id minus 1; column 7 is the base attack and column 6 the grade.
        // At grade 1 the growth per grade adds nothing, so the base attack set here is not raised
        // by it.
        for (int id : {1, 8}) {
            battle->herosInfo[id - 1][7] = id == 1 ? std::to_string(c.heroAttack) : "0";
            battle->herosInfo[id - 1][6] = "1";
        }
        auto rows = checkerboard();
        put(rows, 0, 0, c.type);
        put(rows, 1, 0, c.type);
        put(rows, 2, 0, c.type);
        // The bombs go down column 7 from the top row, away from the group in row 0, so that they
        // count through hero 8 and not as neighbours.
        for (int i = 0; i < c.bombs; ++i) put(rows, 7, 6 - i, '6');
        layBoard(battle, rows);
        battle->cardAt(0, 0)->setNumber(c.touched);
        battle->cardAt(1, 0)->setNumber(c.other1);
        battle->cardAt(2, 0)->setNumber(c.other2);
        pressCell(battle, 0, 0);
        EXPECT_EQ(battle->cardAt(0, 0)->getNumber(), c.expected);
        EXPECT_EQ(battle->cardAt(0, 0)->getTcardType(), c.type - '0');
        int stars = 0, hearts = 0;
        // Award type 2 is a heart, and the rest are counted as stars.
        for (auto* award : childrenOf<LogoAwardAttack>(battle)) (award->getTlogoAwardType() == 2 ? hearts : stars)++;
        const int seated = (c.heroAttack != -1) + (c.bombs >= 0);
        // A sword stack shows 5 stars for each seated hero and one heart for each cross bomb: hero
        // 8 with two bombs gives 5 stars and 2 hearts. Fish show neither, even with a hero seated.
        EXPECT_EQ(stars, c.type == '1' ? 5 * seated : 0);
        EXPECT_EQ(hearts, c.type == '1' ? std::max(c.bombs, 0) : 0);
    }
}

TEST_F(MoveTest, HeroAttackValue) {
    RowTable heroes = battle->herosInfo;
    heroes[4][7] = "10";
    heroes[4][6] = "3";
    heroes[4][14] = "2.5";
    heroes[4][8] = std::string(gbk::TONG) + gbk::JIN + gbk::TONG;
    // Base 10 plus two grades above the first at 2.5 each is 15; the two weapon words add the
    // other 20. The first word stands twice in the text and is counted once.
    EXPECT_FLOAT_EQ(MainScene::heroAttack(heroes, 5), 35.0f) << "each weapon word counts once";
    heroes[4][7] = "12.5";
    heroes[4][8] = gbk::WU;
    // 12.5 is cut to 12, and the same growth of 5 makes 17, so this weapon word adds nothing to
    // the attack.
    EXPECT_FLOAT_EQ(MainScene::heroAttack(heroes, 5), 17.0f) << "the base attack is read as an integer";
    // The multiplier is 1 + attack / 100. At -100 that would be 0 and at -180 below 0, and in both
    // cases 1 is used instead, so a stack can't be wiped out or turn negative.
    EXPECT_FLOAT_EQ(MainScene::stackMultiplier(50), 1.5f);
    EXPECT_FLOAT_EQ(MainScene::stackMultiplier(-100), 1.0f);
    EXPECT_FLOAT_EQ(MainScene::stackMultiplier(-180), 1.0f);
}

TEST_F(MoveTest, RefusedMovesLeaveTheBoardAsItWas) {
    struct Case {
        const char* what;
        int group;   // sword tiles from (3, 3) to the right
        bool press;  // a long press, else a tap
        bool offer, hintOn;
    };
    // A group needs three tiles. A tap on fewer ends in the knife offer and leaves the hint
    // stopped; a long press on fewer ends in nothing, and the hint runs again.
    const Case cases[] = {
        {"tap on a lone tile", 1, false, true, false},
        {"tap on a pair", 2, false, true, false},
        {"long press on a pair", 2, true, false, false},
        {"long press on a lone tile", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(2);
        auto rows = checkerboard();
        for (int i = 0; i < c.group; ++i) put(rows, 3 + i, 3, '1');
        // Blanks above and below the touched tile are selected along with the group, so a refused
        // move has to clear their selection too.
        put(rows, 3, 4, '5');
        put(rows, 3, 2, '5');
        layBoard(battle, rows);
        const auto before = boardTypes(battle);
        if (c.press)
            pressCell(battle, 3, 3);
        else
            tapCell(battle, 3, 3);
        EXPECT_EQ(boardTypes(battle), before);
        EXPECT_FALSE(anySelected(battle)) << "the group and its blanks lose their selection";
        EXPECT_EQ(battle->noTouchLayer, nullptr);
        EXPECT_EQ(turns(), 21);
        EXPECT_EQ(offerOf(battle).flag != nullptr, c.offer);
        EXPECT_EQ(battle->isScheduled(&MainScene::OpenPrompt), c.hintOn);
        if (c.offer) {
            EXPECT_EQ(offerOf(battle).flag->getPosition(), Vec2(3 * 130 + 65 - 520 + 20, 3 * 130 + 130 - 455));
        }
    }

    // The tutorial wants a sword stack first, a sword tap last.
    reopenTutorial();
    const auto board = boardTypes(battle);
    tapCell(battle, 3, 0);
    EXPECT_EQ(boardTypes(battle), board) << "no sword tap in step 1";
    EXPECT_FALSE(anySelected(battle));
    EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
    // The flags are set by hand to reach step 2, because playing step 1 would change the board
    // this check compares with.
    battle->guideStep1 = false;
    battle->guideStep2 = true;
    pressCell(battle, 3, 0);
    EXPECT_EQ(boardTypes(battle), board) << "no sword stack in steps 2 and 3";
    EXPECT_EQ(battle->noTouchLayer, nullptr);
}

TEST_F(MoveTest, TutorialStepsOfTheMoves) {
    reopenTutorial();
    // Step 1: the sword stack shows the up button and its pointer.
    pressCell(battle, 3, 0);
    // The tutorial board starts with three swords of 1 around (3, 0), enough for one stack of 9.
    EXPECT_EQ(battle->cardAt(3, 0)->getNumber(), 9);
    EXPECT_FALSE(battle->guideStep1);
    EXPECT_TRUE(battle->guideStep2);
    EXPECT_TRUE(battle->upButton->isVisible());
    Node* ring = battle->getChildByTag(AnimationManager::kGuideRingTag);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getPosition(), Vec2(540, battle->gridOriginY + 130 - 150));
    EXPECT_EQ(turns(), 0) << "the tutorial counts no turn";
    advance(3.0f);

    // Step 2: the push-up (its tutorial row), the pointer moves to (3, 0)
    // and the up button is spent.
    battle->upButton->activate();
    // The two swords in columns 3 and 4 matter: the stack of step 1 has risen to (3, 1), and
    // together they make the group of three that step 3 needs.
    const int row[8] = {3, 3, 2, 1, 1, 4, 3, 2};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(battle->cardAt(c, 0)->getTcardType(), row[c]) << c;
    EXPECT_FALSE(battle->upMenu->isEnabled());
    // Looked up again by its tag, since moving the pointer may have replaced the node found in
    // step 1.
    ring = battle->getChildByTag(AnimationManager::kGuideRingTag);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getPosition(), cellPoint(battle, 3, 0));
    advance(1.0f);

    // Step 3: the sword tap takes the pointer away.
    tapCell(battle, 3, 0);
    for (int tag = 301; tag <= 304; ++tag) EXPECT_EQ(battle->getChildByTag(tag), nullptr) << tag;
    // The tap must also work as a normal sword move and not just end the tutorial.
    EXPECT_FALSE(Manager::getInstance()->getSwordAttackVector().empty());
}

TEST_F(MoveTest, StackingTipEveryFourthSwordTapOnLevelFive) {
    reopen(5);
    auto rows = checkerboard();
    for (int c = 0; c < 3; ++c) put(rows, c, 0, '1');
    // Each call starts with lay(), whose wait lets the move before finish; a tap made earlier
    // would meet the blocking layer and not be counted.
    auto swordTap = [&] {
        lay(rows);
        battle->cardAt(0, 0)->setNumber(0);  // swords of no damage keep the boss alive
        battle->cardAt(1, 0)->setNumber(0);
        battle->cardAt(2, 0)->setNumber(0);
        tapCell(battle, 0, 0);
    };
    for (int i = 0; i < 3; ++i) swordTap();
    EXPECT_EQ(battle->stackTipCounter, 3);
    EXPECT_EQ(battle->getChildByTag(MainScene::kStackTipTag), nullptr);
    lay(rows);
    pressCell(battle, 0, 0);
    EXPECT_EQ(battle->stackTipCounter, 0) << "a sword stack starts the count again";
    // Three more taps bring the count back to 3 without a tip, which shows that the stack really
    // cleared the earlier three. The fourth opens the tip and sets the count to 0 again.
    for (int i = 0; i < 3; ++i) swordTap();
    EXPECT_EQ(battle->getChildByTag(MainScene::kStackTipTag), nullptr);
    swordTap();
    Node* tip = battle->getChildByTag(MainScene::kStackTipTag);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getPosition(), Vec2(540, 1060));
    EXPECT_EQ(battle->stackTipCounter, 0);
    // The tip stays for about a second and then gives way to the help page.
    advance(1.05f);
    EXPECT_EQ(battle->getChildByTag(MainScene::kStackTipTag), nullptr);
    auto helps = childrenOf<HelpScene>(battle);
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(helps[0]->getLocalZOrder(), MainScene::kStackHelpZOrder);
}

TEST_F(MoveTest, BoxMoves) {
    struct Case {
        const char* what;
        int type, boxes;  // boxes of one tier from (0, 0) to the right
        bool press;
        int touchedType;  // afterwards (0: gone)
        int boxesLeft;
        bool opens, turn, offer;
    };
    // A long press merges the group into one box a tier higher, whether it has 3 or 4 boxes. The
    // top tier has nowhere to rise: its boxes stay and no turn is used, although the blank beside
    // them still goes.
    const Case cases[] = {
        {"tap on 3 first-tier boxes opens one", 7, 3, false, 0, 0, true, true, false},
        {"long press on 3 first-tier boxes raises one tier", 7, 3, true, 8, 1, false, true, false},
        {"long press on 4 second-tier boxes raises to the top", 8, 4, true, 9, 1, false, true, false},
        {"long press on 3 top-tier boxes does nothing", 9, 3, true, 9, 3, false, false, false},
        {"tap on 2 boxes: the knife offer", 7, 2, false, 7, 2, false, false, true},
        {"long press on 2 boxes: nothing", 7, 2, true, 7, 2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(2);
        auto rows = checkerboard();
        for (int i = 0; i < c.boxes; ++i) put(rows, i, 0, char('0' + c.type));
        put(rows, 0, 1, '5');
        layBoard(battle, rows);
        // Types 7, 8 and 9 go with display modes 0, 1 and 2. The mode is set to match here,
        // because the check below expects it to follow the type after a merge.
        for (int i = 0; i < c.boxes; ++i)
            battle->cardAt(i, 0)->setBoxDisplayMode(BoxDisplayMode(c.type - 7));
        // A number no fresh tile has, so a merge that ran boxes through the stacking formula would
        // show up.
        battle->cardAt(0, 0)->setNumber(20);
        LogCapture log;
        if (c.press)
            pressCell(battle, 0, 0);
        else
            tapCell(battle, 0, 0);
        int opened = 0;
        for (const auto& line : log.lines()) opened += line == "box of tier 7 opened at cell (0, 0)";
        EXPECT_EQ(opened, c.opens ? 1 : 0) << "once, while the touched box is on the board";
        // Counts the three tiers together, since a merge turns boxes of one tier into a box of the
        // next: three of type 7 become one of type 8, so 1 is left.
        const int boxesLeft = countType(battle, 7) + countType(battle, 8) + countType(battle, 9);
        EXPECT_EQ(boxesLeft, c.boxesLeft);
        PlayCard* touched = battle->cardAt(0, 0);
        if (c.touchedType) {
            ASSERT_NE(touched, nullptr);
            EXPECT_EQ(touched->getTcardType(), c.touchedType);
            EXPECT_EQ(touched->getBoxDisplayMode(), c.touchedType - 7);
            EXPECT_EQ(touched->getNumber(), 20) << "a box keeps its number";
        }
        EXPECT_EQ(turns(), c.turn ? 20 : 21);
        Offer offer = offerOf(battle);
        EXPECT_EQ(offer.flag != nullptr, c.offer);
        if (c.offer) {
            EXPECT_EQ(wordOn(offer.action), ChineseRead::getInstance()->ChineseWord("dakai"));
        }
        // A resolved box move (the refused top tier too) takes the blanks
        // and refills; a refused small group leaves them.
        const bool moved = c.boxes >= 3;
        EXPECT_EQ(countType(battle, CARD_BLANK), moved ? 0 : 1);
        EXPECT_EQ(battle->noTouchLayer != nullptr, moved);
        EXPECT_FALSE(anySelected(battle));
        if (moved) {
            advance(3.0f);
            EXPECT_EQ(battle->noTouchLayer, nullptr);
            EXPECT_EQ(tileCount(battle), 56);
        }
    }
}

TEST_F(MoveTest, PushUpRowAndCrossBombChain) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> bombs;
        int removed;  // tiles that left the board
        int bombSounds;
    };
    // The push takes the 8 tiles of the top row, and a bomb there adds its column. One bomb: 8 + 6
    // = 14; two: 8 + 6 + 6 = 20; one reaching (2, 3): 14 + 7 more in row 3 = 21. The chain clears
    // three rows, 24 tiles, and 4 more in each of two columns: 32.
    const Case cases[] = {
        {"no bomb in the top row", {}, 8, 0},
        {"a bomb at (2, 6)", {{2, 6}}, 14, 1},
        {"bombs at (1, 6) and (5, 6)", {{1, 6}, {5, 6}}, 20, 2},
        {"a bomb at (2, 6) reaching one at (2, 3)", {{2, 6}, {2, 3}}, 21, 2},
        // (2, 6) -> (2, 3) -> (6, 3) -> (6, 0): rows 6, 3 and 0, columns 2 and 6.
        {"a chain over rows and columns", {{2, 6}, {2, 3}, {6, 3}, {6, 0}}, 32, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(2);
        auto rows = checkerboard();
        for (auto [col, row] : c.bombs) put(rows, col, row, '6');
        layBoard(battle, rows);
        // Kept to compare tiles by pointer after the push. The comparison is made just for the
        // case without bombs, as a blast may destroy tiles of this row.
        std::vector<PlayCard*> rowFive;
        for (int col = 0; col < 8; ++col) rowFive.push_back(battle->cardAt(col, 5));
        audio->calls.clear();
        battle->upButton->activate();
        EXPECT_EQ(played("p_bottom_up.wav"), 1u);
        EXPECT_EQ(played("Props_Bomb.ogg"), std::size_t(c.bombSounds));
        // The new bottom row adds 8 at once, before the holes of a blast refill: 56 without a
        // bomb, 50 with one at (2, 6).
        EXPECT_EQ(tileCount(battle), 56 - c.removed + 8);
        for (int col = 0; col < 8; ++col) {
            PlayCard* fresh = battle->cardAt(col, 0);
            ASSERT_NE(fresh, nullptr);
            EXPECT_LE(fresh->getTcardType(), CARD_BLANK) << "no bomb or box comes up";
            EXPECT_EQ(fresh->getTrow(), 0);
        }
        EXPECT_EQ(turns(), 20);
        EXPECT_NE(battle->noTouchLayer, nullptr);
        if (c.bombs.empty()) {
            for (int col = 0; col < 8; ++col) EXPECT_EQ(battle->cardAt(col, 6), rowFive[col]) << "everything rose";
            // In a saved row, columns 1, 2 and 3 hold the tile's column, row and type; the check
            // picks the tile at (3, 0).
            for (const auto& saved : GameRecord::shared()->cardsMatrix) {
                if (saved[1] == "3" && saved[2] == "0") {
                    EXPECT_EQ(saved[3], std::to_string(battle->cardAt(3, 0)->getTcardType()))
                        << "the record holds the new board at once";
                }
            }
            EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
            advance(0.2f);
            EXPECT_EQ(battle->noTouchLayer, nullptr);
            // The matrix changes at once while the pictures slide, so the sprite is compared with
            // its cell's centre after the rise.
            EXPECT_EQ(battle->cardAt(3, 0)->getTSprite()->getPosition(), MainScene::cellCentre(3, 0));
        } else {
            // The flag marks a blast under way. It holds back the hint until the holes have
            // refilled, then it is cleared.
            EXPECT_TRUE(battle->topBombFlag);
            EXPECT_FALSE(battle->isScheduled(&MainScene::OpenPrompt));
            advance(3.0f);
            EXPECT_EQ(tileCount(battle), 56) << "the holes fall and refill";
            EXPECT_EQ(battle->noTouchLayer, nullptr);
            EXPECT_FALSE(battle->topBombFlag);
        }
    }
}

TEST_F(MoveTest, PushUpSpecialCases) {
    // One bomb at (2, 6): after the shift column 2 holds only its new tile.
    auto rows = checkerboard();
    put(rows, 2, 6, '6');
    layBoard(battle, rows);
    battle->upButton->activate();
    EXPECT_NE(battle->cardAt(2, 0), nullptr);
    for (int r = 1; r < 7; ++r) EXPECT_EQ(battle->cardAt(2, r), nullptr) << r;
    // Outside column 2 the blast takes just the top row, which the push would have taken anyway,
    // so these columns are full again without a refill.
    for (int c : {0, 1, 3, 7})
        for (int r = 0; r < 7; ++r) EXPECT_NE(battle->cardAt(c, r), nullptr) << c << "," << r;

    // The last turn used by a push-up: no board copy, no hint.
    reopen(2);
    advance(0.2f);
    // Leaves a single turn, so the push-up below is the move that ends the level's turns.
    battle->topMenu->setT_level_require_turn("1");
    const auto saved = GameRecord::shared()->cardsMatrix;
    battle->upButton->activate();
    EXPECT_TRUE(battle->turnClear);
    EXPECT_EQ(GameRecord::shared()->cardsMatrix, saved);
    EXPECT_FALSE(battle->isScheduled(&MainScene::OpenPrompt));

    // On the tutorial board, swords at (3, 0), (4, 0), (3, 1), (4, 1) and
    // (3, 2); the spent up button no longer reacts.
    reopenTutorial();
    audio->calls.clear();
    battle->upButton->activate();
    std::vector<std::pair<int, int>> swords;
    // Scanned row by row from the bottom, which fixes the order of the expected list. The three
    // swords the board began with have each risen one row; (3, 0) and (4, 0) are from the new row.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 8; ++c)
            if (battle->cardAt(c, r)->getTcardType() == CARD_SWORD) swords.emplace_back(c, r);
    EXPECT_EQ(swords, (std::vector<std::pair<int, int>>{{3, 0}, {4, 0}, {3, 1}, {4, 1}, {3, 2}}));
    advance(0.5f);
    EXPECT_EQ(battle->noTouchLayer, nullptr);
    // Shown by hand because step 1, which reveals the button, was not played. The tap then goes
    // through the touch input, where the spent menu has to refuse it, while activate() above calls
    // the button directly.
    battle->upButton->setVisible(true);
    Size button = battle->upButton->getContentSize();
    tap(battle->upButton->convertToWorldSpace(Vec2(button.width / 2, button.height / 2)));
    EXPECT_EQ(played("p_bottom_up.wav"), 1u);
    EXPECT_EQ(battle->noTouchLayer, nullptr);
}

TEST_F(MoveTest, AFingerHeldThroughTheTurnLossSweepReachesNoTakenTile) {
    auto rows = checkerboard();
    for (int c = 0; c < 3; ++c) put(rows, c, 0, '1');
    layBoard(battle, rows);
    battle->topMenu->setT_level_require_turn("1");
    const Vec2 at = cellPoint(battle, 0, 0);
    input()->dispatchTouchBegan(at);
    advance(0.65f);
    ASSERT_TRUE(battle->turnClear) << "the stack used the last turn";
    // The sweep takes the stacked tile while the finger is still down.
    for (int i = 0; i < 40; ++i) {
        advance(0.1f);
        input()->dispatchTouchMoved(at + Vec2(float(i % 3), 0));
    }
    // The battle has to drop this pointer when the sweep takes the tile; otherwise the next move
    // would reach a tile that is gone.
    EXPECT_EQ(battle->touchedPlayCard, nullptr);
    input()->dispatchTouchEnded(at);
    EXPECT_FALSE(battle->turnClear);
    EXPECT_EQ(tileCount(battle), 56);
    // After the loss the level stands as at its start, with a full board and its 21 turns.
    EXPECT_EQ(turns(), 21);
}
