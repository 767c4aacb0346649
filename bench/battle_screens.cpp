// The first frame of every screen the battle opens, reached from a live
// battle, and the first frame of the battle again when a screen closes. A
// live battle is a resumed board with numbered tiles, three heroes seated
// with their skills ready, the boss swaying, after a few drawn frames. One
// iteration is the tap or call that opens the screen and the frame that
// follows it: the old scene torn down, the new one built, its pictures
// decoded and drawn. cold:1 is the first opening in a process (no picture
// decoded before, its transparency facts unknown, no font face opened and
// no text drawn but the battle's); cold:0 every later one (the pictures dropped at the last
// scene change, their facts known). window:0 draws with the software
// renderer into a 1080 x 1920 surface, as headless runs do; window:1 into
// the program's 540 x 960 window with the window's renderer (needs a
// display: run the program under xvfb-run, say; skipped without one). On
// a copy of the shipped database.
//
//   xvfb-run -a bench_battle_screens --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "AchieveScene.h"
#include "BenchSupport.h"
#include "BottomMenu.h"
#include "DBManager.h"
#include "DialogScene.h"
#include "GameRecord.h"
#include "HelpScene.h"
#include "HeroDetail.h"
#include "HeroList.h"
#include "HeroUpdate.h"
#include "MainMenu.h"
#include "MainScene.h"
#include "PassLevel.h"
#include "PurchaseScene.h"
#include "ScreenFrame.h"
#include "ShareFriends.h"
#include "SqliteHelper.h"
#include "engine.h"

namespace {

constexpr float kFrame = 1.0f / 60;
// The program's window: the 1080 x 1920 design at one half.
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
// Frames a screen runs before it is left (the battle: its entry actions
// under way, the boss swaying).
constexpr int kLiveFrames = 10;
// The hero of seat 1, whose pop-up opens the hero detail.
constexpr int kSeatedHero = 16;

// A director with a headless software renderer (or a window and its renderer) and the shipped game record made a
// player's save: the tutorial done, level 20, 5 free and 100 bought
// knives, heroes 16, 12 and 9 seated at grade 15 with their skills ready,
// and a saved board whose 56 tiles show numbers of two to four digits.
struct Live {
    bench::ShippedCopy copy;
    SDL_Window* window = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer;
    eng::Director* director = eng::Director::getInstance();
    std::string problem;

    explicit Live(bool inWindow) {
        director->reset();
        if (!copy.ok) {
            problem = "no shipped KELVData.db: build torvane_resources first";
            return;
        }
        if (inWindow) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
                window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                          kWindowHeight, SDL_WINDOW_SHOWN);
            if (!window) {
                problem = std::string("no window (run under xvfb-run): ") + SDL_GetError();
                return;
            }
            renderer = eng::SdlRenderer::createForWindow(window);
            eng::GLView* view = eng::GLView::create("bench", eng::Size(kWindowWidth, kWindowHeight));
            director->setOpenGLView(view);
            view->setDesignResolutionSize(1080, 1920, eng::ResolutionPolicy::FIXED_HEIGHT);
            if (renderer) renderer->setView(view);
        } else {
            renderer = eng::SdlRenderer::createHeadless(1080, 1920);
        }
        if (!renderer) {
            problem = "no renderer";
            return;
        }
        director->setRenderer(renderer.get());
        director->runWithScene(eng::Scene::create());
        SqliteHelper* db = SqliteHelper::shareDB();
        db->updateData("update lightning set fixed_lightning = 5, other_lightning = 100");
        db->updateData("delete from hero_war");
        db->updateData("insert into hero_war (hero_id, order_num) values (16, 1), (12, 2), (9, 3)");
        db->updateData(
            "update game_heros set hero_is_had = 1, hero_in_war = 1, hero_now_grade = 15, remain_skill_cooling = 0 "
            "where hero_uid in (16, 12, 9)");
        DBManager::shareManager()->loadGameRecord();
        GameRecord* record = GameRecord::shared();
        record->setNewGuideFlag(1);
        record->setSelectLevel(20);
        record->setNowLevel(20);
        record->level_boss_tag = 0;
        // The first battle deals a board; every later one resumes it, numbered.
        record->setReadCardsMatrixFlag(0);
        director->replaceScene(MainScene::createScene());
        frame();
        RowTable& rows = record->cardsMatrix;
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i][4] = std::to_string(10 + 37 * int(i));
    }
    ~Live() {
        director->reset();
        renderer.reset();
        if (window) {
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool ready(benchmark::State& state) const {
        if (!problem.empty()) state.SkipWithError(problem.c_str());
        return problem.empty();
    }
    void frame() {
        director->mainLoop(kFrame);
        renderer->flush();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    template <class Layer>
    Layer* shown() const {
        eng::Scene* scene = director->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
        return nullptr;
    }
    // A live battle: a new battle scene replaces the running one and runs
    // its first frames. `cold` forgets every picture, font face and text
    // picture first.
    MainScene* battle(bool cold) {
        director->replaceScene(eng::Scene::create());
        frame();
        if (cold) {
            director->getTextureCache()->removeAllTextures();
            eng::FontCache::getInstance()->clear();
            eng::Label::dropKeptPictures();
        }
        director->replaceScene(MainScene::createScene());
        frames(kLiveFrames);
        return shown<MainScene>();
    }
};

// The first node under `root` that is a menu item of `tag`.
eng::MenuItem* itemWithTag(eng::Node* root, int tag) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(child); item && item->getTag() == tag) return item;
        if (eng::MenuItem* found = itemWithTag(child, tag)) return found;
    }
    return nullptr;
}

