// The home screen against the local game server: the login on the wire, the
// routing after every kind of reply, the version update, the screen itself.
#include <string>
#include <vector>

#include "DailyReward.h"
#include "HomeScene.h"
#include "MainScene.h"
#include "OnlineTestSupport.h"
#include "Tools.h"

using namespace eng;
using onlinetest::kPassword;
using test::LocalGameServer;

namespace {

// GoogleTest builds a new fixture for each test, so the update count starts at 0 in each; a test
// that loops over cases resets or checks it itself.
class HomeTest : public onlinetest::OnlineTest {
protected:
    // Runs a fresh home screen and waits until its login reply was handled.
    HomeScene* startHome() {
        show(HomeScene::createScene());
        HomeScene* home = runningLayer<HomeScene>();
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the caller gets null to check.
        EXPECT_NE(home, nullptr);
        if (!home) return nullptr;
        // The label starts with the bare text and gains a code once the reply is handled, so a
        // changed text is the signal. On a timeout the failure is recorded and the screen is still
        // returned.
        EXPECT_TRUE(pumpUntil([home] { return home->getStatusLabel()->getString() != "HTTP Status Code"; }))
            << "no login reply";
        return home;
    }
    // Counts the calls of the host's version update.
    void registerUpdate() {
        // The callback holds a pointer to this fixture. The base class clears the bridge in
        // TearDown, so the callback does not outlive it.
        JavaBridge::getInstance()->registerVoidMethod(kHostActivityClass, "updateGameVersion", [this] { ++updates; });
    }
    int updates = 0;
};

}  // namespace

TEST_F(HomeTest, LoginOnTheWireWithTheHostMethodsMissingAndPresent) {
    // SetUp cleared the bridge and nothing is registered yet, so both identity calls fail and the
    // body falls back to "333" and "111".
    startHome();
    auto got = server->exchanges();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isLogin());
    // GoogleTest evaluates the streamed message only when the check fails, so the first problem is
    // read only if there is one.
    EXPECT_TRUE(got[0].problems.empty()) << got[0].problems[0];
    EXPECT_EQ(got[0].body, "{\"password\":\"" + std::string(kPassword) +
                               "\",\"installUUID\":\"333\",\"gameName\":\"qelmarsu\",\"deviceInf\":\"111\","
                               "\"platformNum\":\"zq\",\"version\":\"3.0\"}");
    EXPECT_EQ(got[0].headers.size(), 4u);  // Host, Accept, Content-Length, Content-Type
    EXPECT_FALSE(log->contains("succeed"));
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForConnect(), 5);
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), 20);

    registerIdentity("4f1c-id", "Linux 6.1 x86_64");
    log->clear();
    startHome();
    got = server->exchanges();
    // The server keeps the earlier exchange, so the second login is at index 1.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].problems.empty());
    EXPECT_EQ(got[1].member("installUUID"), "4f1c-id");
    EXPECT_EQ(got[1].member("deviceInf"), "Linux 6.1 x86_64");
    // Comparing the whole list shows the argument and also that the host was asked just once.
    EXPECT_EQ(idArguments, std::vector<std::string>{"haha"});
    EXPECT_EQ(deviceArguments, std::vector<std::string>{"wow"});
    const char* order[] = {"call String getAndroidInstalltionID() succeed", "####### Installtion ID: 4f1c-id #######",
                           "call String getAndroidDeviceInf() succeed",
                           "******* AndroidDeviceInf: Linux 6.1 x86_64 *******", "POST test1 completed",
                           "response code: 200", "Http Test, dump data: ", "@@@@@@@@ 1 @@@@@@@"};
    // The index only moves forward, so every expected line must come at or after the one before
    // it; other lines may lie between. Once a line is missing, the index stays at the end and the
    // remaining ones are reported too.
    auto lines = log->lines();
    std::size_t at = 0;
    for (const char* expected : order) {
        while (at < lines.size() && lines[at] != expected) ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << expected;
    }
}

