// The battle scene as a whole: the entry gates of a level, the screen
// build, the per-frame clear, the key release, leaving the scene and the
// battle registry.
#include <algorithm>
#include <string>
#include <vector>

#include "AnimationManager.h"
#include "BattleTestSupport.h"
#include "BottomMenu.h"
#include "EnemyBase.h"
#include "HelpScene.h"
#include "Manager.h"
#include "NoTouchLayer.h"
#include "NoTouchTurnLayer.h"
#include "PassLevel.h"
#include "TopMenu.h"
#include "platform/JavaBridge.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::BattleTest;
using battletest::Sql;

namespace {

// Looks at direct children only and returns the first match, or null. EntryGatesOfALevel relies on
// the null to tell that a level opened without help.
HelpScene* helpOf(MainScene* battle) {
    for (Node* child : battle->getChildren())
        if (auto* help = dynamic_cast<HelpScene*>(child)) return help;
    return nullptr;
}

// The first-visit help's page count of each help level.
int helpPages(int level) {
    // The argument is the frontier level that triggered the help (`helpMode` in the case table),
    // not the level being played. With frontier 4 and level 2 chosen, the help has 3 pages. Help
    // levels 2, 3 and 6 fall to the default of one page.
    switch (level) {
        case 1: return 4;
        case 4: return 3;
        case 12: return 2;
        default: return 1;
    }
}

}  // namespace

