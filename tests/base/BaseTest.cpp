#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/Geometry.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/PixelMemory.h"
#include "base/Ref.h"
#include "base/Value.h"
#include "base/Vector.h"

using namespace eng;

namespace {
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;
}  // namespace

TEST(Ref, AutoreleasePoolReleasesOnDrain) {
    auto* obj = new Counted();
    obj->autorelease();
    obj->retain();  // an owner keeps it past the drain
    AutoreleasePool::getInstance()->clear();
    // Creation gives a count of 1 and autorelease adds none; retain makes it 2, and the drain
    // takes back one.
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    EXPECT_EQ(Counted::alive, 1);
    obj->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Vector, RetainsOnAppendAndReleasesOnErase) {
    auto* a = new Counted();
    auto* b = new Counted();
    {
        Vector<Counted*> v;
        v.pushBack(a);
        v.pushBack(b);
        // One count belongs to `new` and one to the vector. Copying the vector retains its
        // elements again, hence 3 below.
        EXPECT_EQ(a->getReferenceCount(), 2u);
        Vector<Counted*> copy = v;
        EXPECT_EQ(a->getReferenceCount(), 3u);
        copy.eraseObject(a);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // A second erase finds nothing and must not release the object again.
        EXPECT_FALSE(copy.eraseObject(a));
        a->release();
        b->release();
        EXPECT_EQ(Counted::alive, 2);  // the vectors still hold them
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Geometry, TransformConcatAndInverse) {
    AffineTransform move = AffineTransform::make(1, 0, 0, 1, 10, 5);
    AffineTransform scale = AffineTransform::make(2, 0, 0, 3, 0, 0);
    AffineTransform both = move.concat(scale);  // scale, then move
    // (1, 1) scales to (2, 3) and then moves to (12, 8). Moving first would give (22, 18).
    EXPECT_TRUE(both.apply(Vec2(1, 1)).fuzzyEquals(Vec2(12, 8), 1e-5f));
    EXPECT_TRUE(both.inverse().apply(Vec2(12, 8)).fuzzyEquals(Vec2(1, 1), 1e-5f));
    Rect box = both.apply(Rect(0, 0, 1, 1));
    EXPECT_EQ(box, Rect(10, 5, 2, 3));
}

TEST(Value, ConversionsAndDescription) {
    struct Case {
        Value v;
        int i;
        std::string s;
    } cases[] = {
        {Value(7), 7, "7"},
        {Value(2.5), 2, "2.5"},
        {Value(-2.5), -2, "-2.5"},
        // Doubles beyond int's range saturate; NaN has no value.
        {Value(4294967296.0), 2147483647, "4.294967e+09"},
        {Value(-1e300), -2147483647 - 1, "-1e+300"},
        {Value(std::nan("")), 0, "nan"},
        {Value("42x"), 42, "42x"},
        {Value(true), 1, "true"},
        {Value(), 0, ""},
    };
    // Fractions are cut towards zero, so -2.5 gives -2 and not -3.
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_EQ(c.v.asString(), c.s);
    }
    ValueMap m{{"k", Value("v")}, {"n", Value(ValueVector{Value(1), Value(2)})}};
    std::string text = Value(m).getDescription();
    EXPECT_NE(text.find("\"k\": \"v\""), std::string::npos);
    EXPECT_TRUE(Value(3).asValueMap().empty());
}

TEST(Log, CaptureCollectsFormattedLines) {
    LogCapture capture;
    log("open db failed ,error :%d ,cause: %s ", 14, "unable to open");
    EXPECT_TRUE(capture.contains("error :14 ,cause: unable to open "));
    // Lines of any length come whole; an empty format gives an empty line.
    for (std::size_t n : {254u, 255u, 256u, 5000u}) {
        std::string text(n, 'x');
        log("%s!", text.c_str());
        EXPECT_EQ(capture.lines().back(), text + "!") << n;
    }
    log("%s", "");
    EXPECT_EQ(capture.lines().back(), "");
}

TEST(MainThreadQueue, WorkFromThreadsRunsInOrderOnDrain) {
    auto* q = MainThreadQueue::getInstance();
    // Clears work left by earlier tests, which would upset the exact counts below.
    q->discardPending();
    std::vector<int> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) q->post([&seen, t] { seen.push_back(t); });
        });
    // Joining first means all 400 posts are in. The jobs run in runPending on this thread, so
    // `seen` needs no lock.
    for (auto& th : threads) th.join();
    EXPECT_EQ(q->runPending(), 400u);
    EXPECT_EQ(seen.size(), 400u);
    q->post([&] { q->post([&] { seen.push_back(99); }); });
    EXPECT_EQ(q->runPending(), 1u);  // work posted while draining waits
    EXPECT_EQ(q->runPending(), 1u);
    EXPECT_EQ(seen.back(), 99);
}

// Pixel buffers either side of 64 KiB, where they start to be mappings of
// their own (a 128 x 128 picture of RGBA32 pixels is exactly that size):
// each comes zero-filled, is freed the way it was allocated, and a mapped
// one is gone from the address space once freed.
TEST(PixelMemory, BuffersAtTheMappingThresholdAreFreedTheWayTheyWereAllocated) {
    const std::size_t threshold = 128 * 128 * 4;
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // Whether every page of [p, p + n) is mapped.
    auto mapped = [page](std::uintptr_t at, std::size_t n) {
        const std::uintptr_t start = at & ~(page - 1), end = at + n;
        std::vector<unsigned char> pages((end - start + page - 1) / page);
        return ::mincore(reinterpret_cast<void*>(start), end - start, pages.data()) == 0 || errno != ENOMEM;
    };
    for (std::size_t bytes : {threshold - 1, threshold, threshold + 1}) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(allocatePixels(bytes));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(std::all_of(p, p + bytes, [](unsigned char b) { return b == 0; }));
        std::fill(p, p + bytes, 0xA5);
        const auto at = std::uintptr_t(p);
        freePixels(p, bytes);
        if (bytes >= threshold) {
            EXPECT_FALSE(mapped(at, bytes)) << "back to the system";
        }
    }
}
