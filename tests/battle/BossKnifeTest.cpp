// The boss and the turns: sword hits, the best score, regeneration, the
// turn check, the victory and what input may do after it; the knives; the
// flying sprites, the floating word and the award sprites.
#include <climits>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "BottomMenu.h"
#include "ChineseRead.h"
#include "EnemyBase.h"
#include "FloatWord.h"
#include "FlyKnife.h"
#include "HelpScene.h"
#include "LogoAwardAttack.h"
#include "Manager.h"
#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "NoTouchTurnLayer.h"
#include "PassLevel.h"
#include "PurchaseScene.h"
#include "draw/Label.h"
#include "draw/ParticleSystem.h"
#include "input/Touch.h"
#include "platform/JavaBridge.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::childrenOf;
using battletest::PlayTest;
using battletest::Sql;

namespace {

// Read from the registry on each call, so the result changes during a test: the dying boss is
// still returned right after the kill and null is returned once the next action step has run. A
// test that needs the old boss afterwards keeps its own retained pointer.
EnemyBase* boss() { return Manager::getInstance()->getT_m_enemy(); }
Vector<SwordAttack*>& swords() { return Manager::getInstance()->getSwordAttackVector(); }


// The particle files of the effects among the children of `parent`, told
// apart by their start colours.
std::vector<std::string> effectsOn(Node* parent) {
    static const char* const kFiles[] = {
        "animation/debris_red.plist",  "animation/debris_blue.plist", "animation/debris_green.plist",
        "animation/debris_yellow.plist", "animation/explosion2.plist", "animation/debris_boss.plist",
        "animation/addblood.plist"};
    std::vector<std::string> found;
    // An effect is a batch node whose first child is the particle system. Empty batches are
    // skipped because at(0) needs a child. Only red and green of the start colour are compared,
    // and a system matching two files would be listed twice. The result follows the order of the
    // children, which the expected lists rely on.
    for (auto* batch : childrenOf<ParticleBatchNode>(parent)) {
        if (batch->getChildrenCount() == 0) continue;
        auto* system = static_cast<ParticleSystem*>(batch->getChildren().at(0));
        for (const char* file : kFiles) {
            ParticleSystem* known = ParticleSystem::create(file);
            if (known && known->getConfig().startColor.r == system->getConfig().startColor.r &&
                known->getConfig().startColor.g == system->getConfig().startColor.g)
                found.push_back(file);
        }
    }
    return found;
}

// Gives the stored counts as "free,bought", for example "5,0". It reads the database and not the
// record in memory, so a test sees what was really written.
std::string knifeCounts(const std::string& db) {
    return gametest::queryOne(db, "select fixed_lightning || ',' || other_lightning from lightning");
}

}  // namespace

// Adds the fight's helpers to PlayTest. The tests mostly call the scene's timed methods
// themselves, such as isHitEnemy(0) or turnCheck(), so a check does not depend on when the
// scheduler would have run them.
class BossTest : public PlayTest {
protected:
    // A sword of `kill` in flight at `at`, as the resolver launches one.
    SwordAttack* launch(int kill, const Vec2& at) {
        // A sword has to be in two places: a child of the battle, so that it is drawn and stepped,
        // and in the registry's list, which the hit check and the turn check go through. The
        // damage is set before it joins the list.
        SwordAttack* sword = SwordAttack::create();
        sword->initSword("effectSilhouette/sword_shadow.png");
        sword->setPosition(at);
        battle->addChild(sword);
        sword->setTkill_hp(kill);
        swords().pushBack(sword);
        return sword;
    }
    // Far from the boss (which stands at the top right).
    static Vec2 far() { return Vec2(100, 700); }
    // The health is kept twice, as the top bar's text and as the record's nowLevelScore. Both are
    // set here so that a test starts with them in agreement.
    void setHealth(int health) {
        battle->topMenu->setT_level_require_score(std::to_string(health));
        GameRecord::shared()->setNowLevelScore(health);
    }
    // The boss dies at once: one sword of its whole health on it.
    void kill() {
        // 5 health less a sword of 5 is exactly 0, which counts as a death. No frame runs in here,
        // so on return the boss is still on the stage. The ASSERT ends just this helper when it
        // fails; the calling test goes on.
        setHealth(5);
        launch(5, boss()->getPosition());
        battle->isHitEnemy(0);
        ASSERT_TRUE(battle->isWin);
    }
    void setKnives(int free, int bought) {
        DBManager::shareManager()->updateFixedLightningNum(free);
        DBManager::shareManager()->updateOtherLightningNum(bought);
    }
    // The knife offer's buttons: destroy (or open) and cancel.
    MenuItem* offerButton(int index) {
        // Index 0 accepts the offer and index 1 cancels it. The result is null when no offer is
        // open, so callers that press the button directly need an offer opened by a tap first.
        Node* flag = battle->gameLayer->getChildByTag(MainScene::kKnifeOfferTag);
        return flag ? static_cast<MenuItem*>(flag->getChildren().at(0)->getChildren().at(index)) : nullptr;
    }
};

