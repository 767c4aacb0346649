// The online screens: reading a ranking reply of 100 entries (the text
// choice, the response log line, the parse and the rows), alone and with the
// byte-per-line dump into a file log as the program writes it; and one frame
// of the home screen drawn with the software renderer at 1080 x 1920 (the
// full-screen art and the title shine, clipped by the title word's pixels).
//
//   bench_online --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameServer.h"
#include "HomeScene.h"
#include "LoopbackServer.h"
#include "engine.h"
#include "platform/HostConfig.h"

using namespace eng;

namespace {

std::vector<char> rankingBody(int entries) {
    std::string body = "{\"ranking\":57,\"headNum\":\"5\",\"nickName\":\"Linux 6.1.0 x86_64\",\"topScore\":\"31337\","
                       "\"installUUID\":\"0f8e4c2a-7d41-4b6e-9a53-2c1d8e7f6a90\",\"jsonArray\":[";
    for (int i = 0; i < entries; ++i) {
        char entry[256];
        std::snprintf(entry, sizeof entry,
                      "%s{\"ranking\":%d,\"headNum\":\"%d\",\"nickName\":\"player number %d\",\"topScore\":\"%d\","
                      "\"installUUID\":\"0f8e4c2a-7d41-4b6e-9a53-%012d\"}",
                      i ? "," : "", i + 1, i % 18 + 1, i, 900000 - i * 37, i);
        body += entry;
    }
    body += "]}\n";
    return std::vector<char>(body.begin(), body.end());
}

// What the ranking screen does with a reply after the dump.
std::size_t readReply(const std::vector<char>& body) {
    std::string text = gameserver::rankingReplyText(body);
    log("*******response: %s*******", logQuote(text).c_str());
    gameserver::RankingReply reply = gameserver::readRankingReply(text.data(), text.size());
    return reply.rows.size();
}

void BM_ReadRankingReply(benchmark::State& state) {
    std::vector<char> body = rankingBody(100);
    setLogSink([](const std::string&) {});
    for (auto _ : state) benchmark::DoNotOptimize(readReply(body));
    setLogSink(nullptr);
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(BM_ReadRankingReply)->Unit(benchmark::kMicrosecond);

// The same with the whole receive log into a file, each line written and
// flushed as the program's --log does.
void BM_ReadRankingReplyWithDumpToFile(benchmark::State& state) {
    std::vector<char> body = rankingBody(100);
    char path[] = "/tmp/torvane-bench-log-XXXXXX";
    int fd = ::mkstemp(path);
    FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
        state.SkipWithError("cannot make a log file");
        return;
    }
    setLogSink([file](const std::string& line) {
        std::fputs(line.c_str(), file);
        if (line.empty() || line.back() != '\n') std::fputc('\n', file);
        std::fflush(file);
    });
    auto* request = new HttpRequest();
    request->setTag("POST test2");
    auto* response = new HttpResponse(request);
    response->setSucceed(true);
    response->setResponseCode(200);
    response->setResponseData(body);
    for (auto _ : state) {
        gameserver::logReply(response, gameserver::Dump::AllButLastByte);
        benchmark::DoNotOptimize(readReply(body));
        state.PauseTiming();
        std::rewind(file);
        state.ResumeTiming();
    }
    setLogSink(nullptr);
    response->release();
    request->release();
    std::fclose(file);
    std::remove(path);
    state.counters["lines"] = double(body.size() + 3);
}
BENCHMARK(BM_ReadRankingReplyWithDumpToFile)->Unit(benchmark::kMillisecond);

void BM_HomeFrameSoftware(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    setLogSink([](const std::string&) {});
    // The login goes to a port where nothing listens.
    HostConfig::shared().serverPort = test::LoopbackServer::closedPort();
    auto renderer = SdlRenderer::createHeadless(1080, 1920);
    d->setRenderer(renderer.get());
    d->runWithScene(HomeScene::createScene());
    for (int i = 0; i < 90; ++i) d->mainLoop(1.0f / 60);  // the spark over the middle of the word
    for (auto _ : state) {
        d->drawScene();
        renderer->flush();
    }
    state.counters["draw_calls"] = renderer->getDrawCallCount();
    HttpClient::destroyInstance();
    MainThreadQueue::getInstance()->discardPending();
    d->reset();
    setLogSink(nullptr);
}
BENCHMARK(BM_HomeFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
