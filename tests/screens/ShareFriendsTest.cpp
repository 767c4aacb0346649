// The share screen: the letter and its three texts, the two share buttons
// each calling its host method once per press while the screen stays, the
// log of a missing method, and the close button back to the battle.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MainScene.h"
#include "MenuScreensTest.h"
#include "ShareFriends.h"
#include "platform/JavaBridge.h"

using namespace eng;

namespace {

// Checks the share screen by building it through ShareFriends::createScene(), tapping fixed points
// and reading what the fixture recorded. Each test starts with an empty JavaBridge, so a press
// reaches a host method only after fakeHost() has registered one; its callbacks count into calls,
// while log captures what a press writes when the method is absent.
class ShareFriendsTest : public screentest::MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        // Runs after the base set-up so that no host method is left registered when the test body
        // starts.
        JavaBridge::getInstance()->clear();
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override {
        // Ends the capture before the base class tears down, the reverse of the order in SetUp().
        log.reset();
        MenuScreensTest::TearDown();
    }
    void fakeHost() {
        // The lambda copies the name pointer, which stays valid because it points to a string
        // literal, but it also holds this, so it must not be called once the fixture is gone.
        for (const char* name : {"sendMsgToFriend", "sendMsgToTimeLine"})
            JavaBridge::getInstance()->registerVoidMethod(kHostActivityClass, name, [this, name] { ++calls[name]; });
    }

    std::unique_ptr<LogCapture> log;
    // An entry appears only at a method's first call, so a method never called has no key at all.
    std::map<std::string, int> calls;
};

// The buttons on the screen, bottom up: close, timeline, friend.
const Vec2 kClose(540, 110), kTimeline(540, 275), kFriend(540, 440);

}  // namespace

TEST_F(ShareFriendsTest, LetterWithGreetingInvitationAndSignature) {
    ShareFriends* layer = show<ShareFriends>(ShareFriends::createScene());
    ASSERT_NE(layer, nullptr);
    Sprite* letter = nullptr;
    for (Sprite* s : all<Sprite>(layer))
        if (pictureOf(s) == "share/share_panel.png") letter = s;
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getParent()->getContentSize(), Size(1068, 1660));
    const Size ls = letter->getContentSize();
    // The letter is centred across the 1068 wide parent, with its top edge 20 below the parent's
    // top at 1660.
    EXPECT_EQ(letter->getPosition(), Vec2(534, 1660 - 20 - ls.height / 2));

    std::vector<Label*> labels = all<Label>(letter);
    // Stops the test here on a wrong count, since the lines below index labels 0 to 2.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->getString(), "亲爱的玩家:");
    EXPECT_EQ(labels[1]->getString(),
              "快把你在游戏中得到的\n乐趣分享给朋友们吧！\n让大家一起来Qelmarsu！\n分享的同时，你也会得到\n飞刀奖励！");
    EXPECT_EQ(labels[1]->getStringNumLines(), 5);
    EXPECT_EQ(labels[2]->getString(), "Orlenta 敬上");
    for (Label* l : labels) {
        EXPECT_EQ(l->getSystemFontName(), "黑体");
        EXPECT_EQ(l->getSystemFontSize(), 70);
        EXPECT_EQ(l->getColor(), Color3B(146, 52, 0));
    }
    const float messageWidth = labels[1]->getContentSize().width;
    EXPECT_EQ(labels[0]->getPosition(), Vec2(labels[0]->getContentSize().width / 2 + 80, ls.height - 90));
    EXPECT_EQ(labels[1]->getPosition(), Vec2(messageWidth / 2 + 180, ls.height - 350));
    // The signature lines up with the message's width, not its own.
    EXPECT_EQ(labels[2]->getPosition(),
              Vec2(ls.width - messageWidth / 2 - 50, labels[2]->getContentSize().height / 2 + 210));
}

TEST_F(ShareFriendsTest, EachPressSendsOneRequestAndTheScreenStays) {
    fakeHost();
    show<ShareFriends>(ShareFriends::createScene());
    struct Case {
        Vec2 at;
        const char* method;
    };
    const Case cases[] = {{kFriend, "sendMsgToFriend"}, {kTimeline, "sendMsgToTimeLine"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        calls.clear();
        // The sound count is cumulative, so each case compares against its own starting value.
        const std::size_t taps = played("menu_tap_common.wav");
        for (int i = 0; i < 3; ++i) tap(c.at);
        // Comparing the whole map also proves that the other button's method was not called.
        EXPECT_EQ(calls, (std::map<std::string, int>{{c.method, 3}}));
        EXPECT_EQ(played("menu_tap_common.wav"), taps + 3);
        EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
        // Lets a frame pass, so the layer is looked up again after the presses have had time to
        // take effect.
        step();
        EXPECT_NE(layerOf<ShareFriends>(Director::getInstance()->getRunningScene()), nullptr);
    }
}

TEST_F(ShareFriendsTest, MissingHostMethodsAreLoggedOnly) {
    show<ShareFriends>(ShareFriends::createScene());
    struct Case {
        Vec2 at;
        const char* line;
    };
    for (const Case& c : {Case{kFriend, "jni:sendMsgToFriend is null"}, Case{kTimeline, "jni:sendMsgToTimeLine is null"}}) {
        SCOPED_TRACE(c.line);
        log->clear();
        const std::size_t taps = played("menu_tap_common.wav");
        tap(c.at);
        EXPECT_TRUE(log->contains(c.line));
        EXPECT_EQ(played("menu_tap_common.wav"), taps + 1);
        EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
    }
}

TEST_F(ShareFriendsTest, CloseGoesBackToTheBattle) {
    // With the methods registered, an empty calls at the end shows that closing sent no request;
    // without them it would be empty regardless.
    fakeHost();
    show<ShareFriends>(ShareFriends::createScene());
    const std::size_t cancels = played("menu_cansel.wav");
    tap(kClose);
    EXPECT_EQ(played("menu_cansel.wav"), cancels + 1);
    EXPECT_NE(next<MainScene>(), nullptr);
    EXPECT_TRUE(calls.empty());
}
