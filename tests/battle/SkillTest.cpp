// The hero skills on crafted boards: what each removes, converts, swaps,
// shuffles or raises; afterwards every tile sits in its cell (its column,
// row and picture) and no overlay is left; skills without a target only
// switch the hint on again.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "GbkText.h"
#include "HeroCommon.h"
#include "NoTouchLayer.h"
#include "Tools.h"
#include "draw/Label.h"
#include "draw/ParticleSystem.h"
#include "draw/ProgressTimer.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::BattleTest;

namespace {

// The tests call the skill directly, move the clock to the landing of its projectiles, check the
// board in between and then let it settle. A tile's number serves as its identity: tiles numbered
// 2 and up were on the board before the skill, and refills enter with 1.
class SkillTest : public BattleTest {
protected:
    // A battle with the caster in `seat` and `board` laid (rows from the
    // top); every tile but those listed in `ones` gets its own number from
    // 2 up, in scan order, so the survivors of a skill can be told apart.
    MainScene* openWithBoard(int heroId, int seat, const std::vector<std::string>& board,
                             const std::vector<std::pair<int, int>>& ones = {},
                             const std::vector<std::pair<int, int>>& others = {}) {
        std::vector<std::pair<int, int>> seats = others;
        // The caster is seated after the other heroes, whose seats are copied from the argument.
        seats.emplace_back(heroId, seat);
        MainScene* battle = openBattleWithHeroes(seats);
        layBoard(battle, board);
        // With a full board and no `ones`, a tile gets 2 + 8 * row + column: (0,0) has 2, (0,1)
        // has 10 and (7,6) has 57.
        int n = 2;
        for (int r = 0; r < MainScene::kRows; ++r)
            for (int c = 0; c < MainScene::kColumns; ++c) {
                PlayCard* card = battle->cardAt(c, r);
                const bool one = std::find(ones.begin(), ones.end(), std::make_pair(c, r)) != ones.end();
                // The counter advances only when a number is handed out, so the numbers stay
                // unique and without gaps even when some tiles are set to 1.
                if (card) card->setNumber(one ? 1 : n++);
            }
        // The hint is switched off so that a test can tell whether the skill switched it on again.
        battle->stopPrompt();
        return battle;
    }

    // The numbers (2 and up) of the tiles on the board, by number: the
    // survivors, since new tiles enter with 1.
    static std::map<int, int> survivors(MainScene* battle) {
        // Tiles are keyed by number, so two tiles sharing one would merge into a single entry.
        // Cells are not recorded: two maps stay equal when tiles only change places and differ
        // when one is removed or changes type.
        std::map<int, int> out;
        for (PlayCard* card : battle->playCardMatrix)
            if (card && card->getNumber() >= 2) out[card->getNumber()] = card->getTcardType();
        return out;
    }
    static int countType(MainScene* battle, int type) {
        int n = 0;
        // Cells are empty between a removal and the refill, so null entries are skipped.
        for (PlayCard* card : battle->playCardMatrix) n += card && card->getTcardType() == type ? 1 : 0;
        return n;
    }
    // This counts the refills' overlay, which `noTouchLayer` points to, and also the separate
    // blocker that some skills put up in flight. Comparing it with that pointer tells the two
    // apart.
    static int overlays(MainScene* battle) {
        int n = 0;
        for (Node* child : battle->getChildren()) n += dynamic_cast<NoTouchLayer*>(child) ? 1 : 0;
        return n;
    }
    // A projectile is recognised by its picture among the battle's direct children. Sprites deeper
    // in the tree are not counted.
    static std::vector<Sprite*> projectiles(MainScene* battle, const std::string& picture) {
        std::vector<Sprite*> out;
        for (Node* child : battle->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child); s && s->getTexture() && s->getTexture()->getName() == picture)
                out.push_back(s);
        return out;
    }

