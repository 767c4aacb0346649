// The battle board: the group search and the hint at their worst, dealing
// a new board and copying it into the game record, resuming a numbered
// board, building a whole battle scene on a resumed board, one frame of a
// battle during a refill drawn with the software renderer; play: a whole
// tap move, a frame of swords homing on the boss, and drawn frames of the
// level-end sweep and of a bomb chain; the heroes: a move's hero
// bookkeeping, a box opening and the peak frame of the skill with the most
// particles. The battle runs on a copy of the shipped database with the log
// lines dropped.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "AnimationManager.h"
#include "Manager.h"
#include "NoTouchLayer.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "MainScene.h"
#include "PlayCard.h"
#include "SqliteHelper.h"
#include "TopMenu.h"
#include "BenchSupport.h"
#include "engine.h"

using namespace eng;

namespace {

// A battle of level 2 after the tutorial on the running scene.
struct Battle {
    bench::ShippedCopy copy;
    MainScene* scene = nullptr;

    explicit Battle(bool resumeNumbered = false) {
        Director::getInstance()->reset();
        Director::getInstance()->runWithScene(Scene::create());
        DBManager::shareManager()->loadGameRecord();
        GameRecord* record = GameRecord::shared();
        record->setNewGuideFlag(1);
        record->setSelectLevel(2);
        record->setNowLevel(2);
        record->level_boss_tag = 0;
        record->setReadCardsMatrixFlag(resumeNumbered ? 1 : 0);
        if (resumeNumbered) numberSavedBoard();
        scene = MainScene::create();
        Director::getInstance()->getRunningScene()->addChild(scene);
    }
    ~Battle() { Director::getInstance()->reset(); }

    // Every saved cell holds a number of two to four digits, no two alike.
    static void numberSavedBoard() {
        RowTable& rows = GameRecord::shared()->cardsMatrix;
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i][4] = std::to_string(10 + 37 * int(i));
    }
    void clear() {
        for (PlayCard* card : scene->playCardMatrix)
            if (card) scene->removePlayCard(card);
    }
    // Rows from the top, '1' to '9' a card type.
    void lay(const std::vector<std::string>& rows) {
        clear();
        for (int r = 0; r < MainScene::kRows; ++r)
            for (int c = 0; c < MainScene::kColumns; ++c) {
                PlayCard* card = MainScene::newPlayCard(rows[MainScene::kRows - 1 - r][c] - '0', c, r);
                scene->playCardMatrix[MainScene::cellIndex(c, r)] = card;
                scene->buildPlayCardView(card, MainScene::cellCentre(c, r));
                card->setNumber(1);
            }
    }
};

void BM_GroupSearchOneTypeBoard(benchmark::State& state) {
    Battle battle;
    battle.lay(std::vector<std::string>(7, "33333333"));
    PlayCard* corner = battle.scene->cardAt(7, 6);
    for (auto _ : state) {
        for (PlayCard* card : battle.scene->playCardMatrix) card->setTselected(false);
        battle.scene->genSelectedList(corner);
        benchmark::DoNotOptimize(battle.scene->selectedList.size());
    }
    state.counters["group"] = double(battle.scene->selectedList.size());
}
BENCHMARK(BM_GroupSearchOneTypeBoard)->Unit(benchmark::kMicrosecond);

void BM_HintCheckerboard(benchmark::State& state) {
    Battle battle;
    battle.lay({"23232323", "32323232", "23232323", "32323232", "23232323", "32323232", "23232323"});
    for (auto _ : state) {
        battle.scene->OpenPrompt(0);
        battle.scene->upButton->stopAllActions();  // the pulse would pile up unstepped
    }
}
BENCHMARK(BM_HintCheckerboard)->Unit(benchmark::kMicrosecond);

void BM_NewBoardWithCopy(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) {
        state.PauseTiming();
        battle.clear();
        AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
        battle.scene->createCardMatrix();
        battle.scene->WriteCardMatrix();
    }
}
BENCHMARK(BM_NewBoardWithCopy)->Unit(benchmark::kMicrosecond);

void BM_ResumeNumberedBoard(benchmark::State& state) {
    Battle battle;
    Battle::numberSavedBoard();
    for (auto _ : state) {
        state.PauseTiming();
        battle.clear();
        AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
        battle.scene->ResumeCardMatrix();
    }
}
BENCHMARK(BM_ResumeNumberedBoard)->Unit(benchmark::kMicrosecond);

