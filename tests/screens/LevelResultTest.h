// Shared fixture of the level-result and share tests: the menu screens'
// fixture with the level result shown for a chosen level, its two buttons
// pressed where they stand, stored settings kept in the test's writable
// directory, and the host app's methods and call-backs cleared at the end.
#pragma once

#include <string>

#include "MenuScreensTest.h"
#include "PassLevel.h"
#include "platform/JavaBridge.h"
#include "platform/UserDefault.h"

namespace screentest {

class LevelResultTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        eng::UserDefault::destroyInstance();  // settings in this test's directory
        eng::JavaBridge::getInstance()->clear();
    }
    void TearDown() override {
        for (auto which : {eng::NativeCallback::ShareSuccess, eng::NativeCallback::SharePassLevelSuccess,
                           eng::NativeCallback::PaySuccess})
            eng::setNativeCallbackHandler(which, nullptr);
        MenuScreensTest::TearDown();
        eng::UserDefault::destroyInstance();
    }

    // The result of `level` won, `guide` the new-guide flag (0: the tutorial).
    PassLevel* result(int level, int guide = 1) {
        record()->setSelectLevel(level);
        record()->setNewGuideFlag(guide);
        gametest::Sql(dbPath()).exec("update user_info set new_guide_flag = " + std::to_string(guide));
        return show<PassLevel>(PassLevel::createScene());
    }
    // The buttons at the foot of the panel: continue, and share above it.
    static void tapContinue() { tap(eng::Vec2(540, 120)); }
    static void tapShare() { tap(eng::Vec2(540, 290)); }

    // The first menu item under `root` carrying `picture`, or null.
    static eng::MenuItem* itemWith(eng::Node* root, const std::string& picture) {
        for (eng::MenuItem* item : all<eng::MenuItem>(root))
            for (eng::Node* child : item->getChildren())
                if (pictureOf(dynamic_cast<eng::Sprite*>(child)) == picture) return item;
        return nullptr;
    }

    static eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }
    std::string shot(int n) const { return dir + "passLevelImg" + std::to_string(n) + ".jpg"; }
};

}  // namespace screentest