// The sword added last is resolved first. With health 35 that gives 35 - 7 = 28, then 28 - 5 = 23.
// With 6 the sword of 7 leaves -1 and the fight is over, so the sword of 5 is taken away without a
// hit sound. The record keeps the -1 while the top bar shows 0.
TEST_F(BossTest, SwordsHitFromLastToFirstAndTheHealthIsMirrored) {
    struct Case {
        const char* what;
        int health;
        int score;  // nowLevelScore afterwards
        const char* text;
        bool dies;
        std::size_t hits;
    };
    // Two swords on the boss in one frame: 5 (first in the list), then 7.
    const Case cases[] = {
        {"both hit in the frame", 35, 23, "23", false, 2},
        {"exactly 0 is a death", 12, 0, "0", true, 2},
        {"the later sword kills; the other does no damage", 6, -1, "0", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(2);
        setHealth(c.health);
        launch(5, boss()->getPosition());
        launch(7, boss()->getPosition());
        // Cleared after the set-up, so the sound counts below belong to this single hit check.
        audio->calls.clear();
        battle->isHitEnemy(0);
        EXPECT_EQ(GameRecord::shared()->getNowLevelScore(), c.score);
        EXPECT_EQ(battle->topMenu->getT_level_require_score(), c.text);
        EXPECT_EQ(battle->topMenu->scoreLabel->getString(), c.text);
        EXPECT_EQ(battle->isWin, c.dies);
        EXPECT_TRUE(swords().empty());
        EXPECT_EQ(played("e_bent.wav"), c.hits);
        EXPECT_EQ(played("e_dead.wav"), c.dies ? 1u : 0u);
    }

    // A sword that misses stays in flight.
    reopen(2);
    launch(5, far());
    battle->isHitEnemy(0);
    EXPECT_EQ(swords().size(), 1u);
    EXPECT_EQ(health(), 35);
}

// The texts are compared with those read at the start, so the test does not depend on the health
// this level is given. Two swords are used to show that neither the first nor the second one
// counts.
TEST_F(BossTest, TheLastLevelsBossTakesNoDamage) {
    reopen(53);
    const std::string full = battle->topMenu->getT_level_require_score();
    const int score = GameRecord::shared()->getNowLevelScore();
    launch(9000000, boss()->getPosition());
    launch(9000000, boss()->getPosition());
    battle->isHitEnemy(0);
    EXPECT_TRUE(swords().empty()) << "every arriving sword is taken away";
    EXPECT_EQ(played("e_bent.wav"), 2u);
    EXPECT_EQ(battle->topMenu->getT_level_require_score(), full);
    EXPECT_EQ(GameRecord::shared()->getNowLevelScore(), score);
    EXPECT_FALSE(battle->isWin);
}

// The best score is compared with the summed damage of the swords in flight in one check: 20 + 30
// = 50 replaces 10. The swords are launched far from the boss so that they stay in flight and can
// be counted.
TEST_F(BossTest, BestScoreCountsTheSwordsInFlight) {
    GameRecord* record = GameRecord::shared();
    record->setHighestScore(10);
    launch(20, far());
    launch(30, far());
    battle->isHitEnemy(0);
    EXPECT_EQ(record->getHighestScore(), 50);
    EXPECT_EQ(battle->topMenu->highScoreLabel->getString(), "50");
    // The swords are taken out of both places launch() put them. The next check then sees a sum of
    // 0, which must leave the 50 standing.
    for (std::size_t i = swords().size(); i-- > 0;) swords().at(i)->removeFromParent();
    swords().clear();
    battle->isHitEnemy(0);
    EXPECT_EQ(record->getHighestScore(), 50) << "never lowered";
    // Two of the biggest swords do not wrap negative.
    launch(INT_MAX, far());
    launch(INT_MAX, far());
    battle->isHitEnemy(0);
    EXPECT_EQ(record->getHighestScore(), INT_MAX);
}

// The gain is cut at the full health: 97 + 5 would be 102 and becomes 98. At full health no effect
// is shown either, which the count of the boss's children checks.
TEST_F(BossTest, RegenerationIsCappedAtFullHealth) {
    struct Case {
        const char* what;
        int health, regain, expected;
    };
    // Level 9: full health 98, 1 regained per move.
    const Case cases[] = {
        {"at full health nothing happens", 98, 1, 98},
        {"one below full with 5: full, not more", 97, 5, 98},
        {"halfway", 50, 1, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(9);
        ASSERT_TRUE(battle->resumeBloodFlag);
        // Overrides the level's own gain after the battle has opened, so that the cap can be
        // tested with a step larger than the missing health.
        battle->resumeBloodNum = c.regain;
        setHealth(c.health);
        // Counted before the call because the boss may already have children; just the difference
        // tells whether the effect was added.
        const std::size_t effects = boss()->getChildrenCount();
        battle->resumeBloodCheck();
        EXPECT_EQ(health(), c.expected);
        EXPECT_EQ(GameRecord::shared()->getNowLevelScore(), c.expected);
        EXPECT_EQ(boss()->getChildrenCount(), effects + (c.health < 98 ? 1 : 0)) << "the regain effect";
    }
    // The tutorial's boss regains nothing.
    reopenTutorial();
    setHealth(1);
    battle->resumeBloodCheck();
    EXPECT_EQ(health(), 1);
}

// One turn is taken off first, then the swords in flight are weighed against the health. With 1
// turn left and 10 in flight, 35 health survives, so health and turns start again at 35 and 21.
// With 35 in flight the boss will fall, so the turn text stays at 0 and nothing is lost. The text
// " 1" shows that a leading space is accepted.
TEST_F(BossTest, TurnCheck) {
    struct Case {
        const char* what;
        int level;  // 0: the tutorial
        const char* turnsBefore;
        int inFlight;  // damage of the swords in flight
        const char* turnsAfter;
        int recordTurns;
        bool lost;
    };
    // Level 2: health 35, 21 turns; level 53 has no turn limit.
    const Case cases[] = {
        {"no turn limit", 53, "0", 0, "0", 0, false},
        {"the tutorial counts no turn", 0, "0", 0, "0", 0, false},
        {"five left", 2, "5", 0, "4", 4, false},
        {"the last turn, the boss survives", 2, "1", 10, "21", 21, true},
        {"the last turn, the swords in flight finish the boss", 2, " 1", 35, "0", 0, false},
        {"below 0 is tested again", 2, "0", 0, "21", 21, true},
        {"below 0 shows 0 while the swords can still finish the boss", 2, "0", 40, "0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.level)
            reopen(c.level);
        else
            reopenTutorial();
        battle->topMenu->setT_level_require_turn(c.turnsBefore);
        // Launched away from the boss: the turn check adds up their damage as still to come, and
        // none of it has been taken off the health yet.
        if (c.inFlight) launch(c.inFlight, far());
        const std::size_t regain = boss()->getChildrenCount();
        battle->turnCheck();
        EXPECT_EQ(battle->topMenu->getT_level_require_turn(), c.turnsAfter);
        EXPECT_EQ(GameRecord::shared()->getNowLevelTurn(), c.recordTurns);
        EXPECT_EQ(battle->turnClear, c.lost);
        EXPECT_EQ(battle->noTouchTurnLayer != nullptr, c.lost);
        // A battle may have no turn label, so the text is checked on the label just where there is
        // one.
        if (battle->topMenu->turnLabel) {
            EXPECT_EQ(battle->topMenu->turnLabel->getString(), c.turnsAfter);
        }
        // A loss refills the battle instead of ending it: health in both places, no swords left,
        // the hint stopped and noTouchTurnLayer put up. The regain effect appears even though the
        // health was already full in these cases.
        if (c.lost) {
            EXPECT_EQ(health(), 35);
            EXPECT_EQ(GameRecord::shared()->getNowLevelScore(), 35);
            EXPECT_TRUE(swords().empty()) << "the swords in flight vanish without damage";
            EXPECT_FALSE(battle->isScheduled(&MainScene::OpenPrompt));
            EXPECT_EQ(boss()->getChildrenCount(), regain + 1);
        } else {
            EXPECT_EQ(swords().size(), c.inFlight ? 1u : 0u);
        }
    }
}

TEST_F(BossTest, VictoryWordThenTheSweepThenTheLevelResult) {
    reopen(5);  // the boss of level 5 completes achievement 7 (5 knives)
    const int bought = GameRecord::shared()->getOtherLightning();
    battle->scheduleOnce(&MainScene::updateOnceStack, 0.6f);  // a long press armed before the kill
    EnemyBase* dying = boss();
    // Retained because the boss leaves the stage in the next action step, and the test still asks
    // for its parent after that.
    dying->retain();
    // This sword lies outside the hit and is still in the list when the boss dies, which lets the
    // test see that the win empties the list.
    launch(3, far());
    audio->calls.clear();
    kill();
    EXPECT_EQ(played("e_dead.wav"), 1u);
    EXPECT_FALSE(battle->isScheduled(&MainScene::OpenPrompt));
    EXPECT_FALSE(battle->isScheduled(&MainScene::isHitEnemy));
    EXPECT_FALSE(battle->isScheduled(&MainScene::updateOnceStack));
    ASSERT_NE(battle->noTouchLayer, nullptr);
    EXPECT_EQ(battle->noTouchLayer->getParent(), battle);
    EXPECT_EQ(GameRecord::shared()->getReadCardsMatrixFlag(), 0);
    EXPECT_EQ(battle->topMenu->scoreLabel->getString(), "0");
    EXPECT_TRUE(swords().empty()) << "the sword that missed goes too";
    EXPECT_EQ(effectsOn(battle), std::vector<std::string>{"animation/debris_boss.plist"});
    EXPECT_EQ(childrenOf<BottomMenu>(battle).size(), 1u);
    EXPECT_EQ(gametest::queryOne(dbPath(), "select achieve_completion from achievement where achieve_uid = 7"), "1");
    EXPECT_EQ(GameRecord::shared()->getOtherLightning(), bought + 5);
    auto words = childrenOf<FloatWord>(battle);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0]->getLabel()->getString(), ChineseRead::getInstance()->ChineseWord("shengli"));
    EXPECT_EQ(words[0]->getLabel()->getPosition(), Vec2(1080, 960));
    // A frame of zero length is enough to run the boss's pending removal without moving the timers
    // measured below.
    step(1, 0);
    EXPECT_EQ(dying->getParent(), nullptr) << "blown up";
    EXPECT_EQ(boss(), nullptr);
    dying->release();

    // The word's call-back sets the clear going about 2 s later.
    advance(1.9f);
    EXPECT_FALSE(battle->needClear);
    advance(0.15f);
    EXPECT_TRUE(battle->needClear);
    EXPECT_TRUE(childrenOf<FloatWord>(battle).empty());
    EXPECT_FALSE(battle->isScheduled(&MainScene::OpenPrompt));
    // One tile every third frame: 56 tiles in 2.8 s, then the level result
    // replaces the battle.
    int frames = 0;
    // 56 tiles at three frames each make 168 frames, hence the bounds of 160 and 175. At frame 150
    // about 50 tiles are gone, so some must be left. The limit of 400 ends the loop if the scene
    // is never replaced.
    while (Director::getInstance()->getRunningScene() == scene && frames < 400) {
        if (frames == 150) {
            EXPECT_GT(tileCount(battle), 0);
        }
        step();
        ++frames;
    }
    // The battle went away with its scene, so the pointer is dropped before anything can use it,
    // and the fixture's scene is set to the running one.
    battle = nullptr;
    EXPECT_GE(frames, 160);
    EXPECT_LE(frames, 175);
    scene = Director::getInstance()->getRunningScene();
    EXPECT_NE(dynamic_cast<PassLevel*>(scene->getChildren().at(0)), nullptr);
    Sql db(dbPath());
    // The two values are joined without a separator: 1 for level 5, the level just won, and 2 for
    // level 6, which is now the current one.
    EXPECT_EQ(db.value("select group_concat(level_completion, '') from game_levels where level_uid in (5, 6)"), "12");
    EXPECT_EQ(GameRecord::shared()->getNowLevel(), 6);
}

// Every way of acting on the board is armed before the kill or tried after it: a held touch, the
// long press, the release call-back, the open knife offer and fresh touches. Knife counts and
// tiles must stay as they were at the kill.
TEST_F(BossTest, InputThatOutlivesTheKillDoesNothing) {
    // The three swords in the corner are the group the finger rests on. The blanks and the cross
    // bomb stand apart from them, one blank for the offer opened before the kill and the others
    // for the touches after it.
    auto rows = checkerboard();
    for (int c = 0; c < 3; ++c) put(rows, c, 0, '1');
    put(rows, 5, 5, '5');
    put(rows, 6, 5, '6');
    put(rows, 4, 5, '5');
    layBoard(battle, rows);
    setKnives(5, 0);
    // A knife offer opened, and a finger down on the swords, before the kill.
    tapCell(battle, 4, 5);
    ASSERT_NE(offerButton(0), nullptr);
    // (Its overlay would take the next touch; the offer's button is
    // pressed directly below, as a press that began before the kill ends.)
    battle->noTouchLightningLayer->removeFromParent();
    input()->dispatchTouchBegan(cellPoint(battle, 0, 0));
    kill();
    const auto board = boardTypes(battle);
    // Longer than the 0.6 s the victory test uses for a long press, yet well short of the 2 s
    // after which the sweep starts. The board can therefore still be compared tile by tile.
    advance(0.7f);
    LogCapture log;
    input()->dispatchTouchEnded(cellPoint(battle, 0, 0));
    EXPECT_FALSE(log.contains("SIZE ="));
    // Called directly because the kill takes this timer off the schedule. The method itself must
    // also refuse to act once the boss is dead.
    battle->updateOnceStack(0);
    battle->menuUpCallback(nullptr);
    offerButton(0)->activate();
    EXPECT_EQ(knifeCounts(dbPath()), "5,0") << "nothing spent";
    EXPECT_FALSE(battle->isKnifeFlying);
    EXPECT_EQ(battle->gameLayer->getChildByTag(MainScene::kKnifeOfferTag), nullptr) << "the offer is closed";
    EXPECT_EQ(boardTypes(battle), board);
    EXPECT_EQ(countType(battle, CARD_SWORD), 3);

    // New touches on a blank or a cross bomb open nothing.
    for (int column : {5, 6}) {
        // The touch is handed to the battle itself, past the dispatcher, so the overlay put up by
        // the win cannot be what stops it.
        Touch* touch = Touch::create(9, cellPoint(battle, column, 5));
        battle->onTouchBegan(touch, nullptr);
        battle->onTouchEnded(touch, nullptr);
    }
    EXPECT_TRUE(childrenOf<HelpScene>(battle).empty());
    EXPECT_EQ(battle->gameLayer->getChildByTag(MainScene::kKnifeOfferTag), nullptr);

    // The stacking help and a refill's level-up page do not take the place of the win.
    battle->showStackTip();
    EXPECT_TRUE(childrenOf<HelpScene>(battle).empty());
    // The flag marks a level-up as due, so the refill would go to its page. No next scene may be
    // set here, since the level result has to follow the win.
    battle->isHeroLevelUp = true;
    battle->createNewPlayCardLower();
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);

    // A sword's step does nothing while the registry holds no boss.
    step(1, 0);
    ASSERT_EQ(boss(), nullptr);
    SwordAttack* sword = launch(1, far());
    sword->move(0);
    EXPECT_EQ(sword->getPosition(), far());
    EXPECT_EQ(boardTypes(battle), board);
}

