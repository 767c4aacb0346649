/*
 * Tests both directions of the Java bridge. Outgoing calls first look up a method by class, name
 * and signature, which fills a JavaMethodInfo, and then call through it. Incoming callbacks are
 * native functions that may be called on any thread; they queue their value, and the handler runs
 * when the main thread calls runPending(). The desktop methods join the two, since calling them
 * queues the callbacks a device would send. Bridge, handlers and queue are shared by the process,
 * so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/DesktopJavaMethods.h"
#include "base/FileUtils.h"
#include "platform/JavaBridge.h"
#include "TempDir.h"

using namespace eng;

namespace {

class BridgeTest : public ::testing::Test {
protected:
    // A callback left in the queue by an earlier test would otherwise run at this test's first
    // runPending().
    void SetUp() override { MainThreadQueue::getInstance()->discardPending(); }
    // Methods and handlers capture locals of the test by reference. They have to go before another
    // test can reach them, or they would write to variables that no longer exist.
    void TearDown() override {
        JavaBridge::getInstance()->clear();
        for (auto which : {NativeCallback::ShareSuccess, NativeCallback::SharePassLevelSuccess,
                           NativeCallback::PaySuccess})
            setNativeCallbackHandler(which, nullptr);
        MainThreadQueue::getInstance()->discardPending();
    }
};

}  // namespace

TEST_F(BridgeTest, MethodsAreFoundOnlyByClassNameAndSignature) {
    auto* bridge = JavaBridge::getInstance();
    std::string seen;
    bridge->registerStringMethod(kHostActivityClass, "getAndroidInstalltionID", [&](const std::string& arg) {
        seen = arg;
        return std::optional<std::string>("id-1");
    });
    // An empty optional stands for a Java null; the caller gets an empty string for it.
    bridge->registerStringMethod(kHostActivityClass, "getAndroidDeviceInf",
                                 [](const std::string&) { return std::optional<std::string>(); });  // null
    int exits = 0;
    bridge->registerVoidMethod(kHostActivityClass, "exit", [&] { ++exits; });
    bridge->registerIntMethod(kHostActivityClass, "SMS_SDKBuy", [](int id) { return id * 2; });

    JavaMethodInfo info;
    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "getAndroidInstalltionID",
                                            kSignatureStringToString));
    EXPECT_EQ(bridge->callStaticStringMethod(info, "haha"), "id-1");
    EXPECT_EQ(seen, "haha");
    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "getAndroidDeviceInf", kSignatureStringToString));
    EXPECT_EQ(bridge->callStaticStringMethod(info, "wow"), "");
    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "exit", "()V"));
    bridge->callStaticVoidMethod(info);
    EXPECT_EQ(exits, 1);
    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "SMS_SDKBuy", "(I)I"));
    // Removed after the lookup but before the call: the info holds what it needs to run the
    // method, so 1001 still gives 2002, while a new lookup fails below.
    bridge->unregisterMethod(kHostActivityClass, "SMS_SDKBuy", "(I)I");
    EXPECT_EQ(bridge->callStaticIntMethod(info, 1001), 2002);  // a found method stays callable

    LogCapture capture;
    // Each row misses for a different reason, so a lookup that ignored the class or the signature
    // would wrongly succeed on one of them.
    const char* const missing[][3] = {
        {kHostActivityClass, "SMS_SDKBuy", "(I)I"},             // unregistered
        {kHostActivityClass, "exit", "(I)I"},                   // other signature
        {"org/other/Activity", "exit", "()V"},                  // other class
        {kHostActivityClass, "sendMsgToFriend", "()V"},         // never registered
    };
    for (const auto& m : missing) {
        // The info still carries earlier content here. A failed lookup must leave it empty, or a
        // caller that ignored the result could run the wrong method.
        info.methodName = "stale";
        EXPECT_FALSE(bridge->getStaticMethodInfo(info, m[0], m[1], m[2])) << m[1] << m[2];
        EXPECT_FALSE(info);
    }
    // One log line for each failed lookup.
    EXPECT_EQ(capture.lines().size(), 4u);
    // Calling through an empty info or in the wrong shape does nothing.
    EXPECT_EQ(bridge->callStaticIntMethod(info, 5), 0);
    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "exit", "()V"));
    // "exit" was found as a void method. Calling it as a string method gives an empty string and
    // doesn't run it, so the counter stays at 1.
    EXPECT_EQ(bridge->callStaticStringMethod(info, "x"), "");
    EXPECT_EQ(exits, 1);
}

TEST_F(BridgeTest, CallbacksFromFourThreadsAllRunOnTheMainThread) {
    struct Arrival {
        NativeCallback which;
        int value;
        std::thread::id thread;
    };
    // It needs no mutex, because the handlers run inside runPending() and not on the threads that
    // call in.
    std::vector<Arrival> arrivals;  // touched on the main thread only
    for (auto which : {NativeCallback::ShareSuccess, NativeCallback::SharePassLevelSuccess,
                       NativeCallback::PaySuccess})
        setNativeCallbackHandler(which, [&arrivals, which](int v) {
            arrivals.push_back({which, v, std::this_thread::get_id()});
        });

    constexpr int kPerThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The value carries thread and index: call 7 of thread 2 sends 20007, which is
                // split again with / 10000 and % 10000. This works while kPerThread stays below
                // 10000.
                int v = t * 10000 + i;
                switch (i % 3) {
                    case 0: Java_com_orlenta_game_zq_wxapi_WXEntryActivity_shareSuccess(nullptr, nullptr, v); break;
                    case 1:
                        Java_com_orlenta_game_zq_wxapi_WXEntryActivity_sharePassLevelSuccess(nullptr, nullptr, v);
                        break;
                    default: Java_org_torvane_app_TorvaneActivity_paySuccess(nullptr, nullptr, v); break;
                }
            }
        });
    // All threads are joined before the queue runs, so one runPending() has to deliver all 1200
    // values.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(arrivals.empty());  // nothing ran on the callers' threads
    MainThreadQueue::getInstance()->runPending();

    ASSERT_EQ(arrivals.size(), 4u * kPerThread);
    // The next index expected from each thread. Calls of different threads may mix in any way, but
    // within a thread none may be lost, doubled or overtaken.
    std::vector<int> next(4, 0);
    for (const auto& a : arrivals) {
        EXPECT_EQ(a.thread, std::this_thread::get_id());
        int t = a.value / 10000, i = a.value % 10000;
        // Fatal, because t is used as an index into next on the following line.
        ASSERT_LT(t, 4);
        EXPECT_EQ(i, next[t]++);  // each thread's calls in its order
        // Relies on the enum values 0, 1 and 2 matching the cases of the switch above.
        EXPECT_EQ(static_cast<int>(a.which), i % 3);
    }
}

TEST_F(BridgeTest, CallbackWithoutHandlerIsLogged) {
    Java_org_torvane_app_TorvaneActivity_paySuccess(nullptr, nullptr, 1003);
    // The capture may start after the call, since a missing handler is noticed only when the queue
    // runs.
    LogCapture capture;
    MainThreadQueue::getInstance()->runPending();
    EXPECT_TRUE(capture.contains("paySuccess(1003)"));
}

TEST_F(BridgeTest, DesktopMethods) {
    test::TempDir dir;
    auto* fu = FileUtils::getInstance();
    // Set before the first call, because the installation id is stored in this directory.
    fu->setWritablePath(dir.path());
    int exits = 0;
    registerDesktopJavaMethods([&] { ++exits; });
    auto* bridge = JavaBridge::getInstance();
    JavaMethodInfo info;

    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "getAndroidInstalltionID",
                                            kSignatureStringToString));
    std::string id = bridge->callStaticStringMethod(info, "haha");
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(bridge->callStaticStringMethod(info, "haha"), id);
    EXPECT_EQ(desktopInstallationId(dir.path()), id);  // kept in the writable directory
    test::TempDir other;
    EXPECT_NE(desktopInstallationId(other.path()), id);
    // A stored file that doesn't hold a valid id isn't returned as it is: the 7 bytes written here
    // still lead to an id of 36 characters.
    ASSERT_TRUE(fu->writeStringToFile("garbage", other.path() + "installation-id"));
    EXPECT_EQ(desktopInstallationId(other.path()).size(), 36u);

    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "getAndroidDeviceInf", kSignatureStringToString));
    EXPECT_FALSE(bridge->callStaticStringMethod(info, "wow").empty());

    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "exit", kSignatureVoid));
    bridge->callStaticVoidMethod(info);
    EXPECT_EQ(exits, 1);

    std::vector<std::pair<NativeCallback, int>> reports;
    for (auto which : {NativeCallback::ShareSuccess, NativeCallback::SharePassLevelSuccess,
                       NativeCallback::PaySuccess})
        setNativeCallbackHandler(which, [&reports, which](int v) { reports.push_back({which, v}); });
    // Three methods are called here but only two reports of ShareSuccess are expected below, so
    // one of them reports nothing.
    for (const char* name : {"updateGameVersion", "sendMsgToFriend", "sendMsgToTimeLine"}) {
        ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, name, kSignatureVoid)) << name;
        bridge->callStaticVoidMethod(info);
    }
    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "SMS_SDKBuy", kSignatureIntToInt));
    bridge->callStaticIntMethod(info, 1004);
    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kHostActivityClass, "passLevelSendMsgToTimeLine",
                                            kSignatureIntToInt));
    // The argument isn't passed back: 3 goes in and the report carries 1, unlike the purchase,
    // which reports its own 1004.
    bridge->callStaticIntMethod(info, 3);
    EXPECT_TRUE(reports.empty());  // reported at the next frame
    MainThreadQueue::getInstance()->runPending();
    // The list is compared in order, so reports must arrive in the order of the calls.
    std::vector<std::pair<NativeCallback, int>> expected = {{NativeCallback::ShareSuccess, 1},
                                                           {NativeCallback::ShareSuccess, 1},
                                                           {NativeCallback::PaySuccess, 1004},
                                                           {NativeCallback::SharePassLevelSuccess, 1}};
    EXPECT_EQ(reports, expected);
    // The path is process-wide and its directory goes away with the test.
    fu->setWritablePath("");
}