    // After the skill has played out: a full board, every tile in its cell
    // and drawn there, its picture its type's, no overlay, the hint on, and
    // the record holding the board.
    void expectSettled(MainScene* battle) {
        // Four seconds are enough for the flight, the fall and the refill to end; checking earlier
        // would meet empty cells or moving sprites.
        advance(4);
        for (int c = 0; c < MainScene::kColumns; ++c)
            for (int r = 0; r < MainScene::kRows; ++r) {
                SCOPED_TRACE(::testing::Message() << "cell " << c << "," << r);
                PlayCard* card = battle->cardAt(c, r);
                ASSERT_NE(card, nullptr);
                EXPECT_EQ(card->getTcolumn(), c);
                EXPECT_EQ(card->getTrow(), r);
                EXPECT_EQ(card->getTSprite()->getPosition(), MainScene::cellCentre(c, r));
                // A tile whose type was converted but whose sprite was not redrawn would fail
                // here.
                EXPECT_EQ(card->getTSprite()->getTexture()->getName(), card->spriteName());
                // A record row is found by its column and row in fields 1 and 2, and its type and
                // number in fields 3 and 4 must match the tile in that cell.
                for (const auto& row : GameRecord::shared()->cardsMatrix)
                    if (row[1] == std::to_string(c) && row[2] == std::to_string(r)) {
                        EXPECT_EQ(row[3], std::to_string(card->getTcardType()));
                        EXPECT_EQ(row[4], std::to_string(card->getNumber()));
                    }
            }
        EXPECT_EQ(battle->noTouchLayer, nullptr);
        EXPECT_EQ(overlays(battle), 0);
        EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
    }
};

// A full board of swords, cranes, fish and horses (no blank, bomb or box).
const std::vector<std::string> kPlain(7, "12341234");

// The board is taken by value, so `kPlain` stays unchanged and calls can be nested to place
// several types.
std::vector<std::string> withTiles(std::vector<std::string> board, const std::vector<std::pair<int, int>>& cells,
                                   char type) {
    // Strings run from the top and rows count from the bottom, so the row is flipped: (2,5) is
    // character 2 of string 1, and row 0 is the last string.
    for (auto [c, r] : cells) board[std::size_t(MainScene::kRows - 1 - r)][std::size_t(c)] = type;
    return board;
}

}  // namespace

TEST_F(SkillTest, SkillsWithoutATargetOnlySwitchTheHintOn) {
    struct Case {
        int heroId;
        std::vector<std::string> board;
    };
    // Skill 13 converts cranes, fish or horses, and the plain board has all three. It needs a
    // board without them to be left without a target.
    const std::vector<std::string> noKinds(7, "15151515");  // swords and blanks only
    // The plain board holds no bomb for skills 2, 9 and 14 and no blank for skill 3, so these find
    // nothing to act on.
    const Case cases[] = {{1, kPlain}, {5, kPlain}, {8, kPlain}, {11, kPlain}, {18, kPlain},
                          {2, kPlain}, {9, kPlain}, {14, kPlain}, {3, kPlain}, {13, noKinds}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroId);
        MainScene* battle = openWithBoard(c.heroId, 1, c.board);
        const auto before = survivors(battle);
        // A projectile or an overlay would be added as a child of the battle, so an unchanged
        // count rules out both.
        const std::size_t children = battle->getChildrenCount();
        EXPECT_FALSE(battle->isScheduled(&MainScene::OpenPrompt));
        battle->heroSkillManager(c.heroId, 1);
        EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
        EXPECT_EQ(battle->getChildrenCount(), children) << "no projectile, no overlay";
        EXPECT_EQ(battle->noTouchLayer, nullptr);
        advance(1);
        // A second later the same numbers with the same types are present, so no removal or
        // conversion came late either.
        EXPECT_EQ(survivors(battle), before);
        // The battle is detached before the next case opens its own, and the pointer is not used
        // after this.
        battle->removeFromParent();
    }
}