// The touch begins while the button still works and ends after the kill, at the same point. The
// point is the button's centre in world coordinates, as the dispatcher expects.
TEST_F(BossTest, ABottomBarButtonHeldThroughTheKillLeadsNowhere) {
    Node* knifeButton = battle->bottomMenu->knifeMenu->getChildren().at(0);
    const Size s = knifeButton->getContentSize();
    const Vec2 at = knifeButton->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    input()->dispatchTouchBegan(at);
    kill();
    input()->dispatchTouchEnded(at);
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
}

// Hero 3 sits on seat 1 with no cooling left, so a refused skill is due to the win and not to the
// cooling. The battle is opened again after these edits so that it is built with this hero.
TEST_F(BossTest, AHeroPortraitThroughTheKillOpensNothing) {
    setSeats({{3, 1}});
    setHero(3, "remain_skill_cooling = 0");
    reopen(2);
    setKnives(5, 0);
    // A press on the portrait held through the kill opens no pop-up.
    MenuItemImage* portrait = portraitOf(battle, 3);
    ASSERT_NE(portrait, nullptr);
    const Size s = portrait->getContentSize();
    const Vec2 at = portrait->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    input()->dispatchTouchBegan(at);
    kill();
    input()->dispatchTouchEnded(at);
    EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopMenuTag), nullptr);

    // A pop-up left open through the kill only closes: no page takes the
    // place of the win, no skill is paid for or played on the board.
    for (int code : {MainScene::POP_DETAILS, MainScene::POP_HERO_LIST, MainScene::POP_USE_SKILL}) {
        SCOPED_TRACE(code);
        reopen(2);
        portraitOf(battle, 3)->activate();
        ASSERT_NE(battle->getChildByTag(MainScene::kHeroPopMenuTag), nullptr);
        kill();
        const auto board = boardTypes(battle);
        battle->popMenu(3, code);
        EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
        EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopMenuTag), nullptr);
        EXPECT_EQ(battle->getChildByTag(MainScene::kHeroPopOverlayTag), nullptr);
        EXPECT_EQ(knifeCounts(dbPath()), "5,0");
        EXPECT_EQ(heroValue(3, "remain_skill_cooling"), "0");
        EXPECT_EQ(boardTypes(battle), board);
    }
}

