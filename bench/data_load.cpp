// The start-up load (the eighteen reads that fill the game record) and one
// board save, on a copy of the shipped database in a temporary writable
// directory.
#include <benchmark/benchmark.h>

#include <string>

#include "DBManager.h"
#include "GameRecord.h"
#include "ShippedCopy.h"

namespace {

void BM_StartUpLoad(benchmark::State& state) {
    ShippedCopy copy;
    if (!copy.ok) {
        state.SkipWithError("no shipped KELVData.db: build torvane_resources first");
        return;
    }
    for (auto _ : state) {
        DBManager::shareManager()->loadGameRecord();
        benchmark::DoNotOptimize(GameRecord::shared()->cardsMatrix.data());
    }
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMicrosecond);

void BM_BoardSave(benchmark::State& state) {
    ShippedCopy copy;
    if (!copy.ok) {
        state.SkipWithError("no shipped KELVData.db: build torvane_resources first");
        return;
    }
    DBManager::shareManager()->getCardsMatrix();
    RowTable& board = GameRecord::shared()->cardsMatrix;
    int k = 0;
    for (auto _ : state) {
        ++k;
        for (auto& row : board) row[4] = std::to_string(k);
        DBManager::shareManager()->updateCardsMatrix();
    }
}
BENCHMARK(BM_BoardSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