// Each case sets the record, opens a battle and checks which gate stopped the screen build: the
// boss tip, the help, or neither. The three outcomes exclude each other here, and the boss tip
// wins where both could apply, as with level 7 chosen while the frontier is 4.
TEST_F(BattleTest, EntryGatesOfALevel) {
    struct Case {
        const char* what;
        // `select` is the level chosen and `now` the frontier. In these cases the boss tip goes
        // with the chosen level and the help with the frontier, and both need `tag` to be 1.
        int select, now, tag;
        bool bossTip;
        int helpMode;  // -1: no help
        int level;     // the level played
    };
    const Case cases[] = {
        {"boss level entered", 5, 5, 1, true, -1, 5},
        {"boss level, frontier a help level", 7, 4, 1, true, -1, 7},
        {"boss level without the tag", 5, 5, 0, false, -1, 5},
        {"help level 1", 2, 1, 1, false, 1, 2},
        {"help level 2", 2, 2, 1, false, 2, 2},
        {"help level 3", 3, 3, 1, false, 3, 3},
        {"help level 4", 2, 4, 1, false, 4, 2},
        {"help level 6", 6, 6, 1, false, 6, 6},
        {"help level 12", 12, 12, 1, false, 12, 12},
        {"frontier 5 is no help level", 2, 5, 1, false, -1, 2},
        {"help level without the tag", 4, 4, 0, false, -1, 4},
        {"no level chosen: the frontier", 0, 7, 1, false, -1, 7},
        {"no level and no frontier: the last", 0, 0, 1, false, -1, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the setters below, because it also writes the frontier level and
        // clears the tag.
        playLevel(c.select);
        GameRecord* record = GameRecord::shared();
        record->setNowLevel(c.now);
        record->level_boss_tag = c.tag;
        MainScene* battle = openBattle();
        EXPECT_EQ(battle->curLevel, c.level);
        // Opening a battle uses the tag up, whichever gate was taken, so it has to be set again
        // for each case.
        EXPECT_EQ(record->level_boss_tag, 0);
        // With no level chosen, the resolved level is written back to the record. For select 0 and
        // frontier 7 both getters then return 7; for 0 and 0 both return 53.
        if (c.select == 0) {
            EXPECT_EQ(record->getSelectLevel(), c.level);
            EXPECT_EQ(record->getNowLevel(), c.level);
        }
        EXPECT_EQ(battle->bossTipPanel != nullptr, c.bossTip);
        HelpScene* help = helpOf(battle);
        EXPECT_EQ(help != nullptr, c.helpMode >= 0);
        if (help) {
            EXPECT_EQ(help->getLocalZOrder(), MainScene::kHelpZOrder);
            EXPECT_EQ(help->getPageCount(), helpPages(c.helpMode));
            // The help comes with a layer of type NoTouchLayer as another direct child of the
            // battle, so both have to be present together.
            bool blocker = false;
            for (Node* child : battle->getChildren()) blocker |= dynamic_cast<NoTouchLayer*>(child) != nullptr;
            EXPECT_TRUE(blocker);
        }
        // Without a gate the whole screen exists as soon as the battle is opened. With one, the
        // board, both listeners and the top bar are all absent, so code that runs that early can't
        // count on them.
        const bool built = !c.bossTip && c.helpMode < 0;
        // A full board is 8 columns by 7 rows, hence 56 tiles.
        EXPECT_EQ(tileCount(battle), built ? 56 : 0);
        EXPECT_EQ(battle->keyListener != nullptr, built);
        EXPECT_EQ(battle->touchListener != nullptr, built);
        EXPECT_EQ(battle->topMenu != nullptr, built);
        if (c.bossTip) {
            // A key before OK does nothing; OK builds the screen.
            LogCapture log;
            input()->dispatchKeyReleased(KeyCode::KEY_BACK);
            EXPECT_FALSE(log.contains("sql ="));
            // The OK button is found by position: the first child of the panel's last child. The
            // cast is unchecked, so a change to the order in which the panel adds its children has
            // to be followed here.
            auto* ok = static_cast<MenuItem*>(
                battle->bossTipPanel->getChildren().back()->getChildren().at(0));
            ok->activate();
            EXPECT_EQ(battle->bossTipPanel, nullptr);
            EXPECT_EQ(tileCount(battle), 56);
            EXPECT_NE(battle->keyListener, nullptr);
        }
        // All cases share one running scene, so each battle is taken out before the next is added.
        battle->removeFromParent();
        step(1, 0);
    }
}

TEST_F(BattleTest, ScreenOfALevel) {
    playLevel(9);
    MainScene* battle = openBattle();
    Manager* registry = Manager::getInstance();
    EXPECT_EQ(registry->getT_m_firstHero_bg(), battle->heroBg1);
    EXPECT_EQ(registry->getT_m_secondHero_bg(), battle->heroBg2);
    EXPECT_EQ(registry->getT_m_thirdHero_bg(), battle->heroBg3);
    EXPECT_EQ(registry->getT_m_thirdHeroExperience_bg(), battle->progressBg3);
    EnemyBase* boss = registry->getT_m_enemy();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getParent(), battle);
    // Level rows count from 0, so level 9 is row 8; column 6 holds the boss picture's file name.
    EXPECT_EQ(boss->getTexture()->getName(), GameRecord::shared()->allLevels[8][6]);
    EXPECT_EQ(battle->heroBg2->getPositionX(), battle->bottomBg->getContentSize().width / 2);
    EXPECT_EQ(battle->tileLayer->getPosition(), Vec2(-520, -455));
    // The layer's own position and its origin on the screen differ by (540, 960), so a cell's
    // screen point has to come from convertToWorldSpace and not from adding getPosition.
    EXPECT_EQ(battle->tileLayer->convertToWorldSpace(Vec2(0, 0)), Vec2(20, 505));
    EXPECT_TRUE(battle->upButton->isVisible());
    EXPECT_TRUE(battle->resumeBloodFlag);
    EXPECT_EQ(battle->resumeBloodNum, 1);
    EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
    EXPECT_TRUE(battle->isScheduled(&MainScene::isHitEnemy));
    EXPECT_EQ(battle->getChildren().back(), static_cast<Node*>(battle->bottomMenu)) << "the bottom bar above everything";
    EXPECT_FALSE(battle->guideStep1);
    EXPECT_EQ(battle->getChildByTag(AnimationManager::kGuideRingTag), nullptr);
    // The boss sways: half a picture to the left in 0.5 s, back after 3 s.
    float rest = boss->getPositionX();
    step(1, 0);
    step(1, 0.5f);
    EXPECT_NEAR(boss->getPositionX(), rest - boss->getContentSize().width / 2, 0.5f);
    step(1, 3.5f);
    EXPECT_NEAR(boss->getPositionX(), rest, 0.5f);
}