// The record's flag decides whether the next battle takes up the stored board. Losing on turns
// must clear it, and dealing a new board sets it to 1 again.
TEST_F(BossTest, ABoardLostOnTurnsIsNeverResumed) {
    // The record holds a board with a box; the last turn is lost.
    auto rows = checkerboard();
    put(rows, 0, 0, '7');
    layBoard(battle, rows);
    // Stores the board and marks it as one to resume, so there is something that the loss has to
    // withdraw. With one turn left and no sword in flight, the check below loses at once.
    battle->WriteCardMatrix();
    GameRecord::shared()->setReadCardsMatrixFlag(1);
    const auto lost = boardTypes(battle);
    battle->topMenu->setT_level_require_turn("1");
    battle->turnCheck();
    ASSERT_TRUE(battle->turnClear);
    // A save during the clear stores no board to resume.
    input()->dispatchKeyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(value("select read_cards_matrix from user_info"), "0");
    // Left during the clear (through the page of a box it opened, say): the
    // next battle deals a new board, and its box cannot be opened again.
    battle->removeFromParent();
    step(1, 0);
    EXPECT_EQ(GameRecord::shared()->getReadCardsMatrixFlag(), 0);
    battle = openBattle();
    step(1, 0);
    EXPECT_NE(boardTypes(battle), lost);
    EXPECT_EQ(GameRecord::shared()->getReadCardsMatrixFlag(), 1);

    // A clear run to its end keeps the new board as any other.
    battle->topMenu->setT_level_require_turn("1");
    battle->turnCheck();
    ASSERT_TRUE(battle->turnClear);
    // The clear runs over many frames, and turnClear falls when it is done. The limit keeps a
    // clear that does not finish from hanging the test.
    for (int i = 0; i < 400 && battle->turnClear; ++i) step();
    EXPECT_FALSE(battle->turnClear);
    EXPECT_EQ(GameRecord::shared()->getReadCardsMatrixFlag(), 1);
}

