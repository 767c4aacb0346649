// The host app's three call-backs: made on other threads, each takes effect
// on the main thread at the next frame, once; the start-up sets them.
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "HostApp.h"
#include "OnlineTestSupport.h"

using namespace eng;

namespace {

// Makes each native entry point run on a thread that is joined before the test goes on, then steps
// the director and compares three places: the game record in memory, the database row behind it,
// and the running scene. Set-up registers the handlers and starts every test from the same state:
// achievements 5 and 6 open, 7 in the bought pool and 2 in the fixed one. It writes these by SQL
// and only then reloads the record, since the record in memory would otherwise keep the old
// values.
class HostAppTest : public onlinetest::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        hostapp::registerNativeCallbacks();
        Sql().exec("update achievement set achieve_completion = 0 where achieve_uid in (5, 6)");
        Sql().exec("update lightning set other_lightning = 7, fixed_lightning = 2");
        DBManager::shareManager()->loadGameRecord();
    }
    gametest::Sql Sql() const { return gametest::Sql(dbPath()); }
    // Makes the call on a thread of its own, as the app may.
    static void fromAnotherThread(void (*native)(void*, void*, int), int value) {
        // The join means the call has returned before the test looks at anything, and it puts two
        // calls in a row in a known order. The first two arguments are null, so the entry points
        // have to work without them.
        std::thread([native, value] { native(nullptr, nullptr, value); }).join();
    }
    std::string completed(int uid) const {
        return dbValue("select achieve_completion from achievement where achieve_uid = " + std::to_string(uid));
    }
    int award(int uid) const {
        return std::stoi(dbValue("select achieve_awards from achievement where achieve_uid = " + std::to_string(uid)));
    }
    // Counts every child of the scene, so it equals the number of toasts only while nothing else
    // is added there.
    std::size_t toasts() const { return scene->getChildrenCount(); }
};

}  // namespace

TEST_F(HostAppTest, SharesCompleteTheirAchievementOnTheNextFrameOnce) {
    const int award6 = award(6), award5 = award(5);
    fromAnotherThread(Java_com_orlenta_game_zq_wxapi_WXEntryActivity_shareSuccess, 1);
    EXPECT_EQ(completed(6), "0");  // nothing on the caller's thread
    step();
    EXPECT_EQ(completed(6), "1");
    EXPECT_EQ(completed(5), "0");
    EXPECT_EQ(GameRecord::shared()->getOtherLightning(), 7 + award6);
    EXPECT_EQ(toasts(), 1u);  // on the running scene
    step(3);
    EXPECT_EQ(GameRecord::shared()->getOtherLightning(), 7 + award6);  // once

    // Neither 0 nor 2 counts as a success, only 1 does. Achievement 6 is already complete, so a
    // wrongly accepted 2 would show in the pool total below.
    fromAnotherThread(Java_com_orlenta_game_zq_wxapi_WXEntryActivity_sharePassLevelSuccess, 0);
    fromAnotherThread(Java_com_orlenta_game_zq_wxapi_WXEntryActivity_shareSuccess, 2);
    step();
    EXPECT_TRUE(log->contains("sssssssssssss"));
    EXPECT_EQ(completed(5), "0");
    // Both calls wait for the same frame, so the second must see what the first has just stored,
    // or award5 would be added twice.
    fromAnotherThread(Java_com_orlenta_game_zq_wxapi_WXEntryActivity_sharePassLevelSuccess, 1);
    fromAnotherThread(Java_com_orlenta_game_zq_wxapi_WXEntryActivity_sharePassLevelSuccess, 1);
    step();
    EXPECT_EQ(completed(5), "1");
    EXPECT_EQ(GameRecord::shared()->getOtherLightning(), 7 + award6 + award5);  // the second finds it done
    EXPECT_EQ(toasts(), 2u);
    EXPECT_EQ(GameRecord::shared()->getFixedLightning(), 2);
}

TEST_F(HostAppTest, PaymentsAddTheirPackToTheBoughtPool) {
    struct Case {
        std::vector<int> products;
        int bought;
    };
    // Every total starts from 7: product 1003 adds 45, two payments of 1001 add 5 each, 1002 adds
    // 20, 1004 adds 120 and 1005 adds 270. Other codes, including a negated valid one, add
    // nothing.
    const Case cases[] = {
        {{1003}, 52}, {{1001, 1001}, 17}, {{1002}, 27}, {{1004}, 127}, {{1005}, 277},
        {{1000}, 7},  {{1006}, 7},        {{0}, 7},     {{-1001}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.products[0]);
        // Puts the pool back to 7, as the pack of the case before is still in it.
        DBManager::shareManager()->updateOtherLightningNum(7);
        for (int p : c.products) fromAnotherThread(Java_org_torvane_app_TorvaneActivity_paySuccess, p);
        EXPECT_EQ(GameRecord::shared()->getOtherLightning(), 7);
        step();
        EXPECT_EQ(GameRecord::shared()->getOtherLightning(), c.bought);
        EXPECT_EQ(dbValue("select other_lightning from lightning"), std::to_string(c.bought));
        EXPECT_EQ(GameRecord::shared()->getFixedLightning(), 2);
        step();
        EXPECT_EQ(GameRecord::shared()->getOtherLightning(), c.bought);
    }
}

TEST_F(HostAppTest, APaymentOnAPoolNearTheLargestIntIsHeldThere) {
    // Product 1005 adds 270, so the first case lands exactly on the limit, the second would pass
    // it by 170 and the third starts on it.
    const std::pair<int, int> cases[] = {
        {2147483647 - 270, 2147483647}, {2147483647 - 100, 2147483647}, {2147483647, 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        DBManager::shareManager()->updateOtherLightningNum(c.first);
        fromAnotherThread(Java_org_torvane_app_TorvaneActivity_paySuccess, 1005);
        step();
        EXPECT_EQ(GameRecord::shared()->getOtherLightning(), c.second);
        EXPECT_EQ(dbValue("select other_lightning from lightning"), std::to_string(c.second));
    }
}

TEST_F(HostAppTest, TheStartUpSetsTheHandlers) {
    // Removes the handlers from the set-up, so that a payment can arrive only if the launch itself
    // installs them.
    for (auto which : {NativeCallback::ShareSuccess, NativeCallback::SharePassLevelSuccess, NativeCallback::PaySuccess})
        setNativeCallbackHandler(which, nullptr);
    Director::getInstance()->reset();
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    fromAnotherThread(Java_org_torvane_app_TorvaneActivity_paySuccess, 1002);
    step();
    EXPECT_EQ(GameRecord::shared()->getOtherLightning(), 27);
    EXPECT_FALSE(log->contains("nothing handles it"));
}