TEST_F(BattleTest, TutorialScreen) {
    // A guide flag of 0 selects the tutorial. playLevel isn't used here because it would set the
    // flag to 1.
    GameRecord::shared()->setNewGuideFlag(0);
    MainScene* battle = openBattle();
    EXPECT_TRUE(battle->guideStep1);
    EXPECT_FALSE(battle->guideStep2);
    EXPECT_FALSE(battle->upButton->isVisible());
    EXPECT_FALSE(battle->resumeBloodFlag);
    EXPECT_EQ(Manager::getInstance()->getT_m_enemy()->getTexture()->getName(), "hero/hero1.png");
    EXPECT_EQ(played("e_appear.wav"), 1u);
    Node* ring = battle->getChildByTag(AnimationManager::kGuideRingTag);
    ASSERT_NE(ring, nullptr);
    Vec2 card = battle->cardAt(3, 0)->getTSprite()->getPosition();
    // The card's position is relative to the tile layer while the ring is a child of the battle,
    // so the layer's screen origin (20, 505) is added.
    EXPECT_EQ(ring->getPosition(), Vec2(card.x + 20, card.y + 505)) << "over the card in column 3, row 0";
    for (int tag = 302; tag <= 304; ++tag) EXPECT_NE(battle->getChildByTag(tag), nullptr) << tag;
}

TEST_F(BattleTest, PerFrameClearTakesOneTileEveryThreeFramesInScanOrder) {
    playLevel(2);
    MainScene* battle = openBattle();
    step(1, 0);
    // Leaves 55 tiles and a hole second in scan order, which runs along row 0 from column 0 before
    // moving up a row.
    battle->removePlayCard(battle->cardAt(1, 0));  // holes use no step
    std::vector<PlayCard*> order;
    for (int r = 0; r < MainScene::kRows; ++r)
        for (int c = 0; c < MainScene::kColumns; ++c)
            if (battle->cardAt(c, r)) order.push_back(battle->cardAt(c, r));
    battle->setNeedClear(true);
    // Drops the sounds made so far, so that the count of pop.ogg below covers just the first
    // cleared tile.
    audio->calls.clear();
    const float dt = 1.0f / 60;
    // Two frames bring the timer to about 0.033 s and the third to about 0.05 s, when a tile goes.
    // From 55 tiles the count is 54 after three frames and 53 after six.
    step(2, dt);
    EXPECT_EQ(tileCount(battle), 55) << "0.033 s is not above 0.05 s";
    step(1, dt);
    EXPECT_EQ(tileCount(battle), 54);
    EXPECT_EQ(battle->cardAt(0, 0), nullptr);
    EXPECT_EQ(played("pop.ogg"), 1u);
    step(3, dt);
    EXPECT_EQ(tileCount(battle), 53);
    EXPECT_EQ(battle->cardAt(2, 0), nullptr) << "the hole at (1,0) is skipped";
    EXPECT_NE(battle->cardAt(3, 0), nullptr);
    // 0.2 s would cover several clear intervals, yet a single tile goes and the timer restarts
    // from zero. A slow frame therefore delays the clear instead of removing tiles in a bunch.
    step(1, 0.2f);
    EXPECT_EQ(tileCount(battle), 52) << "one tile per step, the excess time dropped";
    EXPECT_EQ(battle->clearTimer, 0.0f);
}

TEST_F(BattleTest, WonBoardClearOpensTheLevelResult) {
    for (int guide : {1, 0}) {
        SCOPED_TRACE(guide);
        playLevel(2);
        // Follows playLevel, which sets the flag to 1; otherwise the tutorial round would run as a
        // normal level.
        GameRecord::shared()->setNewGuideFlag(guide);
        // A cooldown of 4 makes the 0 expected below prove that winning resets it.
        Sql(dbPath()).exec("update game_heros set remain_skill_cooling = 4 where hero_uid = 3");
        MainScene* battle = openBattle();
        layBoard(battle, std::vector<std::string>(7, "........"));
        battle->noTouchLayer = NoTouchLayer::create();
        battle->addChild(battle->noTouchLayer);
        battle->isWin = true;  // as the boss kill leaves it
        GameRecord::shared()->setReadCardsMatrixFlag(0);
        battle->setNeedClear(true);
        // Calls update directly instead of running a frame, so the pending scene can be examined
        // before the director switches to it. 0.06 s is just past the clear interval.
        battle->update(0.06f);  // the first step finds the board empty
        EXPECT_FALSE(battle->needClear);
        EXPECT_EQ(battle->noTouchLayer, nullptr);
        Scene* next = Director::getInstance()->getNextScene();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(dynamic_cast<PassLevel*>(next->getChildren().at(0)), nullptr);
        EXPECT_EQ(Sql(dbPath()).value("select level_completion from game_levels where level_uid = 2"),
                  guide ? "1" : "0") << "the tutorial records no passed level";
        EXPECT_EQ(Sql(dbPath()).value("select remain_skill_cooling from game_heros where hero_uid = 3"), "0");
        step(1, 0);  // the level result replaces the battle
        EXPECT_EQ(GameRecord::shared()->getReadCardsMatrixFlag(), 0) << "a won battle leaves the flag";
        // openBattle adds to the fixture's `scene`, which has to follow the switch or the second
        // round would open its battle in the scene that was replaced.
        scene = Director::getInstance()->getRunningScene();
        // Undoes the pass recorded by the first round, so that the 0 expected in the tutorial
        // round can't be confused with a leftover 1.
        Sql(dbPath()).exec("update game_levels set level_completion = 0 where level_uid = 2");
    }
}