// A key release during the win saves as at any time and records no level;
// with no exit to call the game goes on, and the sweep's end records it.
TEST_F(BossTest, KeyReleaseDuringTheWinSavesAndRecordsNoLevel) {
    Sql db(dbPath());
    // A cooling of 3 serves as a marker. Recording the win sets it to 0, so finding 3 after the
    // key release proves that the level was not recorded, and 0 at the end proves that it was.
    db.exec("update game_heros set remain_skill_cooling = 3 where hero_uid = 2");
    const std::string levels = "select group_concat(level_completion, '') from game_levels where level_uid in (2, 3)";
    const std::string before = db.value(levels);
    kill();
    LogCapture log;
    input()->dispatchKeyReleased(KeyCode::KEY_BACK);
    EXPECT_TRUE(log.contains("update cards_matrix")) << "the five writes";
    EXPECT_EQ(db.value("select read_cards_matrix from user_info"), "0") << "the next battle deals a new board";
    EXPECT_EQ(db.value("select now_level_score from user_info"), "0");
    EXPECT_EQ(db.value(levels), before);
    EXPECT_EQ(db.value("select remain_skill_cooling from game_heros where hero_uid = 2"), "3");
    // Runs the word and the sweep to their end, when the level result replaces the scene.
    // Afterwards the battle pointer must not be used.
    for (int i = 0; i < 400 && Director::getInstance()->getRunningScene() == scene; ++i) step();
    battle = nullptr;
    ASSERT_NE(Director::getInstance()->getRunningScene(), scene);
    scene = Director::getInstance()->getRunningScene();
    EXPECT_NE(dynamic_cast<PassLevel*>(scene->getChildren().at(0)), nullptr);
    EXPECT_EQ(db.value(levels), "12");
    EXPECT_EQ(db.value("select remain_skill_cooling from game_heros where hero_uid = 2"), "0");
}