void BM_CreateSceneResumed(benchmark::State& state) {
    Battle battle(true);
    for (auto _ : state) {
        Scene* made = MainScene::createScene();
        state.PauseTiming();
        made->retain();
        AutoreleasePool::getInstance()->clear();
        made->release();  // the battle goes, as a replaced scene does
        GameRecord::shared()->setReadCardsMatrixFlag(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateSceneResumed)->Unit(benchmark::kMillisecond);

void BM_RefillFrameSoftware(benchmark::State& state) {
    auto renderer = SdlRenderer::createHeadless(1080, 1920);
    Battle battle(state.range(0) == 1);
    Director* director = Director::getInstance();
    director->setRenderer(renderer.get());
    director->mainLoop(1.0f / 60);  // uploads every texture
    // A move took 20 tiles out of the lower rows: they fall, and new tiles
    // enter above; a burst goes off on the board.
    MainScene* scene = battle.scene;
    int taken = 0;
    for (int r = 0; r < 3 && taken < 20; ++r)
        for (int c = 0; c < MainScene::kColumns && taken < 20; ++c, ++taken) scene->removePlayCard(scene->cardAt(c, r));
    scene->animateFallingPlayCards(scene->fillHoles(), &MainScene::createNewPlayCardLower);
    auto* burst = AnimationManager::shareAnimation()->createParticle("animation/explosion2.plist");
    burst->setPosition(300, 700);
    scene->tileLayer->addChild(burst);
    for (int i = 0; i < 6; ++i) director->mainLoop(1.0f / 60);
    for (auto _ : state) {
        director->drawScene();
        renderer->flush();
    }
    state.counters["draw_calls"] = renderer->getDrawCallCount();
}
BENCHMARK(BM_RefillFrameSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);


// Seats heroes ({hero, seat}), owned, and reloads them into the record.
void seatHeroes(const std::vector<std::pair<int, int>>& seats) {
    DBManager* db = DBManager::shareManager();
    for (auto [heroId, seat] : seats) {
        db->insertHeroWar(heroId, seat);
        db->changeWarHero(0, heroId);
        db->unlockHero(heroId);
    }
    db->getWarHeros();
    db->getHeros();
}

// A move's hero bookkeeping: the cool-down step of three cooling heroes
// and a growth of the seat-1 hero from grade 1 over four grades, each
// write going to the database.
void BM_HeroBookkeeping(benchmark::State& state) {
    Battle battle;
    seatHeroes({{2, 1}, {3, 2}, {4, 3}});
    DBManager* db = DBManager::shareManager();
    MainScene* scene = battle.scene;
    auto reset = [&] {
        for (int heroId : {2, 3, 4}) db->updateSkillTime(heroId, 5);
        db->updateGrade(1, 2);
        db->updateExperience(0, 2);
        db->getHeros();
        scene->herosInfo = GameRecord::shared()->allHeros;
        scene->heroMenu->removeFromParent();
        scene->initHero();
        scene->isHeroLevelUp = false;
        AutoreleasePool::getInstance()->clear();
    };
    reset();
    for (auto _ : state) {
        scene->updateSkillTimer();
        scene->refreshHeroGrade(30 + 45 + 60 + 85 + 10, 1);  // grades 2 to 5
        state.PauseTiming();
        if (scene->levelUpNewGrade != 5) state.SkipWithError("the growth did not reach grade 5");
        reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeroBookkeeping)->Unit(benchmark::kMillisecond);

// One box opening that grants a new hero (the unlock and the reload of the
// hero table) and starts its reveal.
void BM_OpenBox(benchmark::State& state) {
    Battle battle;
    MainScene* scene = battle.scene;
    scene->touchedPlayCard = scene->cardAt(3, 0);
    scene->openBoxType = CARD_BOX0;
    // A seed whose first draw lands on a hero band of the copper box.
    long seed = 1;
    for (;; ++seed) {
        srand48(seed);
        if (MainScene::getRandomNumber(1, 100) <= 90) break;
    }
    auto reset = [&] {
        SqliteHelper::shareDB()->updateData("update game_heros set hero_is_had = 0");
        DBManager::shareManager()->getHeros();
        while (scene->gameLayer->getChildrenCount() > 1) scene->gameLayer->getChildren().back()->removeFromParent();
        AutoreleasePool::getInstance()->clear();
        srand48(seed);
    };
    reset();
    for (auto _ : state) {
        scene->OpenBox(CARD_BOX0);
        state.PauseTiming();
        reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBox)->Unit(benchmark::kMillisecond);

// The frame of hero 16's skill with the most particles alive: 16 swords
// have landed on the two bottom rows of a full board, each with an
// explosion and a ring, drawn with the software renderer; a new board
// (/0), or one whose 56 numbers are shown (/1).
void BM_Hero16PeakFrameSoftware(benchmark::State& state) {
    auto renderer = SdlRenderer::createHeadless(1080, 1920);
    Battle battle(state.range(0) == 1);
    seatHeroes({{16, 1}});
    Director* director = Director::getInstance();
    director->setRenderer(renderer.get());
    director->mainLoop(1.0f / 60);
    MainScene* scene = battle.scene;
    auto particles = [scene] {
        int n = 0;
        for (Node* child : scene->tileLayer->getChildren())
            if (auto* batch = dynamic_cast<ParticleBatchNode*>(child))
                for (Node* system : batch->getChildren()) n += static_cast<ParticleSystem*>(system)->getParticleCount();
        return n;
    };
    // A first cast finds the frame of the peak, a second stops there.
    int peakFrame = 0, peak = 0;
    for (int cast = 0; cast < 2; ++cast) {
        srand48(16);
        scene->heroSkillManager(16, 1);
        for (int frame = 1; frame <= 90; ++frame) {
            director->mainLoop(1.0f / 60);
            if (cast == 0 && particles() > peak) peak = particles(), peakFrame = frame;
            if (cast == 1 && frame == peakFrame) break;
        }
        if (cast == 0)
            for (int frame = 0; frame < 240; ++frame) director->mainLoop(1.0f / 60);  // the refill ends
    }
    for (auto _ : state) {
        director->drawScene();
        renderer->flush();
    }
    state.counters["particles"] = particles();
    state.counters["frame"] = peakFrame;
    state.counters["draw_calls"] = renderer->getDrawCallCount();
}
BENCHMARK(BM_Hero16PeakFrameSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The swords and orbs of the registry off the scene and out of the lists.
void emptyRegistry() {
    Manager* registry = Manager::getInstance();
    for (SwordAttack* sword : registry->getSwordAttackVector()) sword->removeFromParentAndCleanup(true);
    registry->getSwordAttackVector().clear();
    for (shadowExp* orb : registry->getshadowExpVector()) orb->removeFromParentAndCleanup(true);
    registry->getshadowExpVector().clear();
}

// What the last timed move left on `scene` (swords, overlay, rings,
// numbers, the falls' call-back, its tiles) goes, since no frame runs to
// take it away; `built` are the scene's children before any move.
void clearLastMove(MainScene* scene, const std::vector<Node*>& built) {
    emptyRegistry();
    scene->stopAllActions();
    scene->noTouchLayer = nullptr;
    std::vector<Node*> left;
    for (Node* child : scene->getChildren())
        if (std::find(built.begin(), built.end(), child) == built.end()) left.push_back(child);
    for (Node* child : scene->tileLayer->getChildren()) left.push_back(child);
    for (Node* child : left) child->removeFromParentAndCleanup(true);
    for (PlayCard*& card : scene->playCardMatrix) {
        delete card;
        card = nullptr;
    }
}

// Lays `rows` on the battle's board and selects the group a tap on the
// bottom-left tile takes, with 21 turns left.
void selectForTap(Battle& battle, const std::vector<std::string>& rows) {
    MainScene* scene = battle.scene;
    scene->topMenu->setT_level_require_turn("21");
    battle.lay(rows);
    AutoreleasePool::getInstance()->clear();
    scene->touchedPlayCard = scene->cardAt(0, 0);
    scene->isStackMode = false;
    scene->genSelectedList(scene->touchedPlayCard);
}

// A tap on a group of 10 swords (row 0 and two above it): the resolver from
// its entry through launching the swords, taking the tiles off, the boss
// and turn checks and the falls' actions (no frame stepped).
void BM_TapMoveTenSwords(benchmark::State& state) {
    Battle battle;
    std::vector<std::string> rows = {"24242424", "42424242", "24242424", "42424242",
                                     "24242424", "11424242", "11111111"};
    MainScene* scene = battle.scene;
    const std::vector<Node*> built(scene->getChildren().begin(), scene->getChildren().end());
    for (auto _ : state) {
        state.PauseTiming();
        clearLastMove(scene, built);
        selectForTap(battle, rows);
        state.ResumeTiming();
        scene->deleteSelectedList();
    }
    state.counters["swords"] = double(Manager::getInstance()->getSwordAttackVector().size());
    emptyRegistry();
}
BENCHMARK(BM_TapMoveTenSwords)->Unit(benchmark::kMicrosecond);

// The same tap on 10 fish with three heroes seated, their skills cooling
// down: the resolver as above, the tiles taken off, and the writes the move
// makes to the database file (the three cool-downs and the seat-1 hero's
// experience, each group committed at once), measured in wall time.
void BM_TapMoveWithWrites(benchmark::State& state) {
    Battle battle;
    seatHeroes({{2, 1}, {3, 2}, {4, 3}});
    DBManager* db = DBManager::shareManager();
    std::vector<std::string> rows = {"24242424", "42424242", "24242424", "42424242",
                                     "24242424", "33424242", "33333333"};
    MainScene* scene = battle.scene;
    scene->heroMenu->removeFromParent();
    scene->initHero();
    const std::vector<Node*> built(scene->getChildren().begin(), scene->getChildren().end());
    for (auto _ : state) {
        state.PauseTiming();
        clearLastMove(scene, built);
        for (int heroId : {2, 3, 4}) db->updateSkillTime(heroId, 5);
        db->updateExperience(0, 2);
        db->getHeros();
        scene->herosInfo = GameRecord::shared()->allHeros;
        selectForTap(battle, rows);
        state.ResumeTiming();
        scene->deleteSelectedList();
    }
    db->getHeros();
    const RowTable& heroes = GameRecord::shared()->allHeros;
    if (heroes[1][15] != "4" || heroes[1][13] == "0") state.SkipWithError("the move wrote no cool-down or experience");
    emptyRegistry();
}
BENCHMARK(BM_TapMoveWithWrites)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One frame (no drawing) with 56 swords homing on the boss from all over
// the board and the per-frame boss check running; the swords go back to
// their places between frames.
void BM_SwordsHomingFrame(benchmark::State& state) {
    Battle battle;
    MainScene* scene = battle.scene;
    Director* director = Director::getInstance();
    std::vector<SwordAttack*> flying;
    for (int r = 0; r < MainScene::kRows; ++r)
        for (int c = 0; c < MainScene::kColumns; ++c) {
            SwordAttack* sword = SwordAttack::create();
            sword->initSword("effectSilhouette/sword_shadow.png");
            sword->setPosition(scene->tileLayer->convertToWorldSpace(MainScene::cellCentre(c, r)));
            sword->setTkill_hp(1);
            scene->addChild(sword);
            Manager::getInstance()->getSwordAttackVector().pushBack(sword);
            flying.push_back(sword);
        }
    std::vector<Vec2> start;
    for (SwordAttack* sword : flying) start.push_back(sword->getPosition());
    director->mainLoop(1.0f / 60);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < flying.size(); ++i) flying[i]->setPosition(start[i]);
        state.ResumeTiming();
        director->mainLoop(1.0f / 60);
    }
    state.counters["in_flight"] = double(Manager::getInstance()->getSwordAttackVector().size());
    emptyRegistry();
}
BENCHMARK(BM_SwordsHomingFrame)->Unit(benchmark::kMicrosecond);

// One drawn frame, software renderer: arg 0 the level-end sweep a third of
// the way through (the rings of the last ten tiles taken); the others a
// push-up's bomb chain six frames after it went off, with a ring and an
// explosion for every tile it took: 1 one bomb in the top row (its row and
// column, 14 tiles), 2 four bombs in a chain over rows 6, 3 and 0 and
// columns 2 and 6 (32 tiles), 3 a board of cross bombs (all 56).
void BM_ClearFrameSoftware(benchmark::State& state) {
    auto renderer = SdlRenderer::createHeadless(1080, 1920);
    Battle battle;
    Director* director = Director::getInstance();
    director->setRenderer(renderer.get());
    MainScene* scene = battle.scene;
    director->mainLoop(1.0f / 60);
    if (state.range(0) == 0) {
        scene->setNeedClear(true);
        for (int i = 0; i < 60; ++i) director->mainLoop(1.0f / 60);
    } else {
        const std::vector<std::string> boards[] = {
            {"23623232", "32323232", "23232323", "32323232", "23232323", "32323232", "23232323"},
            {"23623232", "32323232", "23232323", "32632262", "23232323", "32323232", "23232363"},
            std::vector<std::string>(MainScene::kRows, "66666666"),
        };
        battle.lay(boards[state.range(0) - 1]);
        scene->menuUpCallback(nullptr);
        for (int i = 0; i < 6; ++i) director->mainLoop(1.0f / 60);
    }
    for (auto _ : state) {
        director->drawScene();
        renderer->flush();
    }
    state.counters["draw_calls"] = renderer->getDrawCallCount();
}
BENCHMARK(BM_ClearFrameSoftware)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
