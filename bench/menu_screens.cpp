// The first frame of the main menu, the level map and the achievements list
// (the screen made, the running scene replaced by it, one frame drawn with
// the software renderer at 1080 x 1920): with the pictures still decoded
// (cold:0, the cache told to drop nothing), and from an empty texture cache
// (cold:1, the first visit in a process: every picture decoded and its
// alpha scanned). The first frame of a screen whose pictures the cache
// dropped when the screen before replaced it (the main menu, the map, the
// achievements, the help pages and the hero list: every visit but the
// first). And one frame of the map while a fling brings new rows into
// view. On a copy of the shipped database.
//
//   bench_menu_screens --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>

#include "AchieveScene.h"
#include "BenchSupport.h"
#include "GameRecord.h"
#include "HelpScene.h"
#include "HeroList.h"
#include "MainMenu.h"
#include "MapScene.h"
#include "ScreenFrame.h"
#include "engine.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The shipped game record, a director with a headless software renderer
// and an empty scene running.
struct ScreenBench {
    bench::ShippedCopy copy;
    std::unique_ptr<eng::SdlRenderer> renderer;
    eng::Director* director = eng::Director::getInstance();

    ScreenBench() {
        director->reset();
        renderer = eng::SdlRenderer::createHeadless(1080, 1920);
        director->setRenderer(renderer.get());
        director->runWithScene(eng::Scene::create());
        if (!copy.ok) return;
        DBManager::shareManager()->loadGameRecord();
        GameRecord* record = GameRecord::shared();
        record->setMapOffset(1.0f);
        record->setSelectLevel(20);  // the map opens in the middle of its rows
        record->setNowLevel(20);
        record->setAchieveNum(7);
    }
    ~ScreenBench() { director->reset(); }

    void frame() {
        director->mainLoop(kFrame);
        renderer->flush();
    }
    // False (the benchmark skipped) without the shipped database.
    bool ready(benchmark::State& state) const {
        if (!copy.ok) state.SkipWithError("no shipped KELVData.db: build torvane_resources first");
        return copy.ok;
    }
};

template <eng::Scene* (*CreateScene)()>
void firstFrame(benchmark::State& state) {
    ScreenBench bench;
    if (!bench.ready(state)) return;
    eng::TextureCache* cache = bench.director->getTextureCache();
    cache->setDropsUnused(state.range(0) != 0);  // cold:0 keeps every picture
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing of the last screen stays: an empty scene (and, cold, no texture).
        bench.director->replaceScene(eng::Scene::create());
        bench.frame();
        if (state.range(0)) cache->removeAllTextures();
        state.ResumeTiming();

        bench.director->replaceScene(CreateScene());
        bench.frame();
    }
    state.counters["draw_calls"] = double(bench.renderer->getDrawCallCount());
}

void BM_MainMenuFirstFrame(benchmark::State& state) { firstFrame<MainMenu::createScene>(state); }
void BM_MapFirstFrame(benchmark::State& state) { firstFrame<MapScene::createScene>(state); }
void BM_AchievementsFirstFrame(benchmark::State& state) { firstFrame<AchieveScene::createScene>(state); }
BENCHMARK(BM_MainMenuFirstFrame)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFirstFrame)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AchievementsFirstFrame)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

eng::Scene* helpScene() {
    HelpScene* help = HelpScene::create();
    help->initWithUI(0);
    return screen::sceneWith(help);
}

// The screen's pictures were dropped by the cache when the empty scene
// replaced it (their alpha facts stay known, as in the program).
template <eng::Scene* (*CreateScene)()>
void droppedFirstFrame(benchmark::State& state) {
    ScreenBench bench;
    if (!bench.ready(state)) return;
    GameRecord::shared()->setNowLevel(12);  // the help shows all its pages
    eng::TextureCache* cache = bench.director->getTextureCache();
    bench.director->replaceScene(CreateScene());
    bench.frame();
    double left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.director->replaceScene(eng::Scene::create());
        bench.frame();
        left = double(cache->getPixelBytes());
        state.ResumeTiming();

        bench.director->replaceScene(CreateScene());
        bench.frame();
    }
    state.counters["draw_calls"] = double(bench.renderer->getDrawCallCount());
    state.counters["pictures_MiB"] = double(cache->getPixelBytes()) / (1 << 20);
    state.counters["left_after_drop_MiB"] = left / (1 << 20);
}

void BM_DroppedMainMenuFirstFrame(benchmark::State& state) { droppedFirstFrame<MainMenu::createScene>(state); }
void BM_DroppedMapFirstFrame(benchmark::State& state) { droppedFirstFrame<MapScene::createScene>(state); }
void BM_DroppedAchievementsFirstFrame(benchmark::State& state) { droppedFirstFrame<AchieveScene::createScene>(state); }
void BM_DroppedHelpFirstFrame(benchmark::State& state) { droppedFirstFrame<helpScene>(state); }
void BM_DroppedHeroListFirstFrame(benchmark::State& state) { droppedFirstFrame<HeroList::createScene>(state); }
BENCHMARK(BM_DroppedMainMenuFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DroppedMapFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DroppedAchievementsFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DroppedHelpFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DroppedHeroListFirstFrame)->Unit(benchmark::kMillisecond);

// Flicks the map's table: a quick drag of 600 (up when `up`) released while
// moving, so the table glides on and slows down.
void fling(eng::Director* director, bool up) {
    auto* input = director->getEventDispatcher();
    const float step = up ? 150 : -150;
    eng::Vec2 at(540, up ? 700 : 1300);
    input->dispatchTouchBegan(at);
    for (int i = 0; i < 4; ++i) {
        at.y += step;
        input->dispatchTouchMoved(at);
    }
    input->dispatchTouchEnded(at);
}

// Each iteration is one frame of a gliding map in which a row comes into
// view (manual time: the frames in between, and the flicks, are not counted).
void BM_MapFlingFrame(benchmark::State& state) {
    ScreenBench bench;
    if (!bench.ready(state)) return;
    bench.director->replaceScene(MapScene::createScene());
    bench.frame();
    auto* map = dynamic_cast<MapScene*>(bench.director->getRunningScene()->getChildren().at(0));
    if (!map) {
        state.SkipWithError("the map could not be built");
        return;
    }
    eng::TableView* table = map->getTableView();
    const float lowest = table->minContainerOffset().y;
    auto shownRange = [table] {
        auto cells = table->getVisibleCells();
        return cells.empty() ? std::make_pair(ssize_t(-1), ssize_t(-1))
                             : std::make_pair(cells.front()->getIdx(), cells.back()->getIdx());
    };
    float last = table->getContentOffset().y;
    long frames = 0;
    for (auto _ : state) {
        for (;;) {
            const auto before = shownRange();
            const auto start = std::chrono::steady_clock::now();
            bench.frame();
            const auto end = std::chrono::steady_clock::now();
            ++frames;
            const float now = table->getContentOffset().y;
            const bool newRows = shownRange() != before;
            if (now == last) fling(bench.director, now < lowest / 2);  // at rest: flick towards the far end
            last = table->getContentOffset().y;
            if (newRows) {
                state.SetIterationTime(std::chrono::duration<double>(end - start).count());
                break;
            }
        }
    }
    state.counters["frames_per_new_row_frame"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_MapFlingFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
