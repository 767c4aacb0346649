// The frame the five screens share, and their close buttons, which always
// lead to a new battle scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AboutPage.h"
#include "AchieveScene.h"
#include "MainMenu.h"
#include "MainScene.h"
#include "MapScene.h"
#include "MenuScreensTest.h"
#include "PurchaseScene.h"

namespace {

using FrameTest = screentest::MenuScreensTest;

// The frame is checked by child position, 0 for the background, 1 for the title bar and 2 for the
// panel, so a screen has to add them in this order.
TEST_F(FrameTest, EachScreenHasItsTitleAndPanelAndClosesToTheBattle) {
    const struct {
        const char* name;
        // Held as a callable so that a screen is built only on its turn in the loop, after the map
        // offset has been set.
        std::function<eng::Scene*()> createScene;
        const char* title;
        const char* panel;
        float panelWidth;
    } screens[] = {
        {"main menu", MainMenu::createScene, "mainmenu/game_title.png", "public/publicbg3.png", 1080},
        {"map", MapScene::createScene, "mainmenu/map.png", "public/publicbg2.png", 1060},
        {"shop", PurchaseScene::createScene, "mainmenu/get_knife.png", "public/publicbg2.png", 1060},
        {"achievements", AchieveScene::createScene, "mainmenu/get_target.png", "public/publicbg2.png", 1060},
        {"about", AboutPage::createScene, "mainmenu/about.png", "public/publicbg2.png", 1060},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        // Set again on each pass, because the map's close button changes it to 1; any other screen
        // must leave the -900 as it is.
        record()->setMapOffset(-900.0f);
        eng::Node* layer = show<eng::Node>(s.createScene());
        ASSERT_NE(layer, nullptr);
        const auto& children = layer->getChildren();
        // An ASSERT, since the at() calls below need these children to exist.
        ASSERT_GE(children.size(), 4u);
        auto* background = dynamic_cast<eng::Sprite*>(children.at(0));
        EXPECT_EQ(pictureOf(background), "public/background.png");
        EXPECT_EQ(background->getPosition(), eng::Vec2(540, 960));
        auto* bar = dynamic_cast<eng::Sprite*>(children.at(1));
        EXPECT_EQ(pictureOf(bar), "public/title_bg.png");
        EXPECT_EQ(bar->getPosition(), eng::Vec2(540, 1800));
        ASSERT_EQ(bar->getChildrenCount(), 1u);
        EXPECT_EQ(pictureOf(dynamic_cast<eng::Sprite*>(bar->getChildren().at(0))), s.title);
        auto* panel = dynamic_cast<eng::Scale9Sprite*>(children.at(2));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(pictureOf(panel), s.panel);
        EXPECT_EQ(panel->getContentSize(), eng::Size(s.panelWidth, 1380));
        // 690 is half the panel's height of 1380, so a panel centred here has its top edge one bar
        // height below 1920.
        EXPECT_EQ(panel->getPosition(), eng::Vec2(540, 1920 - bar->getContentSize().height - 690));

        // Counted anew for each screen, since the sounds of the earlier ones are still in the
        // total.
        std::size_t cancels = played("music/menu_cansel.wav");
        tapClose();
        EXPECT_NE(next<MainScene>(), nullptr);
        EXPECT_EQ(played("music/menu_cansel.wav"), cancels + 1);
        // Only the map forgets its stored offset.
        EXPECT_EQ(record()->getMapOffset(), std::string(s.name) == "map" ? 1.0f : -900.0f);
    }
}

}  // namespace