// Three bombs are laid but only one may go. Skills 2 and 9 share the course and differ in the
// picture and in whether it is turned towards its target.
TEST_F(SkillTest, OneRandomCrossBombGoesUnderABlockerOfItsOwn) {
    for (int heroId : {2, 9}) {
        SCOPED_TRACE(heroId);
        const std::vector<std::pair<int, int>> bombs = {{0, 0}, {6, 3}, {2, 5}};
        MainScene* battle = openWithBoard(heroId, 2, withTiles(kPlain, bombs, '6'));
        battle->heroSkillManager(heroId, 2);
        ASSERT_EQ(battle->skillBombList.size(), 3u);
        PlayCard* target = battle->skillBombList[std::size_t(battle->skillBombIndex)];
        // The number is read now, because the tile is removed at the landing and must not be
        // touched through `target` afterwards.
        const int targetNumber = target->getNumber();
        const std::string picture = heroId == 2 ? "hero/fan_talisra.png" : "hero/ostravin_win_sword.png";
        auto flying = projectiles(battle, picture);
        ASSERT_EQ(flying.size(), 1u);
        // It starts inside seat 2's portrait background, centred on its position.
        const Vec2 seatAt = battle->heroBg2->getPosition();
        const Size seatSize = battle->heroBg2->getContentSize();
        const Vec2 start = flying[0]->getPosition();
        // The lower bounds are truncated to admit a start that was cut down to whole units. With
        // an edge at 60.5, for example, a start at 60 still passes.
        EXPECT_GE(start.x, std::trunc(seatAt.x - seatSize.width / 2));
        EXPECT_LT(start.x, seatAt.x + seatSize.width / 2);
        EXPECT_GE(start.y, std::trunc(seatAt.y - seatSize.height / 2));
        EXPECT_LT(start.y, seatAt.y + seatSize.height / 2);
        // The tile's position is relative to the grid while the projectile flies in the battle's
        // coordinates, so the grid origin is added.
        const Vec2 end = target->getTSprite()->getPosition() + Vec2(battle->gridOriginX, battle->gridOriginY);
        if (heroId == 9) {
            const Vec2 d = (end - start).getNormalized();
            // The factor turns radians into degrees. A flight straight to the right has angle 0
            // and gives a rotation of 45, and one straight up has angle 90 and gives -45. The
            // angle is subtracted because sprites turn clockwise for positive values.
            EXPECT_NEAR(flying[0]->getRotation(), 45 - std::atan2(d.y, d.x) * 57.29578f, 1e-3);
        }
        // In flight the board is closed by a blocker that is not the refills'.
        EXPECT_EQ(battle->noTouchLayer, nullptr);
        EXPECT_EQ(overlays(battle), 1);
        // This is about the middle of the flight. The wide band from 0.3 to 0.7 of the way shows
        // that the sprite travels, without tying the test to an exact speed.
        advance(0.25f);
        const Vec2 halfway = flying[0]->getPosition();
        EXPECT_GT((halfway - start).length(), 0.3f * (end - start).length());
        EXPECT_LT((halfway - start).length(), 0.7f * (end - start).length());
        advance(0.3f);
        // Landed: the blocker gone, the refills' overlay up, the bomb gone.
        EXPECT_TRUE(projectiles(battle, picture).empty());
        ASSERT_NE(battle->noTouchLayer, nullptr);
        EXPECT_EQ(overlays(battle), 1);
        EXPECT_EQ(countType(battle, CARD_CROSSBOMB), 2);
        EXPECT_EQ(survivors(battle).count(targetNumber), 0u);
        expectSettled(battle);
        // Of 56 numbered tiles only the target is missing. Its replacement has number 1 and is not
        // counted.
        EXPECT_EQ(survivors(battle).size(), 55u);
        battle->removeFromParent();
    }
}