TEST_F(BattleTest, TurnLossClearDealsANewBoardInTheSameScene) {
    playLevel(2);
    MainScene* battle = openBattle();
    // Rows are listed from the top, so the one tile lies at column 0, row 0.
    layBoard(battle, {"........", "........", "........", "........", "........", "........", "2......."});
    // With the prompt stopped by hand, finding it scheduled at the end shows that dealing the new
    // board started it again.
    battle->stopPrompt();
    battle->noTouchTurnLayer = NoTouchTurnLayer::create();
    battle->addChild(battle->noTouchTurnLayer);
    battle->turnClear = true;
    // The first three frames remove the last tile but leave `turnClear` set. It takes another
    // clear step, three frames later, to find the board empty and deal the new one.
    step(3, 1.0f / 60);
    EXPECT_EQ(tileCount(battle), 0);
    EXPECT_TRUE(battle->turnClear);
    step(3, 1.0f / 60);
    EXPECT_FALSE(battle->turnClear);
    EXPECT_EQ(tileCount(battle), 56);
    // The record holds the new board at once, not the one just lost.
    for (const auto& saved : GameRecord::shared()->cardsMatrix) {
        // A saved row holds text: column at index 1, row at 2, card type at 3 and number at 4.
        PlayCard* card = battle->cardAt(std::stoi(saved[1]), std::stoi(saved[2]));
        EXPECT_EQ(saved[3], std::to_string(card->getTcardType()));
        EXPECT_EQ(saved[4], "1");
    }
    EXPECT_EQ(battle->noTouchTurnLayer, nullptr);
    EXPECT_TRUE(battle->isScheduled(&MainScene::OpenPrompt));
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
}

TEST_F(BattleTest, KeyReleaseSavesThenAsksTheHostToExit) {
    playLevel(2);
    MainScene* battle = openBattle();
    GameRecord* record = GameRecord::shared();
    battle->cardAt(4, 2)->setNumber(77);
    battle->WriteCardMatrix();
    record->setHighestScore(555);
    record->setNowLevelScore(21);
    record->setNowLevelTurn(9);
    int exits = 0;
    // Stands in for the host, so an exit request is counted and the test goes on running.
    JavaBridge::getInstance()->registerVoidMethod(kHostActivityClass, "exit", [&exits] { ++exits; });
    LogCapture log;
    input()->dispatchKeyPressed(KeyCode::KEY_A);
    EXPECT_EQ(exits, 0) << "a press does nothing";
    input()->dispatchKeyReleased(KeyCode::KEY_A);
    EXPECT_EQ(exits, 1);
    Sql db(dbPath());
    EXPECT_EQ(db.value("select higher_score from user_info"), "555");
    EXPECT_EQ(db.value("select read_cards_matrix from user_info"), "1");
    EXPECT_EQ(db.value("select now_level_score from user_info"), "21");
    EXPECT_EQ(db.value("select now_level_turn from user_info"), "9");
    EXPECT_EQ(db.value("select card_number from cards_matrix where card_column = 4 and card_row = 2"), "77");
    auto lines = log.lines();
    auto exitLine = std::find(lines.begin(), lines.end(), "call int exit() succeed");
    ASSERT_NE(exitLine, lines.end());
    auto lastSql = std::find_if(lines.rbegin(), lines.rend(),
                                [](const std::string& l) { return l.find("sql =") != std::string::npos; });
    // base() of the reverse iterator points one past the last SQL line. If that line has index 7,
    // base() has index 8, and an exit line at index 8 still passes as coming later.
    EXPECT_LE(lastSql.base() - lines.begin(), exitLine - lines.begin()) << "the writes come first";

    // Once the host was asked to exit, later releases do nothing.
    log.clear();
    input()->dispatchKeyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(log.contains("sql ="));

    // Without the host's method the data is saved and the game goes on, so
    // the next release saves again.
    battle->removeFromParent();
    step(1, 0);
    openBattle();
    JavaBridge::getInstance()->unregisterMethod(kHostActivityClass, "exit", kSignatureVoid);
    // Two different scores are used so that the second check can pass only if the second release
    // wrote to the database again.
    for (int score : {556, 557}) {
        record->setHighestScore(score);
        log.clear();
        input()->dispatchKeyReleased(KeyCode::KEY_BACK);
        EXPECT_EQ(db.value("select higher_score from user_info"), std::to_string(score));
        EXPECT_FALSE(log.contains("call int exit() succeed"));
    }
}