// Free knives are spent before bought ones: 1 free and 2 bought become "0,2". The start point
// follows the kind spent. With the 64 wide picture, three free knives start at 100 + 32 + 76.8 =
// 208.8, one at 132, and a bought knife at 520.
TEST_F(BossTest, KnifeSpendingAndStartPoint) {
    struct Case {
        const char* what;
        int free, bought;
        const char* after;  // free,bought
        float startX;       // 0: the shop opens
    };
    const float w = 64;  // the knife picture
    const Case cases[] = {
        {"free 3", 3, 0, "2,0", 100 + w / 2 + 6 * w / 5},
        {"free 1", 1, 2, "0,2", 100 + w / 2},
        {"bought 4", 0, 4, "0,3", 520},
        {"none", 0, 0, "0,0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(2);
        auto rows = checkerboard();
        put(rows, 2, 3, '5');
        layBoard(battle, rows);
        setKnives(c.free, c.bought);
        const auto board = boardTypes(battle);
        tapCell(battle, 2, 3);
        audio->calls.clear();
        offerButton(0)->activate();
        EXPECT_EQ(knifeCounts(dbPath()), c.after);
        EXPECT_EQ(battle->gameLayer->getChildByTag(MainScene::kKnifeOfferTag), nullptr);
        EXPECT_EQ(battle->noTouchLightningLayer->getParent(), nullptr);
        ASSERT_NE(battle->noTouchLayer, nullptr);
        // 0 marks the case without knives. The shop then takes the battle's place with the board
        // untouched, so the pointer is dropped once the step has changed the scene, and the checks
        // on the flight are skipped.
        if (c.startX == 0) {
            Scene* next = Director::getInstance()->getNextScene();
            ASSERT_NE(next, nullptr);
            EXPECT_NE(dynamic_cast<PurchaseScene*>(next->getChildren().at(0)), nullptr);
            EXPECT_EQ(boardTypes(battle), board);
            EXPECT_FALSE(battle->isKnifeFlying);
            step(1, 0);
            scene = Director::getInstance()->getRunningScene();
            battle = nullptr;
            continue;
        }
        FlyKnife* knife = battle->flyKnife;
        ASSERT_NE(knife, nullptr);
        EXPECT_EQ(knife->getParent(), battle);
        EXPECT_EQ(knife->getLocalZOrder(), 105);
        EXPECT_EQ(knife->getPosition(), Vec2(c.startX, 32));
        EXPECT_EQ(Manager::getInstance()->getT_m_flyKnife(), knife);
        EXPECT_EQ(Manager::getInstance()->getT_m_playCardPoint(), cellPoint(battle, 2, 3));
        EXPECT_TRUE(battle->isKnifeFlying);
        EXPECT_EQ(played("thunder_charge.wav"), 1u);
        // The flash is looked for by its layer, 103, and by the knife's own start point. It lies
        // below the knife, which is at 105.
        bool flash = false;
        for (auto* sprite : childrenOf<Sprite>(battle))
            flash |= sprite->getLocalZOrder() == 103 && sprite->getPosition() == Vec2(c.startX, 32);
        EXPECT_TRUE(flash);
        // It rises 150 in 0.25 s, waits 0.26 s, then flies with its sound.
        // (An action takes its start state in its first frame.)
        advance(0.25f + 1.0f / 60);
        EXPECT_NEAR(knife->getPositionY(), 182, 0.5f);
        advance(0.25f);
        EXPECT_NEAR(knife->getPositionY(), 182, 0.5f);
        EXPECT_EQ(played("p_on_thunder.wav"), 0u);
        advance(0.1f);
        EXPECT_EQ(played("p_on_thunder.wav"), 1u);
        EXPECT_GT(knife->getPositionY(), 182);
    }
}

// The impact, not the press of the button, removes the tile and takes the turn: 21 becomes 20. The
// 3 s afterwards give the refill time to bring the board back to 56 tiles, lift the overlay and
// start the hint again.
TEST_F(BossTest, KnifeImpactDestroysTheTileAndCountsATurn) {
    auto rows = checkerboard();
    put(rows, 2, 3, '5');
    layBoard(battle, rows);
    setKnives(5, 0);
    tapCell(battle, 2, 3);
    offerButton(0)->activate();
    // isKnifeFlying falls at the impact. 180 frames are 3 s, the limit for a knife that does not
    // arrive.
    int frames = 0;
    while (battle->isKnifeFlying && frames < 180) step(), ++frames;
    ASSERT_FALSE(battle->isKnifeFlying);
    EXPECT_TRUE(childrenOf<FlyKnife>(battle).empty()) << "the knife is gone";
    EXPECT_EQ(countType(battle, CARD_BLANK), 0);
    EXPECT_EQ(played("p_bomb.wav"), 1u);
    EXPECT_EQ(effectsOn(battle),
              (std::vector<std::string>{"animation/debris_yellow.plist", "animation/explosion2.plist"}));
    EXPECT_EQ(turns(), 20);
    advance(3.0f);
    EXPECT_EQ(tileCount(battle), 56);
    EXPECT_EQ(battle->noTouchLayer, nullptr);
    EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));

    // Cancel spends nothing, adds no overlay and restarts the hint.
    reopen(2);
    layBoard(battle, rows);
    setKnives(5, 0);
    tapCell(battle, 2, 3);
    EXPECT_FALSE(battle->isScheduled(&MainScene::OpenPrompt));
    offerButton(1)->activate();
    EXPECT_EQ(knifeCounts(dbPath()), "5,0");
    EXPECT_EQ(battle->noTouchLayer, nullptr);
    EXPECT_EQ(battle->gameLayer->getChildByTag(MainScene::kKnifeOfferTag), nullptr);
    EXPECT_EQ(battle->noTouchLightningLayer->getParent(), nullptr);
    EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
    EXPECT_EQ(countType(battle, CARD_BLANK), 1);
}