// Unlike the single bomb of skills 2 and 9, this skill puts up the refills' overlay at once, and
// it removes the tiles in a step of its own after the landing.
TEST_F(SkillTest, ArrowsTakeEveryBombWithItsRowAndColumn) {
    struct Case {
        std::vector<std::pair<int, int>> bombs;
        int removed;
        bool achievement;
    };
    // Two bombs clear two rows of 8, and each column adds 5 more because two of its 7 cells lie in
    // those rows: 26. Three bombs clear 24 + 21 and the 9 crossings are taken off once: 36. The
    // case without the achievement comes first, since a granted one is stored in the database.
    const Case cases[] = {
        {{{1, 1}, {5, 4}}, 8 + 8 + 5 + 5, false},           // crossings removed once
        {{{0, 0}, {7, 6}, {3, 3}}, 8 * 3 + 7 * 3 - 9, true},  // three rows, three columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bombs.size());
        MainScene* battle = openWithBoard(4, 1, withTiles(kPlain, c.bombs, '6'));
        // The count is taken before the skill, because only its growth matters and not its value.
        const int knives = GameRecord::shared()->getOtherLightning();
        audio->calls.clear();
        battle->heroSkillManager(4, 1);
        EXPECT_NE(battle->noTouchLayer, nullptr) << "up from the start";
        auto arrows = projectiles(battle, "hero/pellagor_arrow.png");
        ASSERT_EQ(arrows.size(), c.bombs.size());
        EXPECT_EQ(value("select achieve_completion from achievement where achieve_uid = 33"),
                  c.achievement ? "1" : "0");
        EXPECT_EQ(GameRecord::shared()->getOtherLightning() > knives, c.achievement);
        // The arrows have landed by 0.55 s and sounded, yet all 56 numbered tiles are still there;
        // the removal shows at 0.65 s.
        advance(0.55f);
        EXPECT_EQ(played("p_bomb.wav"), c.bombs.size()) << "one per arrow";
        EXPECT_EQ(survivors(battle).size(), 56u) << "flagged, not yet removed";
        advance(0.1f);
        // Refills do not disturb this count, since they carry number 1.
        EXPECT_EQ(int(survivors(battle).size()), 56 - c.removed);
        EXPECT_EQ(countType(battle, CARD_CROSSBOMB), 0);
        expectSettled(battle);
        battle->removeFromParent();
    }
}

TEST_F(SkillTest, BombsTurnBlankAndKindsTurnSwords) {
    // Skill 14: every bomb a blank, numbers kept; no overlay but its blocker in flight.
    const std::vector<std::pair<int, int>> bombs = {{2, 0}, {7, 6}};
    MainScene* battle = openWithBoard(14, 3, withTiles(kPlain, bombs, '6'));
    const int bombNumber = battle->cardAt(2, 0)->getNumber();
    battle->heroSkillManager(14, 3);
    EXPECT_EQ(projectiles(battle, "hero/varnoth_sword.png").size(), 2u);
    EXPECT_EQ(overlays(battle), 1);
    advance(0.55f);
    EXPECT_EQ(overlays(battle), 0);
    // Nothing was removed, so there is no fall and no refill, and the refills' overlay must not
    // appear.
    EXPECT_EQ(battle->noTouchLayer, nullptr);
    EXPECT_EQ(battle->cardAt(2, 0)->getTcardType(), CARD_BLANK);
    EXPECT_EQ(battle->cardAt(7, 6)->getTcardType(), CARD_BLANK);
    EXPECT_EQ(battle->cardAt(2, 0)->getNumber(), bombNumber);
    EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
    expectSettled(battle);
    battle->removeFromParent();

    // Skill 13: one kind of crane, fish and horse becomes swords.
    battle = openWithBoard(13, 1, kPlain);
    const auto before = survivors(battle);
    battle->heroSkillManager(13, 1);
    // In the plain board each kind fills two columns of seven, which gives 14 targets for the
    // chosen kind.
    EXPECT_EQ(projectiles(battle, "main/sword_piece.png").size(), 14u);
    EXPECT_EQ(overlays(battle), 1);
    advance(0.55f);
    EXPECT_EQ(overlays(battle), 0);
    // The 14 swords already there and the 14 converted tiles make 28. The test accepts whichever
    // kind was chosen, as long as the other two keep their 14.
    EXPECT_EQ(countType(battle, CARD_SWORD), 28);
    int kindsLeft = 0;
    for (int kind : {CARD_CRANE, CARD_FISH, CARD_HORSE}) kindsLeft += countType(battle, kind) == 14 ? 1 : 0;
    EXPECT_EQ(kindsLeft, 2);
    const auto after = survivors(battle);
    ASSERT_EQ(after.size(), before.size()) << "nothing removed, numbers kept";
    // Each tile is compared with its own earlier type by number, so a change to something other
    // than a sword would be caught even if the totals matched.
    for (const auto& [number, type] : after)
        EXPECT_TRUE(type == before.at(number) || type == CARD_SWORD) << number;
    expectSettled(battle);
    battle->removeFromParent();
}