TEST_F(HomeTest, EveryReplyButAnUpdateRoutesTwoSecondsLater) {
    const std::string today = Tools::getcurrTime();
    // A case changes the server or the host settings, sets the stored date, and names the screen
    // and status that must follow. The status is 0 when the exchange ended without one.
    struct Case {
        const char* name;
        std::function<void(LocalGameServer&)> setUp;
        const char* stored;  // last start date; "today" for today's
        bool daily;          // daily reward, else the battle
        long status;
    };
    // One byte more than 1 MiB, that is 1048577 bytes. The reply is then treated as a failed
    // transfer with status 0, not as a 200.
    const std::string overCap(1024 * 1024 + 1, ' ');
    // The reply does not influence the choice of screen; the stored date does. A date later than
    // today leads to the daily reward just like an earlier or empty one, so the dates are compared
    // for equality and not for order.
    const Case cases[] = {
        {"reply, earlier date", [](LocalGameServer&) {}, "20000101", true, 200},
        {"reply, same day", [](LocalGameServer&) {}, "today", false, 200},
        {"reply, later date", [](LocalGameServer&) {}, "29991231", true, 200},
        {"reply, no date", [](LocalGameServer&) {}, "", true, 200},
        {"other id", [](LocalGameServer& s) { s.setLoginId("3"); }, "today", false, 200},
        {"id as a number", [](LocalGameServer& s) { s.setBody("{\"id\":7}\n"); }, "today", false, 200},
        {"no id", [](LocalGameServer& s) { s.setBody("{\"ok\":\"7\"}"); }, "today", false, 200},
        {"not an object", [](LocalGameServer& s) { s.setBody("[\"7\"]"); }, "today", false, 200},
        {"not json", [](LocalGameServer& s) { s.setBody("id=7"); }, "20000101", true, 200},
        {"deep nesting", [](LocalGameServer& s) { s.setBody(std::string(100000, '[')); }, "today", false, 200},
        {"http 500", [](LocalGameServer& s) { s.setMode(LocalGameServer::Mode::Http500); }, "today", false, 500},
        // An error status is a failed exchange, whatever its body says.
        {"update id with 404", [](LocalGameServer& s) { s.setBody("{\"id\":\"7\"}", 404); }, "today", false, 404},
        {"update id with 500", [](LocalGameServer& s) { s.setBody("{\"id\":\"7\"}\n", 500); }, "20000101", true,
         500},
        {"over the cap", [&](LocalGameServer& s) { s.setBody(overCap); }, "today", false, 0},
        {"refused", [](LocalGameServer&) { HostConfig::shared().serverPort = test::LoopbackServer::closedPort(); },
         "20000101", true, 0},
        {"wrong password", [](LocalGameServer&) { HostConfig::shared().serverPassword = "111111a"; }, "today", false,
         403},
    };
    // With the method registered, an unwanted update call would be counted instead of going
    // unnoticed.
    registerUpdate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server per case drops the body, mode and id set by the one before. Port and
        // password are set again for the same reason, and this must precede the case's own set-up,
        // which may replace them.
        server = std::make_unique<LocalGameServer>(kPassword);
        HostConfig::shared().serverPort = server->port();
        HostConfig::shared().serverPassword = kPassword;
        c.setUp(*server);
        std::string stored = std::string(c.stored) == "today" ? today : c.stored;
        // The date has to be stored before the screen opens, as it decides the routing.
        DBManager::shareManager()->updateLastLoginTime(stored);
        log->clear();

        HomeScene* home = startHome();
        ASSERT_NE(home, nullptr);
        char status[64];
        std::snprintf(status, sizeof status, "HTTP Status Code: %ld, tag = POST test1", c.status);
        EXPECT_EQ(home->getStatusLabel()->getString(), status);
        // The label records the outcome but is not shown to the player.
        EXPECT_FALSE(home->getStatusLabel()->isVisible());
        // Status 0 counts as failed too, so a refused connection and an oversized body log the
        // same line as an error status.
        EXPECT_EQ(log->contains("response failed"), c.status < 200 || c.status > 299);

        // The two steps enclose the 2.0 s delay: at 1.9 s the home screen must still be running,
        // at 2.1 s it must have been replaced.
        advance(1.9f);
        EXPECT_EQ(runningLayer<HomeScene>(), home) << "routed before 2.0 s";
        advance(0.2f);
        if (c.daily) {
            EXPECT_NE(runningLayer<DailyReward>(), nullptr);
            // Taking the daily route stores today's date in the database and in the game record,
            // so the next start on the same day goes to the battle.
            EXPECT_EQ(dbValue("select lastlogin_date from user_info"), today);
            EXPECT_EQ(GameRecord::shared()->getLastLoginDate(), today);
            EXPECT_FALSE(log->contains("MainScene::onStart"));
        } else {
            EXPECT_NE(runningLayer<MainScene>(), nullptr);
            EXPECT_TRUE(log->contains("MainScene::onStart"));
            EXPECT_EQ(dbValue("select lastlogin_date from user_info"), stored);  // not written
        }
        advance(3.0f);  // the routing runs once
        EXPECT_EQ(updates, 0);
    }
    HostConfig::shared().serverPassword = kPassword;
}