// A lone box is too small a group to open by itself, so the tap leads to the knife offer. Opening
// it costs a knife and a turn like a destroyed tile, but acts at once. The flash here stands at
// height 50, at 270 for three free knives and 520 for bought ones.
TEST_F(BossTest, KnifeOpensASmallBoxGroup) {
    struct Case {
        int free, bought;
        Vec2 flash;
    };
    for (const Case& c : {Case{3, 0, {270, 50}}, Case{0, 4, {520, 50}}}) {
        SCOPED_TRACE(c.free);
        reopen(2);
        auto rows = checkerboard();
        put(rows, 3, 3, '8');
        layBoard(battle, rows);
        battle->cardAt(3, 3)->setBoxDisplayMode(BOX_DISPLAY_UPGRADED_ONCE);
        setKnives(c.free, c.bought);
        tapCell(battle, 3, 3);
        LogCapture log;
        offerButton(0)->activate();
        EXPECT_TRUE(log.contains("box of tier 8 opened at cell (3, 3)"));
        EXPECT_EQ(battle->openBoxType, 8);
        EXPECT_EQ(countType(battle, CARD_BOX1), 0);
        EXPECT_EQ(turns(), 20);
        bool flash = false;
        for (auto* sprite : childrenOf<Sprite>(battle))
            flash |= sprite->getLocalZOrder() == 103 && sprite->getPosition() == c.flash;
        EXPECT_TRUE(flash);
        EXPECT_FALSE(battle->isKnifeFlying) << "no knife flies";
        advance(3.0f);
        EXPECT_EQ(tileCount(battle), 56);
    }
}

// A step covers 18 whatever time is passed in, which is why move(0) works. The rotation is 45 less
// the angle of flight: 0 to the right gives 45, 90 upwards gives -45, and -90 downwards gives 135.
TEST_F(BossTest, SwordAndKnifeStepsHome) {
    const Vec2 b = boss()->getPosition();
    struct Case {
        Vec2 from;
        float rotation;
    };
    // Left of, below and above the boss; on it: rotation 45, no move.
    for (const Case& c : {Case{b - Vec2(100, 0), 45}, Case{b - Vec2(0, 100), -45}, Case{b + Vec2(0, 100), 135},
                          Case{b, 45}}) {
        SwordAttack* sword = launch(1, c.from);
        sword->move(0);
        EXPECT_FLOAT_EQ(sword->getRotation(), c.rotation);
        // A sword exactly on the boss has no direction, so it must stay put. For the others the
        // distance to the boss shrinks by the same 18 they moved, which shows that they fly
        // straight at it.
        const float moved = c.from == b ? 0 : 18;
        EXPECT_NEAR(sword->getPosition().distance(c.from), moved, 1e-3f);
        EXPECT_NEAR(sword->getPosition().distance(b), c.from.distance(b) - moved, 1e-3f);
    }
    // In the running scene a sword steps every 0.02 s by itself.
    SwordAttack* flying = launch(1, far());
    advance(0.1f);
    // 0.1 s holds five steps of 0.02 s, so 90 in all. The tolerance allows for one step more or
    // less, depending on how the timer falls on the frames.
    EXPECT_NEAR(flying->getPosition().distance(far()), 5 * 18, 18.5f);

    // A knife that passes its point turns back.
    FlyKnife* knife = FlyKnife::create();
    knife->initKnife("main/dart.png");
    knife->setPosition(100, 100);
    battle->addChild(knife);
    // The target is taken from the registry, not from the knife. A step is 50 and is not shortened
    // near the target: from 100 the knife lands on 150, past 110, and the next step takes it back
    // to 100 facing left, 45 - 180 = -135.
    Manager::getInstance()->setT_m_playCardPoint(Vec2(110, 100));
    knife->move(0);
    EXPECT_EQ(knife->getPosition(), Vec2(150, 100));
    knife->move(0);
    EXPECT_EQ(knife->getPosition(), Vec2(100, 100));
    EXPECT_FLOAT_EQ(knife->getRotation(), -135);
}