TEST_F(SkillTest, BombsSwapWithDistinctRandomPartners) {
    const std::vector<std::pair<int, int>> bombs = {{0, 0}, {3, 2}, {5, 5}, {6, 5}};
    // The partners are random, so several runs meet different pairings, among them perhaps a bomb
    // drawn as a partner.
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        MainScene* battle = openWithBoard(6, 1, withTiles(kPlain, bombs, '6'));
        // Tiles are keyed by pointer here, which works because a swap keeps the objects and only
        // moves them.
        std::map<PlayCard*, std::pair<int, int>> cellBefore;
        for (PlayCard* card : battle->playCardMatrix) cellBefore[card] = {card->getTcolumn(), card->getTrow()};
        const auto before = survivors(battle);
        battle->heroSkillManager(6, 1);
        EXPECT_NE(battle->noTouchLayer, nullptr);
        ASSERT_EQ(battle->swappedCardList.size(), bombs.size());
        // The set drops duplicates, so its size shows that no partner was drawn twice. A tile
        // swapped twice would end in a cell that the comparisons below do not expect.
        std::set<PlayCard*> partners(battle->swappedCardList.begin(), battle->swappedCardList.end());
        EXPECT_EQ(partners.size(), bombs.size()) << "distinct partners";
        for (std::size_t k = 0; k < bombs.size(); ++k) {
            // The two lists run in parallel: entry k of one is swapped with entry k of the other.
            PlayCard* bomb = battle->skillBombList[k];
            PlayCard* partner = battle->swappedCardList[k];
            // Swapping a bomb with a bomb would change nothing on the board, so such a bomb keeps
            // its cell.
            if (partner->getTcardType() == CARD_CROSSBOMB) {
                EXPECT_EQ(std::make_pair(bomb->getTcolumn(), bomb->getTrow()), cellBefore[bomb]) << "stays";
            } else {
                // No time has passed since the call, so the cells are exchanged at once and only
                // the sprites still have to travel.
                EXPECT_EQ(std::make_pair(bomb->getTcolumn(), bomb->getTrow()), cellBefore[partner]);
                EXPECT_EQ(std::make_pair(partner->getTcolumn(), partner->getTrow()), cellBefore[bomb]);
            }
        }
        EXPECT_EQ(survivors(battle), before);
        expectSettled(battle);
        EXPECT_EQ(survivors(battle), before) << "nothing falls or enters";
        battle->removeFromParent();
    }
}

TEST_F(SkillTest, RemovalSkills) {
    struct Case {
        int heroId;
        std::vector<std::string> board;
        std::vector<std::pair<int, int>> ones;  // tiles of number 1
        std::vector<std::pair<int, int>> gone;  // the cells whose tiles go
        const char* picture;
    };
    std::vector<std::pair<int, int>> bottomRows;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 8; ++c) bottomRows.emplace_back(c, r);
    const std::vector<std::pair<int, int>> blanks = {{0, 0}, {0, 2}, {4, 3}, {7, 6}};
    // Two boxes and one bomb lie within the bottom two rows and have to go with them. The bomb at
    // (2,4) lies above and has to stay.
    const auto boxesAndBombs = withTiles(withTiles(kPlain, {{1, 0}, {6, 1}}, '9'), {{3, 1}, {2, 4}}, '6');
    // Number 1: a box, a sword and a horse go; a blank and a bomb of number 1 stay.
    const auto lowBoard = withTiles(withTiles(withTiles(kPlain, {{1, 1}}, '8'), {{2, 2}}, '5'), {{3, 3}}, '6');
    // Skill 3 takes the blanks, skill 15 the tiles of number 1 except blanks and bombs, and skill
    // 16 the bottom two rows whatever they hold.
    const Case cases[] = {
        {3, withTiles(kPlain, blanks, '5'), {}, blanks, "hero/varnoth_sword.png"},
        {15, lowBoard, {{1, 1}, {2, 2}, {3, 3}, {0, 5}, {7, 6}}, {{1, 1}, {0, 5}, {7, 6}}, "hero/kemrith_attack.png"},
        {16, boxesAndBombs, {}, bottomRows, "hero/varnoth_sword.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroId);
        MainScene* battle = openWithBoard(c.heroId, 1, c.board, c.ones);
        std::map<int, int> expected = survivors(battle);
        // The numbers are looked up before the skill runs, while the cells are still filled. For
        // skill 15 nothing is erased, since tiles of number 1 are not among the survivors.
        for (auto [col, row] : c.gone) expected.erase(battle->cardAt(col, row)->getNumber());
        // The flags of all heroes are joined into one string, so a hero gained from a box would
        // show as a difference.
        const std::string had = value("select group_concat(hero_is_had, '') from game_heros");
        battle->heroSkillManager(c.heroId, 1);
        EXPECT_NE(battle->noTouchLayer, nullptr);
        EXPECT_EQ(projectiles(battle, c.picture).size(), c.gone.size());
        advance(0.55f);
        if (c.heroId == 3) {
            EXPECT_EQ(countType(battle, CARD_BLANK), 0) << "gone at the landing";
        } else {
            for (auto [col, row] : c.gone) EXPECT_EQ(battle->cardAt(col, row), nullptr) << col << "," << row;
            EXPECT_NE(battle->cardAt(2, 4), nullptr) << "the rest waits for the fall";
        }
        int explosions = 0;
        // Only batches that hold an effect count, so an empty one on the tile layer does no harm.
        // Skill 16 must show one for each of its 16 tiles.
        for (Node* child : battle->tileLayer->getChildren())
            if (auto* batch = dynamic_cast<ParticleBatchNode*>(child)) explosions += batch->getChildrenCount() ? 1 : 0;
        EXPECT_EQ(explosions, c.heroId == 16 ? 16 : 0);
        expectSettled(battle);
        auto after = survivors(battle);
        EXPECT_EQ(after, expected);
        EXPECT_EQ(value("select group_concat(hero_is_had, '') from game_heros"), had) << "no box opened";
        EXPECT_EQ(battle->gameLayer->getChildrenCount(), 1u) << "no reveal";
        battle->removeFromParent();
    }
}