template <class T>
T* firstOf(eng::Node* root) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (T* found = firstOf<T>(child)) return found;
    }
    return nullptr;
}

// A finger put down on the middle of `node` (its release is the tap).
eng::Vec2 pressOn(Live& live, eng::Node* node) {
    const eng::Size s = node->getContentSize();
    const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    live.director->getEventDispatcher()->dispatchTouchBegan(at);
    live.frame();
    return at;
}

// How a screen is opened from the live battle: run untimed on the battle
// (a finger put down, a pop-up or a screen on the way opened), it gives the
// timed step that opens the screen (the finger lifted, the call made),
// or null when the way there was not found.
using Route = std::function<std::function<void()>(Live&, MainScene*)>;

Route bottomBar(int tag) {
    return [tag](Live& live, MainScene* battle) -> std::function<void()> {
        eng::MenuItem* button = itemWithTag(battle->bottomMenu, tag);
        if (!button) return nullptr;
        const eng::Vec2 at = pressOn(live, button);
        return [&live, at] { live.director->getEventDispatcher()->dispatchTouchEnded(at); };
    };
}

Route heroDetail() {
    return [](Live& live, MainScene* battle) -> std::function<void()> {
        battle->clickHero(itemWithTag(battle->heroMenu, kSeatedHero));
        live.frames(12);  // the pop-up's scaling
        return [battle] { battle->popMenu(kSeatedHero, MainScene::POP_DETAILS); };
    };
}

// The screens one step further: the help from the battle's main menu, and
// a dialog from the hero detail the battle opened (withdrawing the hero).
Route helpFromMenu() {
    return [](Live& live, MainScene*) -> std::function<void()> {
        live.director->replaceScene(MainMenu::createScene());
        live.frames(kLiveFrames);
        auto* menu = live.shown<MainMenu>();
        auto* table = firstOf<eng::TableView>(menu);
        eng::TableViewCell* cell = table ? table->cellAtIndex(MainMenu::ROW_HELP) : nullptr;
        if (!cell) return nullptr;
        return [menu, table, cell] { menu->tableCellTouched(table, cell); };
    };
}

Route dialogFromHeroDetail() {
    return [](Live& live, MainScene* battle) -> std::function<void()> {
        battle->popMenu(kSeatedHero, MainScene::POP_DETAILS);
        live.frames(kLiveFrames);
        auto* page = live.shown<HeroDetail>();
        if (!page) return nullptr;
        return [page] { page->leaveFun(nullptr); };
    };
}