TEST_F(BossTest, OrbsCurveToTheirSeatsAndRemoveThemselves) {
    auto orbAt = [this](int type) {
        shadowExp* orb = shadowExp::create();
        orb->initShadowExp("effectSilhouette/fish_shadow.png", type);
        orb->setPosition(300, 800);
        battle->addChild(orb);
        // The orbs remove themselves on arrival, so they are retained here to be readable
        // afterwards and released at the end.
        orb->retain();
        return orb;
    };
    shadowExp* fish = orbAt(3);
    shadowExp* twin = orbAt(3);
    shadowExp* crane = orbAt(2);
    // Type 9 belongs to no seat, so this orb flies to (0, 0) and still removes itself.
    shadowExp* stray = orbAt(9);
    // The flight takes about 1 s: at 0.5 s the orbs are under way, at 1.05 s they have arrived.
    // Two orbs of one type start and end at the same points, so a difference in between comes from
    // their curves.
    advance(0.5f);
    EXPECT_NE(fish->getPosition(), twin->getPosition()) << "curves drawn apart";
    EXPECT_EQ(fish->getParent(), battle);
    advance(0.55f);
    for (shadowExp* orb : {fish, twin, crane, stray}) EXPECT_EQ(orb->getParent(), nullptr);
    EXPECT_EQ(fish->getPosition(), battle->heroBg1->getPosition());
    EXPECT_EQ(crane->getPosition(), battle->heroBg2->getPosition());
    EXPECT_EQ(stray->getPosition(), Vec2(0, 0));
    for (shadowExp* orb : {fish, twin, crane, stray}) orb->release();
    for (int i = 0; i < 200; ++i) {
        // The upper bound is left out: 1 and 4 give 1, 2 or 3.
        int n = shadowExp::getRandomNumber(1, 4);
        EXPECT_TRUE(n >= 1 && n <= 3) << n;
    }
}

TEST_F(BossTest, FloatingWordAndAwardSprites) {
    bool called = false;
    FloatWord* word = FloatWord::create("W", 200, Vec2(1080, 960));
    battle->addChild(word);
    // The word leaves the battle before its call-back runs, and the call-back as well as the
    // checks below still use it and its label.
    word->retain();
    Label* label = word->getLabel();
    // The word slides from 1080 to 540 in 0.5 s, rests for 1 s and slides on to 0 in another 0.5
    // s. The checks fall at the end of the entry, halfway through the exit and just after it; the
    // height stays at 960.
    word->floatInOut(0.5f, 1.0f, [&] {
        called = true;
        EXPECT_EQ(word->getParent(), nullptr) << "the word has left before the call-back";
    });
    advance(0.5f + 1.0f / 60);  // an action takes its start state in its first frame
    EXPECT_NEAR(label->getPositionX(), 540, 0.5f);
    EXPECT_EQ(label->getPositionY(), 960);
    advance(1.25f);
    EXPECT_GT(label->getPositionX(), 0);
    EXPECT_LT(label->getPositionX(), 540);
    EXPECT_EQ(label->getPositionY(), 960);
    EXPECT_FALSE(called);
    advance(0.3f);
    EXPECT_TRUE(called);
    EXPECT_EQ(label->getPosition(), Vec2(0, 960));
    word->release();

    std::vector<LogoAwardAttack*> awards;
    // The two types differ in their time of flight: type 1 arrives between 0.95 s and 1.05 s,
    // while type 2 is still on its way then and is gone by 1.55 s.
    for (int type : {1, 2}) {
        LogoAwardAttack* award = LogoAwardAttack::create();
        award->initLogoAwardAttack(type == 1 ? "hero/award_star.png" : "hero/love.png", type, Vec2(500, 900));
        award->setPosition(100, 100);
        battle->addChild(award);
        award->retain();
        awards.push_back(award);
    }
    advance(0.95f);
    EXPECT_NE(awards[0]->getParent(), nullptr);
    advance(0.1f);
    EXPECT_EQ(awards[0]->getParent(), nullptr);
    EXPECT_EQ(awards[0]->getPosition(), Vec2(500, 900));
    EXPECT_NE(awards[1]->getParent(), nullptr);
    advance(0.5f);
    EXPECT_EQ(awards[1]->getParent(), nullptr);
    EXPECT_EQ(awards[1]->getTlogoAwardType(), 2);
    for (auto* award : awards) award->release();
}

TEST_F(BossTest, HitReactionAndBlowUp) {
    // After the tutorial: the flash beside the boss, the hit face and the jump.
    const std::size_t before = battle->getChildrenCount();
    // Actions already running would be counted too. With them stopped, the 2 below are those that
    // hit() started.
    boss()->stopAllActions();
    boss()->hit();
    EXPECT_EQ(battle->getChildrenCount(), before + 1) << "the attack flash";
    EXPECT_EQ(boss()->getNumberOfRunningActions(), 2u);

    // The tutorial boss shows its own hit picture between its frames.
    reopenTutorial();
    boss()->stopAllActions();
    boss()->hit();
    // The first frame just sets the start state, so the 0.25 s of the second one carries the
    // animation on to the hit picture. Two seconds later the ordinary picture is back.
    step(1, 0);
    step(1, 0.25f);
    EXPECT_EQ(boss()->getTexture()->getName(), "level/hitQorven.png");
    advance(2.0f);
    EXPECT_EQ(boss()->getTexture()->getName(), "hero/hero1.png");

    EnemyBase* old = boss();
    old->retain();
    // blowUp() leaves the removal to an action, so the boss can still be used until the next step.
    // That step takes it off the stage and clears the registry entry, while the retained pointer
    // stays valid for the last checks.
    old->blowUp();
    EXPECT_EQ(boss(), old) << "it goes in the next action step";
    step(1, 0);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(boss(), nullptr);
    old->release();
}