TEST_F(SkillTest, TilesOfNumberOneAreRaised) {
    struct Case {
        int teamAttack;  // of hero 2, besides the caster's 0
        int sword;
    };
    // The three results fit 16 * (1 + attack / 100): 150 gives 40, 0 gives 16 and 25 gives 20.
    // Only swords gain from the attack, while cranes go to 16 in each case.
    for (Case c : {Case{150, 40}, Case{0, 16}, Case{25, 20}}) {
        SCOPED_TRACE(c.teamAttack);
        // Both heroes get the same grade and equipment, so that the attack set here is the only
        // thing that differs between the cases.
        const std::string none = "hero_now_grade = 1, hero_equipment = '" + Tools::a2u(gbk::WU) + "'";
        setHero(7, "hero_attack = 0, " + none);
        setHero(2, "hero_attack = " + std::to_string(c.teamAttack) + ", " + none);
        const std::vector<std::pair<int, int>> ones = {{0, 0}, {1, 0}, {4, 0}, {2, 2}, {5, 5}};
        MainScene* battle = openWithBoard(7, 1, withTiles(kPlain, {{2, 2}}, '5'), ones, {{2, 2}});
        // This crane gets number 8 in the scan order. It is below 16 and still must not be raised,
        // because only tiles of exactly 1 are.
        const int crane = battle->cardAt(1, 1)->getNumber();
        battle->heroSkillManager(7, 1);
        EXPECT_EQ(battle->cardAt(0, 0)->getNumber(), c.sword);  // a sword
        EXPECT_EQ(battle->cardAt(4, 0)->getNumber(), c.sword);
        EXPECT_EQ(battle->cardAt(1, 0)->getNumber(), 16);      // a crane
        EXPECT_EQ(battle->cardAt(5, 5)->getNumber(), 16);      // a crane
        EXPECT_EQ(battle->cardAt(2, 2)->getNumber(), 1);       // a blank
        EXPECT_EQ(battle->cardAt(1, 1)->getNumber(), crane);   // a crane above 1
        // The numbers change within the call itself, with no flight or fall, so no overlay is put
        // up and the hint is on at once.
        EXPECT_EQ(battle->noTouchLayer, nullptr);
        EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
        const auto& saved = GameRecord::shared()->cardsMatrix;
        // Entry 0 is the tile at (0,0), and its field 4 holds the raised number.
        EXPECT_EQ(saved[0][4], std::to_string(c.sword)) << "the board copied";
        expectSettled(battle);
        battle->removeFromParent();
    }
}

