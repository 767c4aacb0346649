// The hero screens' builds, headless, on a copy of the shipped database:
// one hero-list row rebuilt in a recycled cell (the copies of the hero and
// unlock tables, its nodes and labels), a reload of the rows in view, and
// the detail page of a new hero with three heroes seated.
//
//   bench_hero_screens --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "HeroDetail.h"
#include "HeroList.h"
#include "SqliteHelper.h"
#include "engine.h"

namespace {

// A running scene and the shipped data loaded into the game record.
struct Screens {
    bench::ShippedCopy copy;
    eng::Scene* scene = nullptr;

    Screens() {
        eng::Director::getInstance()->reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        if (!copy.ok) return;
        DBManager::shareManager()->loadGameRecord();
        GameRecord::shared()->setHeroListOffset(1.0f);
    }
    ~Screens() { eng::Director::getInstance()->reset(); }
};

void BM_HeroListRow(benchmark::State& state) {
    Screens screens;
    if (!screens.copy.ok) return state.SkipWithError("no shipped KELVData.db: build torvane_resources first");
    HeroList* list = HeroList::create();
    screens.scene->addChild(list);
    eng::TableView* table = list->getTable();
    const ssize_t inView = static_cast<ssize_t>(table->getVisibleCells().size());
    ssize_t i = 0;
    for (auto _ : state) {
        // Recycles the row's cell and has the list empty and rebuild it.
        table->updateCellAtIndex(i);
        i = (i + 1) % inView;
    }
    eng::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_HeroListRow)->Unit(benchmark::kMicrosecond);

void BM_HeroListReload(benchmark::State& state) {
    Screens screens;
    if (!screens.copy.ok) return state.SkipWithError("no shipped KELVData.db: build torvane_resources first");
    HeroList* list = HeroList::create();
    screens.scene->addChild(list);
    for (auto _ : state) {
        list->getTable()->reloadData();
        eng::AutoreleasePool::getInstance()->clear();
    }
    state.counters["rows"] = static_cast<double>(list->getTable()->getVisibleCells().size());
}
BENCHMARK(BM_HeroListReload)->Unit(benchmark::kMicrosecond);

void BM_HeroDetailNewHeroThreeSeated(benchmark::State& state) {
    Screens screens;
    if (!screens.copy.ok) return state.SkipWithError("no shipped KELVData.db: build torvane_resources first");
    SqliteHelper* db = SqliteHelper::shareDB();
    db->updateData("delete from hero_war");
    for (int seat = 1; seat <= 3; ++seat)
        db->insertData("insert into hero_war (hero_id,order_num) values (" + std::to_string(seat + 1) + "," +
                       std::to_string(seat) + ")");
    db->updateData("update game_heros set hero_in_war = 1, hero_is_had = 1, remain_skill_cooling = 2 "
                   "where hero_uid in (2, 3, 4)");
    DBManager::shareManager()->getWarHeros();
    DBManager::shareManager()->getHeros();
    for (auto _ : state) {
        HeroDetail* page = HeroDetail::create();
        page->initWithUI(10, "75", DETAIL_NEW_HERO);
        screens.scene->addChild(page, 101);
        state.PauseTiming();
        page->removeFromParent();
        eng::AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeroDetailNewHeroThreeSeated)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
