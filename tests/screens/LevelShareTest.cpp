// The level-pass screenshot and its share: the numbered JPEG in the
// writable directory, the stored "index", the previous picture deleted,
// the host app's call a frame later with the counter; no call once the
// layer is gone; a picture that cannot be written shares nothing and
// leaves "index" alone; and a reported share granting its achievement once.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HostApp.h"
#include "LevelResultTest.h"
#include "ShareFriends.h"
#include "base/FileUtils.h"
#include "platform/DesktopJavaMethods.h"

using namespace eng;

namespace {

class LevelShareTest : public screentest::LevelResultTest {
protected:
    void SetUp() override {
        LevelResultTest::SetUp();
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override {
        log.reset();
        LevelResultTest::TearDown();
    }
    // Stands in for the app's level-pass share, keeping the numbers it gets.
    void fakeHost() {
        JavaBridge::getInstance()->registerIntMethod(kHostActivityClass, "passLevelSendMsgToTimeLine",
                                                     [this](int number) {
                                                         shared.push_back(number);
                                                         return 0;
                                                     });
    }
    int index() { return settings()->getIntegerForKey(PassLevel::kIndexKey, 0); }

    std::unique_ptr<LogCapture> log;
    std::vector<int> shared;
};

// The size of a picture file, {0, 0} when it does not decode.
Size decodedSize(const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return Size();
    Size size(float(s->w), float(s->h));
    SDL_FreeSurface(s);
    return size;
}

}  // namespace

TEST_F(LevelShareTest, EachShareWritesTheNextNumberDeletesThePreviousAndSharesAFrameLater) {
    fakeHost();
    PassLevel* layer = result(20);
    EXPECT_FALSE(settings()->hasKey(PassLevel::kIndexKey));
    const std::size_t taps = played("menu_tap_common.wav");

    tapShare();
    EXPECT_EQ(played("menu_tap_common.wav"), taps + 1);
    EXPECT_EQ(decodedSize(shot(0)), Size(1080, 1920));
    EXPECT_EQ(index(), 1);
    EXPECT_TRUE(log->contains("#####savetoFile:passLevelImg0.jpg####"));
    EXPECT_FALSE(log->contains("#####fullPath:"));
    EXPECT_TRUE(shared.empty()) << "not in the frame of the press";
    EXPECT_TRUE(layer->isScheduled(PassLevel::kShareKey));
    step();
    EXPECT_EQ(shared, std::vector<int>{1});
    EXPECT_TRUE(log->contains("$$$$$passLevelImgSend$$$$$"));
    step(3);
    EXPECT_EQ(shared, std::vector<int>{1}) << "once";

    tapShare();
    EXPECT_EQ(decodedSize(shot(1)), Size(1080, 1920));
    EXPECT_FALSE(std::filesystem::exists(shot(0)));
    EXPECT_TRUE(log->contains("#####fullPath:" + shot(0) + "####"));
    EXPECT_EQ(index(), 2);
    step();
    EXPECT_EQ(shared, (std::vector<int>{1, 2}));

    // The previous picture already gone: the share goes on.
    std::filesystem::remove(shot(1));
    tapShare();
    EXPECT_TRUE(std::filesystem::exists(shot(2)));
    EXPECT_EQ(index(), 3);
    step();
    EXPECT_EQ(shared, (std::vector<int>{1, 2, 3}));

    // The counter survives a restart of the settings.
    UserDefault::destroyInstance();
    EXPECT_EQ(index(), 3);
}

TEST_F(LevelShareTest, NoShareOnceTheLayerHasLeft) {
    fakeHost();
    PassLevel* layer = result(20);
    tapShare();
    layer->removeFromParent();
    step(2);
    EXPECT_TRUE(shared.empty());
    EXPECT_TRUE(std::filesystem::exists(shot(0)));
    EXPECT_EQ(index(), 1);
}

TEST_F(LevelShareTest, APictureThatCannotBeWrittenSharesNothingAndKeepsTheIndex) {
    fakeHost();
    settings()->setIntegerForKey(PassLevel::kIndexKey, 4);
    std::ofstream(shot(3)) << "the previous picture";
    result(20);
    // A writable "directory" that is a plain file: nothing can be written in it.
    std::ofstream(dir + "blocker") << "x";
    FileUtils::getInstance()->setWritablePath(dir + "blocker/");
    tapShare();
    FileUtils::getInstance()->setWritablePath(dir);
    EXPECT_TRUE(log->contains("level-pass screenshot passLevelImg4.jpg not written"));
    EXPECT_EQ(index(), 4);
    EXPECT_TRUE(std::filesystem::exists(shot(3))) << "the newest picture stays";
    step(2);
    EXPECT_TRUE(shared.empty());
    EXPECT_FALSE(log->contains("$$$$$passLevelImgSend$$$$$"));

    // Written again, the numbering goes on from there.
    tapShare();
    EXPECT_TRUE(std::filesystem::exists(shot(4)));
    EXPECT_FALSE(std::filesystem::exists(shot(3)));
    step();
    EXPECT_EQ(shared, std::vector<int>{5});
}

TEST_F(LevelShareTest, AnIndexAtTheLargestIntSharesNothingAndStays) {
    fakeHost();
    settings()->setIntegerForKey(PassLevel::kIndexKey, 2147483647);
    result(20);
    tapShare();
    EXPECT_TRUE(log->contains("level-pass screenshot not written: \"index\" is at its largest, 2147483647"));
    EXPECT_EQ(index(), 2147483647);
    EXPECT_FALSE(std::filesystem::exists(shot(2147483647)));
    EXPECT_FALSE(log->contains("#####savetoFile:"));
    step(2);
    EXPECT_TRUE(shared.empty());
}

TEST_F(LevelShareTest, AMissingHostMethodIsLoggedAndThePictureStays) {
    result(20);
    tapShare();
    step();
    EXPECT_TRUE(log->contains("jni:passLevelSendMsgToTimeLine is null"));
    EXPECT_TRUE(std::filesystem::exists(shot(0)));
    EXPECT_EQ(index(), 1);
}

// Through the desktop host, which reports every share as done: the
// level-pass share completes achievement 5 and the share screen's
// achievement 6, each once, with its knives, its toast and its sound.
TEST_F(LevelShareTest, ReportedSharesGrantAchievementsFiveAndSixOnce) {
    registerDesktopJavaMethods([] {});
    hostapp::registerNativeCallbacks();
    gametest::Sql(dbPath()).exec("update achievement set achieve_completion = 0 where achieve_uid in (5, 6)");
    gametest::Sql(dbPath()).exec("update lightning set other_lightning = 7");
    DBManager::shareManager()->loadGameRecord();
    const int award5 = std::stoi(stored("select achieve_awards from achievement where achieve_uid = 5"));
    const int award6 = std::stoi(stored("select achieve_awards from achievement where achieve_uid = 6"));
    const int achieved = record()->getAchieveNum();
    auto toasts = [] {
        std::size_t n = 0;
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
            if (pictureOf(dynamic_cast<Sprite*>(child)) == "achieve/Notice_panel_22.png") ++n;
        return n;
    };
    auto completed = [this](int uid) {
        return stored("select achieve_completion from achievement where achieve_uid = " + std::to_string(uid));
    };

    result(20);
    const std::size_t knifeSounds = played("thunder_charge.wav");
    tapShare();
    step(3);  // the share call, the report handed to the main thread, its effect
    EXPECT_EQ(completed(5), "1");
    EXPECT_EQ(completed(6), "0");
    EXPECT_EQ(record()->getOtherLightning(), 7 + award5);
    EXPECT_EQ(stored("select other_lightning from lightning"), std::to_string(7 + award5));
    EXPECT_EQ(record()->getAchieveNum(), achieved + 1);
    EXPECT_EQ(toasts(), 1u);
    EXPECT_EQ(played("thunder_charge.wav"), knifeSounds + 1);
    tapShare();
    step(3);
    EXPECT_EQ(record()->getOtherLightning(), 7 + award5) << "achievement 5 only once";
    EXPECT_EQ(toasts(), 1u);

    show<ShareFriends>(ShareFriends::createScene());
    for (const Vec2& button : {Vec2(540, 440), Vec2(540, 275), Vec2(540, 440)}) {
        tap(button);
        step(2);
    }
    EXPECT_EQ(completed(6), "1");
    EXPECT_EQ(record()->getOtherLightning(), 7 + award5 + award6);
    EXPECT_EQ(record()->getAchieveNum(), achieved + 2);
    EXPECT_EQ(toasts(), 1u) << "one toast, on the share screen";
    EXPECT_EQ(played("thunder_charge.wav"), knifeSounds + 2);
}