// The two screens the battle opens by itself: the level result at the end
// of the win's sweep (its last call, the board already cleared), and the
// hero level-up page at the end of the refill after a move that raised a
// seated hero's grade (built and shown as the refill does).
Route levelResult() {
    return [](Live& live, MainScene* battle) -> std::function<void()> {
        // The sweep: one tile a call, then the frames of its last rings.
        for (int i = 0; i < 56; ++i) battle->clearMatrixOneByOne();
        live.frames(kLiveFrames);
        return [battle] { battle->clearMatrixOneByOne(); };
    };
}

eng::Scene* levelUpPage() {
    HeroUpdate* page = HeroUpdate::create();
    if (!page) return nullptr;
    page->initUI(kSeatedHero, 15, 16);
    return screen::sceneWith(page);
}

Route levelUp() {
    return [](Live& live, MainScene*) -> std::function<void()> {
        return [&live] {
            if (eng::Scene* scene = levelUpPage()) live.director->replaceScene(scene);
        };
    };
}

void opening(benchmark::State& state, const Route& route) {
    Live live(state.range(1) != 0);
    if (!live.ready(state)) return;
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        MainScene* battle = live.battle(cold);
        const std::function<void()> open = battle ? route(live, battle) : nullptr;
        if (!open) {
            state.SkipWithError(battle ? "the way to the screen was not found" : "no battle");
            break;
        }
        state.ResumeTiming();

        open();
        live.frame();
    }
    if (live.shown<MainScene>()) state.SkipWithError("the screen did not open");
    state.counters["draw_calls"] = double(live.renderer->getDrawCallCount());
}

