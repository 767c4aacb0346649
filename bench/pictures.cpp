// Decoding pictures into textures through the texture cache: a full-screen
// background (1080 x 1920), a help page (1000 x 1300) and an icon (100 x
// 100), each decoded from
// its PNG file and dropped again, with its alpha facts already known (as
// when a dropped picture is asked for again, known:1) and not (the first
// decoding in a process, known:0).
//
//   bench_pictures --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>

#include "engine.h"

namespace {

void decode(benchmark::State& state, const std::string& file) {
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    eng::TextureCache* cache = director->getTextureCache();
    const std::string path = std::string(TORVANE_RESOURCES_DIR) + "/" + file;
    const bool known = state.range(0) != 0;
    double bytes = 0;
    for (auto _ : state) {
        eng::Texture2D* t = cache->addImage(path);
        if (t->isPlaceholder() || !t->loadPixels()) {
            state.SkipWithError(("cannot decode " + path).c_str());
            break;
        }
        bytes += double(t->getPixelBytes());
        state.PauseTiming();
        eng::AutoreleasePool::getInstance()->clear();
        if (known)
            cache->removeUnusedTextures();
        else
            cache->removeAllTextures();
        state.ResumeTiming();
    }
    state.counters["MB_per_s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    director->reset();
}

void BM_DecodeBackground(benchmark::State& state) { decode(state, "main_bg.png"); }
void BM_DecodeHelpPage(benchmark::State& state) { decode(state, "help/helpTip3.png"); }
void BM_DecodeIcon(benchmark::State& state) { decode(state, "hero/box1.png"); }
BENCHMARK(BM_DecodeBackground)->ArgName("known")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeHelpPage)->ArgName("known")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIcon)->ArgName("known")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
