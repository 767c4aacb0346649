// The start-up load (the eighteen reads that fill the game record) and one
// board save, on a copy of the shipped database in a temporary writable
// directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DBManager.h"
#include "GameRecord.h"
#include "base/Log.h"
#include "base/FileUtils.h"

namespace {

// Copies the shipped database into a fresh writable directory and opens it.
class ShippedCopy {
public:
    ShippedCopy() {
        char pattern[] = "/tmp/torvane-bench-XXXXXX";
        if (mkdtemp(pattern)) dir = pattern;
        const std::string shipped = std::string(TORVANE_RESOURCES_DIR) + "/KELVData.db";
        std::error_code ec;
        std::filesystem::copy_file(shipped, dir + "/KELVData.db", ec);
        ok = !dir.empty() && !ec;
        if (!ok) return;
        eng::setLogSink([](const std::string&) {});
        eng::FileUtils::getInstance()->setWritablePath(dir);
        DBManager::shareManager()->initAllDB();
    }
    ~ShippedCopy() {
        eng::setLogSink({});
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    bool ok = false;
};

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