void coldAndWindow(benchmark::internal::Benchmark* b) {
    b->ArgNames({"cold", "window"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
}

void BM_ShopFromBattle(benchmark::State& state) { opening(state, bottomBar(BottomMenu::KNIFE_SHOP)); }
void BM_HeroListFromBattle(benchmark::State& state) { opening(state, bottomBar(BottomMenu::HERO_LIST)); }
void BM_AchievementsFromBattle(benchmark::State& state) { opening(state, bottomBar(BottomMenu::ACHIEVEMENTS)); }
void BM_ShareFromBattle(benchmark::State& state) { opening(state, bottomBar(BottomMenu::SHARE)); }
void BM_MainMenuFromBattle(benchmark::State& state) { opening(state, bottomBar(BottomMenu::MAIN_MENU)); }
void BM_HeroDetailFromBattle(benchmark::State& state) { opening(state, heroDetail()); }
void BM_HelpFromBattleMenu(benchmark::State& state) { opening(state, helpFromMenu()); }
void BM_DialogFromBattleHeroDetail(benchmark::State& state) { opening(state, dialogFromHeroDetail()); }
void BM_LevelResultFromBattle(benchmark::State& state) { opening(state, levelResult()); }
void BM_LevelUpFromBattle(benchmark::State& state) { opening(state, levelUp()); }
BENCHMARK(BM_ShopFromBattle)->Apply(coldAndWindow);
BENCHMARK(BM_HeroListFromBattle)->Apply(coldAndWindow);
BENCHMARK(BM_AchievementsFromBattle)->Apply(coldAndWindow);
BENCHMARK(BM_ShareFromBattle)->Apply(coldAndWindow);
BENCHMARK(BM_MainMenuFromBattle)->Apply(coldAndWindow);
BENCHMARK(BM_HeroDetailFromBattle)->Apply(coldAndWindow);
BENCHMARK(BM_HelpFromBattleMenu)->Apply(coldAndWindow);
BENCHMARK(BM_DialogFromBattleHeroDetail)->Apply(coldAndWindow);
BENCHMARK(BM_LevelResultFromBattle)->Apply(coldAndWindow);
BENCHMARK(BM_LevelUpFromBattle)->Apply(coldAndWindow);

// Back to the battle: a screen opened from a live battle runs a few frames,
// then its close button (or last page, or OK) builds a new battle; timed are
// the call and the frame that follows it.
template <class Layer>
void back(benchmark::State& state, const std::function<eng::Scene*()>& make,
          const std::function<void(Live&, Layer*)>& close,
          const std::function<void(Live&, Layer*)>& before = nullptr) {
    Live live(state.range(0) != 0);
    if (!live.ready(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        live.battle(false);
        live.director->replaceScene(make());
        live.frames(kLiveFrames);
        Layer* layer = live.shown<Layer>();
        if (!layer) {
            state.SkipWithError("the screen was not built");
            break;
        }
        if (before) before(live, layer);
        state.ResumeTiming();

        close(live, layer);
        live.frame();
    }
    if (!live.shown<MainScene>()) state.SkipWithError("the battle did not come back");
    state.counters["draw_calls"] = double(live.renderer->getDrawCallCount());
}

template <class Layer>
void closeButton(Live&, Layer* layer) {
    layer->closeFun(nullptr);
}

void BM_BattleFromShop(benchmark::State& state) {
    back<PurchaseScene>(state, PurchaseScene::createScene, closeButton<PurchaseScene>);
}
void BM_BattleFromHeroList(benchmark::State& state) {
    back<HeroList>(state, HeroList::createScene, closeButton<HeroList>);
}
void BM_BattleFromAchievements(benchmark::State& state) {
    back<AchieveScene>(state, AchieveScene::createScene, closeButton<AchieveScene>);
}
void BM_BattleFromShare(benchmark::State& state) {
    back<ShareFriends>(state, ShareFriends::createScene, closeButton<ShareFriends>);
}
void BM_BattleFromMainMenu(benchmark::State& state) {
    back<MainMenu>(state, MainMenu::createScene, closeButton<MainMenu>);
}
void BM_BattleFromHeroDetail(benchmark::State& state) {
    back<HeroDetail>(state, [] { return HeroDetail::createScene(kSeatedHero, "", DETAIL_IN_WAR); },
                     closeButton<HeroDetail>);
}
// The help's last page (all 13 pages, turned without drawing).
void BM_BattleFromHelp(benchmark::State& state) {
    back<HelpScene>(
        state,
        [] {
            HelpScene* help = HelpScene::create();
            help->initWithUI(0);
            return screen::sceneWith(help);
        },
        [](Live&, HelpScene* help) { help->menuNext(nullptr); },
        [](Live& live, HelpScene* help) {
            live.director->setRenderer(nullptr);
            while (help->getCurrentPage() < help->getPageCount()) {
                help->menuNext(nullptr);
                live.frames(40);  // the slide
            }
            live.director->setRenderer(live.renderer.get());
            live.frames(2);
        });
}
// A dialog whose OK returns to the battle (declining a new hero).
void BM_BattleFromDialog(benchmark::State& state) {
    back<DialogScene>(state,
                      [] {
                          return DialogScene::createScene("", "", std::to_string(kSeatedHero), DIALOG_DECLINE_HERO);
                      },
                      [](Live&, DialogScene* dialog) {
                          auto* ok = eng::Node::create();
                          ok->setTag(DialogScene::TAG_OK);
                          dialog->menuBack(ok);
                      });
}
// The level result's continue, which enters the next level afresh (level
// 20 won each time).
void BM_BattleFromLevelResult(benchmark::State& state) {
    back<PassLevel>(
        state,
        [] {
            GameRecord::shared()->setSelectLevel(20);
            return PassLevel::createScene();
        },
        [](Live&, PassLevel* result) { result->menuGoOn(nullptr); });
}
void BM_BattleFromLevelUp(benchmark::State& state) {
    back<HeroUpdate>(state, levelUpPage, [](Live&, HeroUpdate* page) { page->menuClose(nullptr); });
}
void inWindow(benchmark::internal::Benchmark* b) {
    b->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BattleFromShop)->Apply(inWindow);
BENCHMARK(BM_BattleFromHeroList)->Apply(inWindow);
BENCHMARK(BM_BattleFromAchievements)->Apply(inWindow);
BENCHMARK(BM_BattleFromShare)->Apply(inWindow);
BENCHMARK(BM_BattleFromMainMenu)->Apply(inWindow);
BENCHMARK(BM_BattleFromHeroDetail)->Apply(inWindow);
BENCHMARK(BM_BattleFromHelp)->Apply(inWindow);
BENCHMARK(BM_BattleFromDialog)->Apply(inWindow);
BENCHMARK(BM_BattleFromLevelResult)->Apply(inWindow);
BENCHMARK(BM_BattleFromLevelUp)->Apply(inWindow);

}  // namespace

BENCHMARK_MAIN();