TEST_F(HomeTest, UpdateIdCallsTheHostsUpdateAndStaysHome) {
    // An old date would lead to the daily reward and be overwritten if routing took place. Finding
    // it unchanged at the end shows that no routing happened.
    DBManager::shareManager()->updateLastLoginTime("20000101");
    struct Case {
        const char* name;
        LocalGameServer::Mode mode;
        bool hostHasUpdate;
    };
    const Case cases[] = {
        {"with the trailing byte", LocalGameServer::Mode::Normal, true},
        {"without it (the login reads every byte)", LocalGameServer::Mode::Exact, true},
        {"update method missing", LocalGameServer::Mode::Normal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the method registered by the previous case; otherwise the last one would still
        // find it.
        JavaBridge::getInstance()->clear();
        if (c.hostHasUpdate) registerUpdate();
        updates = 0;
        // One mode sends an extra byte after the JSON and the other does not. The id must be
        // recognised in both.
        server->setMode(c.mode);
        server->setLoginId("7");
        log->clear();
        HomeScene* home = startHome();
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(log->contains("@@@@@@@@ 7 @@@@@@@"));
        EXPECT_EQ(log->contains("call updateGameVersion() succeed"), c.hostHasUpdate);
        EXPECT_EQ(updates, c.hostHasUpdate ? 1 : 0);
        // Well past the two-second delay, so a routing that was merely pending would have run by
        // now.
        advance(5.0f);
        EXPECT_EQ(runningLayer<HomeScene>(), home);
        EXPECT_FALSE(home->isScheduled(&HomeScene::updateOnce));
        // Checked again after the wait: the update is requested once and not repeated while the
        // screen stays.
        EXPECT_EQ(updates, c.hostHasUpdate ? 1 : 0);
        EXPECT_EQ(dbValue("select lastlogin_date from user_info"), "20000101");
    }
}

// The checks rely on the order in which children are attached. The background is the only child of
// the screen and holds, in turn, the base word, the clipped light, the notice and the status
// label.
TEST_F(HomeTest, TheScreenStartsTheMusicAndSweepsTheLightAcrossTheTitleWord) {
    show(HomeScene::createScene());
    HomeScene* home = runningLayer<HomeScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(log->contains("HomeScene::init"));
    EXPECT_EQ(audio->count("playMusic"), 1u);
    ASSERT_EQ(home->getChildrenCount(), 1u);
    auto* bg = static_cast<Sprite*>(home->getChildren().at(0));
    EXPECT_EQ(bg->getTexture()->getName(), "public/homeShow.png");
    EXPECT_EQ(bg->getPosition(), Vec2(540, 960));
    ASSERT_EQ(bg->getChildrenCount(), 4u);

    auto* base = static_cast<Sprite*>(bg->getChildren().at(0));
    EXPECT_EQ(base->getTexture()->getName(), "public/titlewordBase.png");
    EXPECT_EQ(base->getPosition(), Vec2(540, base->getContentSize().height / 2 + 210));

    auto* shine = dynamic_cast<ClippingNode*>(bg->getChildren().at(1));
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(shine->getPosition(), base->getPosition());
    EXPECT_EQ(shine->getAlphaThreshold(), 0.0f);
    // The title word is used twice: as the stencil that limits where the light shows, and as an
    // ordinary child that is drawn. Its order of 1 keeps it beneath the light, which has 2.
    auto* word = static_cast<Sprite*>(shine->getStencil());
    EXPECT_EQ(word->getTexture()->getName(), "public/titleWord.png");
    EXPECT_EQ(shine->getContentSize(), word->getContentSize());
    ASSERT_EQ(shine->getChildrenCount(), 2u);
    EXPECT_EQ(shine->getChildren().at(0), word);  // shown as well as the mask
    EXPECT_EQ(word->getLocalZOrder(), 1);
    auto* spark = static_cast<Sprite*>(shine->getChildren().at(1));
    EXPECT_EQ(spark->getTexture()->getName(), "public/spark.png");
    EXPECT_EQ(spark->getLocalZOrder(), 2);
    const float w = word->getContentSize().width;
    // From (-w, 0) to (w, 0) in 2 s and back in 2 s, for ever.
    float x0 = spark->getPositionX();
    // The way is 2w in 2 s, so one second moves the light by w. Measuring from x0 allows for the
    // frame already stepped, and the tenth of w allows for frame timing: a word 600 wide must give
    // 540 to 660.
    advance(1.0f);
    EXPECT_NEAR(spark->getPositionX() - x0, w, w * 0.1f);
    EXPECT_EQ(spark->getPositionY(), 0);

    auto* notice = static_cast<Label*>(bg->getChildren().at(2));
    EXPECT_EQ(notice->getSystemFontName(), "黑体");
    EXPECT_EQ(notice->getSystemFontSize(), 48);
    EXPECT_FALSE(notice->getString().empty());
    // The notice's own height sets both labels' places. For a height of 60 it sits at y = 100 and
    // the status label at y = 160, so a longer text moves both.
    EXPECT_EQ(notice->getPosition(), Vec2(540, notice->getContentSize().height / 2 + 70));
    Label* status = home->getStatusLabel();
    EXPECT_EQ(bg->getChildren().at(3), status);
    EXPECT_EQ(status->getSystemFontSize(), 30);
    EXPECT_EQ(status->getPosition(), Vec2(540, notice->getContentSize().height + 100));
}