TEST_F(SkillTest, ShufflesKeepEveryTile) {
    for (int heroId : {12, 17}) {
        SCOPED_TRACE(heroId);
        MainScene* battle = openWithBoard(heroId, 1, withTiles(kPlain, {{3, 3}}, '7'));
        const auto before = survivors(battle);
        battle->heroSkillManager(heroId, 1);
        EXPECT_NE(battle->noTouchLayer, nullptr);
        EXPECT_EQ(battle->allCardList.size(), 56u);
        // Straight after the call each matrix cell already holds a tile that names that cell,
        // although the sprites are still on their way.
        for (int c = 0; c < MainScene::kColumns; ++c)
            for (int r = 0; r < MainScene::kRows; ++r) {
                EXPECT_EQ(battle->cardAt(c, r)->getTcolumn(), c);
                EXPECT_EQ(battle->cardAt(c, r)->getTrow(), r);
            }
        advance(0.25f);
        // The overlay is still up after 0.25 s, so touches stay blocked while the tiles travel.
        EXPECT_NE(battle->noTouchLayer, nullptr);
        expectSettled(battle);
        // Equal maps mean that the same numbers with the same types are there, wherever they ended
        // up.
        EXPECT_EQ(survivors(battle), before);
        battle->removeFromParent();
    }
}

TEST_F(SkillTest, CoolDownsOfTheOtherHeroesShrinkByTen) {
    struct Case {
        int remaining2, remaining3;
        const char* after2;
        const char* after3;
    };
    // Hero 3: cooling 24 at grade 1, so F = 24.
    for (Case c : {Case{7, 15, "0", "5"}, Case{0, 11, "0", "1"}, Case{10, 30, "0", "20"}}) {
        SCOPED_TRACE(c.remaining3);
        // The cool-downs are written before the battle is opened, so that it starts out with them.
        setHero(10, "remain_skill_cooling = 18");
        setHero(2, "remain_skill_cooling = " + std::to_string(c.remaining2));
        setHero(3, "remain_skill_cooling = " + std::to_string(c.remaining3));
        MainScene* battle = openBattleWithHeroes({{10, 1}, {2, 2}, {3, 3}});
        battle->stopPrompt();
        battle->heroSkillManager(10, 1);
        EXPECT_EQ(heroValue(10, "remain_skill_cooling"), "18") << "the caster keeps its cool-down";
        for (auto [heroId, after] : {std::make_pair(2, c.after2), std::make_pair(3, c.after3)}) {
            SCOPED_TRACE(heroId);
            // The new value has to agree in three places: the database, the battle's own hero
            // table and the shared record. The tables are indexed by hero number minus 1.
            EXPECT_EQ(heroValue(heroId, "remain_skill_cooling"), after);
            EXPECT_EQ(battle->herosInfo[std::size_t(heroId - 1)][15], after);
            EXPECT_EQ(GameRecord::shared()->allHeros[std::size_t(heroId - 1)][15], after);
            MenuItemImage* portrait = portraitOf(battle, heroId);
            auto* ring = portrait->getChildByTag<ProgressTimer*>(MainScene::kRingTag);
            auto* label = portrait->getChildByTag<Label*>(MainScene::kMovesLeftTag);
            // The text is wrapped in a string so that its content is compared and not the pointer.
            // At zero the portrait must look ready: no ring, no moves label, full opacity and the
            // skill tip shown.
            if (std::string(after) == "0") {
                EXPECT_EQ(ring, nullptr);
                EXPECT_EQ(label, nullptr);
                EXPECT_EQ(portrait->getOpacity(), 255);
                EXPECT_NE(portrait->getChildByTag(MainScene::kSkillTipTag), nullptr);
            } else {
                ASSERT_NE(ring, nullptr);
                // The division is done in whole numbers before the conversion to float. With 5
                // left, 19 * 100 / 24 gives 79 and not 79.17; with 20 left it gives 16.
                EXPECT_FLOAT_EQ(ring->getPercentage(), float((24 - std::stoi(after)) * 100 / 24));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->getString(), after);
            }
        }
        EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
        battle->removeFromParent();
    }
}
