// The level-pass screenshot: `PassLevel::screenShoot` on a shown level
// result (level 20, three heroes seated): the running scene drawn into a
// 1080 x 1920 render texture, the JPEG written into the writable
// directory, "index" stored and the previous picture deleted. On a copy of
// the shipped database in a temporary directory.
//
//   bench_level_result --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "GameRecord.h"
#include "PassLevel.h"
#include "engine.h"
#include "platform/UserDefault.h"

namespace {

void BM_ScreenShoot(benchmark::State& state) {
    bench::ShippedCopy copy;
    if (!copy.ok) {
        state.SkipWithError("no shipped KELVData.db: build torvane_resources first");
        return;
    }
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    eng::UserDefault::destroyInstance();  // "index" in the temporary directory
    DBManager::shareManager()->loadGameRecord();
    GameRecord* record = GameRecord::shared();
    record->setSelectLevel(20);
    record->setNewGuideFlag(1);
    record->warHeros = {{"1", "3", "1"}, {"2", "5", "2"}, {"3", "9", "3"}};
    std::unique_ptr<eng::SdlRenderer> screen = eng::SdlRenderer::createHeadless(1080, 1920);
    director->setRenderer(screen.get());
    director->runWithScene(PassLevel::createScene());
    director->mainLoop(1.0f / 60);
    auto* layer = dynamic_cast<PassLevel*>(director->getRunningScene()->getChildren().at(0));
    if (!layer) {
        state.SkipWithError("the level result could not be built");
        return;
    }
    for (auto _ : state) {
        if (!layer->screenShoot()) {
            state.SkipWithError("the screenshot was not written");
            break;
        }
    }
    director->reset();
    eng::UserDefault::destroyInstance();
}
BENCHMARK(BM_ScreenShoot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
