// The about page: the icon and the five text lines on the inner panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AboutPage.h"
#include "MenuScreensTest.h"

namespace {

using AboutPageTest = screentest::MenuScreensTest;

TEST_F(AboutPageTest, IconVersionContactAndCreditLinesTopToBottom) {
    AboutPage* page = show<AboutPage>(AboutPage::createScene());
    ASSERT_NE(page, nullptr);
    auto slices = all<eng::Scale9Sprite>(page);
    ASSERT_EQ(slices.size(), 2u);
    // The slices come in tree order, so index 1 is the second one found. The icon and the labels
    // are looked up below this panel, and their positions are relative to it.
    eng::Scale9Sprite* inner = slices[1];
    EXPECT_EQ(pictureOf(inner), "public/Notice_panel_5.png");
    EXPECT_EQ(inner->getContentSize(), eng::Size(1040, 1360));
    EXPECT_EQ(inner->getPosition(), eng::Vec2(530, 690));

    auto* icon = dynamic_cast<eng::Sprite*>(inner->getChildren().at(0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(pictureOf(icon), "public/icon_about.png");
    const float iconHeight = icon->getContentSize().height;
    // 520 is half the panel's width. With the icon anchored at its centre, its top edge lies 120
    // below the panel's top at 1360.
    EXPECT_EQ(icon->getPosition(), eng::Vec2(520, 1360 - iconHeight / 2 - 120));

    // The first line follows the icon: 220 instead of 120 leaves 100 between the icon's lower edge
    // and the label's position. The other heights are fixed.
    const struct {
        std::string text;
        float size, y;
    } lines[] = {
        {"Qelmarsu_版本：3.0", 60, 1360 - iconHeight - 220},
        {"联系我们：", 70, 680},
        {"手机：000-0000-0000", 70, 560},
        {"QQ：000000000  ", 70, 460},
        {"本游戏基于 SDL2 与 SQLite 制作", 50, 360},
    };
    auto labels = all<eng::Label>(inner);
    ASSERT_EQ(labels.size(), 5u);
    // Labels are matched by index, so their order in the tree is checked along with their look.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(labels[i]->getString(), lines[i].text);
        EXPECT_EQ(labels[i]->getSystemFontName(), "Arial");
        EXPECT_EQ(labels[i]->getSystemFontSize(), lines[i].size);
        EXPECT_EQ(labels[i]->getColor(), eng::Color3B(146, 52, 0));
        EXPECT_EQ(labels[i]->getPosition(), eng::Vec2(520, lines[i].y));
    }
}

}  // namespace