TEST_F(BattleTest, LeavingUnwonFlagsTheBoardForResuming) {
    GameRecord* record = GameRecord::shared();
    for (bool won : {false, true}) {
        SCOPED_TRACE(won);
        playLevel(2);
        MainScene* battle = openBattle();
        // Cleared after the battle has opened, so a 1 found later can only come from leaving it.
        record->setReadCardsMatrixFlag(0);
        battle->isWin = won;
        battle->removeFromParent();
        step(1, 0);
        EXPECT_EQ(record->getReadCardsMatrixFlag(), won ? 0 : 1);
        // Leaving changes the flag in the game record without writing it to the database; a
        // resumable board reaches the file through a save such as the one on a key release.
        EXPECT_EQ(Sql(dbPath()).value("select read_cards_matrix from user_info"), "0") << "memory only";
    }
}

TEST_F(BattleTest, RegistryListsAreEmptiedWhenABattleIsLeft) {
    Manager* registry = Manager::getInstance();
    EXPECT_EQ(Manager::getInstance(), registry);
    playLevel(2);
    MainScene* battle = openBattle();
    SwordAttack* sword = SwordAttack::create();
    sword->initSword("effectSilhouette/sword_shadow.png");
    sword->setTkill_hp(40);
    battle->addChild(sword);
    registry->getSwordAttackVector().pushBack(sword);
    shadowExp* orb = shadowExp::create();
    orb->initShadowExp("effectSilhouette/fish_shadow.png", 3);
    battle->addChild(orb);
    registry->getshadowExpVector().pushBack(orb);
    // Keeps both objects alive past the end of the battle, so their parents and the sword's
    // reference count can still be read. Each retain is paired with a release below.
    sword->retain();
    orb->retain();

    // Leaving for another screen.
    Director::getInstance()->replaceScene(Scene::create());
    step(1, 0);
    EXPECT_TRUE(registry->getSwordAttackVector().empty());
    EXPECT_TRUE(registry->getshadowExpVector().empty());
    EXPECT_EQ(sword->getParent(), nullptr);
    EXPECT_EQ(orb->getParent(), nullptr);
    // A count of 1 means that both the battle's child list and the registry have let go of the
    // sword.
    EXPECT_EQ(sword->getReferenceCount(), 1u) << "only this test holds it now";
    sword->release();
    orb->release();

    // A sword left over from a battle that was never destroyed is not
    // counted by the next one.
    scene = Director::getInstance()->getRunningScene();
    SwordAttack* stray = SwordAttack::create();
    // Put in the registry but in no scene, so leaving a battle can't remove it; the list has to be
    // emptied when the next battle opens.
    registry->getSwordAttackVector().pushBack(stray);
    MainScene* next = openBattle();
    EXPECT_TRUE(registry->getSwordAttackVector().empty());
    EXPECT_EQ(registry->getT_m_enemy()->getParent(), next);
}

