// The help pages: pages per mode, the slide, and the way out to a new battle.
#include <string>

#include "BattleTestSupport.h"
#include "HelpScene.h"
#include "draw/Scale9Sprite.h"
#include "draw/SdlRenderer.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace eng;
using battletest::BattleTest;

namespace {

// The pages are built by initWithUI, so the record's level has to be set before this call when
// mode 0 is asked for. The scene owns the help afterwards.
HelpScene* openHelp(Scene* scene, int mode) {
    HelpScene* help = HelpScene::create();
    help->initWithUI(mode);
    scene->addChild(help);
    return help;
}

std::string pageName(HelpScene* help, int k) {
    // Here k counts from 0, while getCurrentPage counts from 1.
    auto* page = static_cast<Sprite*>(help->getPageStrip()->getChildren().at(k));
    return page->getTexture()->getName();
}

std::string pictureOf(Node* node) {
    Texture2D* texture = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) texture = sprite->getTexture();
    if (auto* slice = dynamic_cast<Scale9Sprite*>(node)) texture = slice->getTexture();
    return texture ? texture->getName() : "<none>";
}

}  // namespace

TEST_F(BattleTest, HelpFrameHasItsTitlePanelsAndNextButtonUnderThePages) {
    HelpScene* help = openHelp(scene, 1);
    const Size win = Director::getInstance()->getWinSize();
    // The children are checked by index because their order is also the drawing order: background,
    // title bar, panel, menu, pages.
    const auto& children = help->getChildren();
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(help->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(help->getOpacity(), 255);

    EXPECT_EQ(pictureOf(children.at(0)), "public/background.png");
    EXPECT_EQ(children.at(0)->getPosition(), Vec2(win.width / 2, win.height / 2));

    Node* bar = children.at(1);
    EXPECT_EQ(pictureOf(bar), "public/title_bg.png");
    EXPECT_EQ(bar->getPosition(), Vec2(win.width / 2, win.height - 120));
    ASSERT_EQ(bar->getChildrenCount(), 1u);
    EXPECT_EQ(pictureOf(bar->getChildren().at(0)), "mainmenu/introduce.png");
    const Size barSize = bar->getContentSize();
    EXPECT_EQ(bar->getChildren().at(0)->getPosition(), Vec2(barSize.width / 2, barSize.height / 2 - 20));

    Node* panel = children.at(2);
    EXPECT_EQ(pictureOf(panel), "public/publicbg2.png");
    EXPECT_EQ(panel->getContentSize(), Size(1060, 1380));
    // 690 is half the panel's height of 1380, so the panel's upper edge lies one title-bar height
    // below the top of the screen.
    EXPECT_EQ(panel->getPosition(), Vec2(win.width / 2, win.height - barSize.height - 690));
    ASSERT_EQ(panel->getChildrenCount(), 1u);
    Node* inner = panel->getChildren().at(0);
    EXPECT_EQ(pictureOf(inner), "public/Notice_panel_5.png");
    EXPECT_EQ(inner->getContentSize(), Size(1040, 1360));
    // The middle of the 1060 by 1380 panel; the inner one is 20 smaller each way, which leaves a
    // border of 10 on every side.
    EXPECT_EQ(inner->getPosition(), Vec2(530, 690));

    auto* menu = dynamic_cast<Menu*>(children.at(3));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    auto* next = dynamic_cast<MenuItemImage*>(menu->getChildren().at(0));
    ASSERT_NE(next, nullptr);
    const Size button = next->getContentSize();
    // Half the button's height plus 5 leaves a gap of 5 under the button.
    EXPECT_EQ(menu->getPosition(), Vec2(win.width / 2, button.height / 2 + 5));
    EXPECT_EQ(pictureOf(next->getNormalImage()), "public/btngreenbg.png");
    EXPECT_EQ(pictureOf(next->getSelectedImage()), "public/btngreenbg_p.png");
    // On the button, after its own two pictures: the flag and the word.
    const auto& onButton = next->getChildren();
    ASSERT_EQ(onButton.size(), 4u);
    EXPECT_EQ(pictureOf(onButton.at(2)), "hero/continue_flag.png");
    EXPECT_EQ(onButton.at(2)->getPosition(), Vec2(240, button.height / 2));
    EXPECT_EQ(pictureOf(onButton.at(3)), "public/ok.png");
    EXPECT_EQ(onButton.at(3)->getPosition(), Vec2(button.width / 2 + 90, button.height / 2));

    EXPECT_EQ(children.at(4), help->getPageStrip()) << "the pages are drawn over the frame";
    EXPECT_EQ(help->getPageStrip()->getPosition(), Vec2(win.width / 2, win.height / 2));
}

TEST_F(BattleTest, HelpPagesPerMode) {
    struct Case {
        // A null name means that page is not checked. Cases without pages need both null, because
        // pageName would otherwise ask for a child that does not exist.
        int mode, frontier, count;
        const char* first;
        const char* last;
    };
    // Mode 0 gathers the pages up to the player's level: 4 at level 1, 6 at 2, 7 at 3, 10 at 4, 11
    // at 6 and 13 from 12 on, with levels between keeping the lower count. The other modes show a
    // fixed part whatever the level: mode 12 gives pages 12 and 13 even at level 1. An unknown
    // mode such as 55 gives no page.
    for (Case c : {Case{0, 1, 4, "help/helpTip1.png", "help/helpTip4.png"}, Case{0, 2, 6, nullptr, "help/helpTip6.png"},
                   Case{0, 3, 7, nullptr, nullptr}, Case{0, 4, 10, nullptr, nullptr}, Case{0, 5, 10, nullptr, nullptr},
                   Case{0, 6, 11, nullptr, nullptr}, Case{0, 11, 11, nullptr, nullptr},
                   Case{0, 12, 13, nullptr, "help/helpTip13.png"}, Case{0, 53, 13, nullptr, nullptr},
                   Case{0, 0, 0, nullptr, nullptr}, Case{1, 1, 4, "help/helpTip1.png", "help/helpTip4.png"},
                   Case{2, 1, 1, "help/helpTip6.png", nullptr}, Case{3, 1, 1, "help/helpTip7.png", nullptr},
                   Case{4, 1, 3, "help/helpTip8.png", "help/helpTip10.png"}, Case{6, 1, 1, "help/helpTip11.png", nullptr},
                   Case{12, 1, 2, "help/helpTip12.png", "help/helpTip13.png"},
                   Case{100, 1, 1, "help/helpTip6.png", nullptr}, Case{101, 1, 1, "help/helpTipPower.png", nullptr},
                   Case{55, 1, 0, nullptr, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.frontier));
        GameRecord::shared()->setNowLevel(c.frontier);
        HelpScene* help = openHelp(scene, c.mode);
        EXPECT_EQ(help->getPageCount(), c.count);
        // The current page is 1 even when there are no pages.
        EXPECT_EQ(help->getCurrentPage(), 1);
        ASSERT_EQ(int(help->getPageStrip()->getChildrenCount()), c.count);
        if (c.first) {
            EXPECT_EQ(pageName(help, 0), c.first);
        }
        if (c.last) {
            EXPECT_EQ(pageName(help, c.count - 1), c.last);
        }
        Size win = Director::getInstance()->getWinSize();
        // Pages lie side by side one screen width apart, so moving the strip left by one width
        // brings in the next page.
        for (int k = 0; k < c.count; ++k)
            EXPECT_EQ(help->getPageStrip()->getChildren().at(k)->getPosition(), Vec2(win.width * k, 0));
        help->removeFromParent();
    }
}

TEST_F(BattleTest, HelpSlidesPageByPageAndLeavesOnTheLast) {
    playLevel(2);
    GameRecord::shared()->setNowLevel(4);
    HelpScene* help = openHelp(scene, 4);
    Size win = Director::getInstance()->getWinSize();
    audio->calls.clear();
    help->menuNext(nullptr);
    // The page number changes at the press, not when the slide ends.
    EXPECT_EQ(help->getCurrentPage(), 2);
    // A frame of no length lets the slide take its start position; the next frame then stands
    // halfway through its half second.
    step(1, 0);
    step(1, 0.25f);
    help->menuNext(nullptr);
    EXPECT_EQ(help->getCurrentPage(), 2) << "a press during the slide changes nothing";
    EXPECT_EQ(played("menu_cansel.wav"), 2u) << "but plays its sound";
    // 0.25 s and 0.3 s together pass the half second, so the strip must rest exactly one width to
    // the left.
    step(1, 0.3f);
    EXPECT_EQ(help->getPageStrip()->getPosition(), Vec2(win.width / 2 - win.width, win.height / 2));
    help->menuNext(nullptr);
    step(1, 0);
    step(1, 0.5f);
    EXPECT_EQ(help->getCurrentPage(), 3);
    // Arriving at the last page does not leave the help; that takes one more press.
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);

    // The last press builds the battle, which still sees the tag, then clears it.
    GameRecord::shared()->level_boss_tag = 1;
    // Capture starts before the press because the battle is built, and logs the tag, inside
    // menuNext.
    LogCapture log;
    help->menuNext(nullptr);
    EXPECT_TRUE(log.contains("level_boss_tag = 1"));
    EXPECT_EQ(GameRecord::shared()->level_boss_tag, 0);
    Scene* next = Director::getInstance()->getNextScene();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(dynamic_cast<MainScene*>(next->getChildren().at(0)), nullptr);
}

TEST_F(BattleTest, APressWhileTheLastPageSlidesInIsIgnoredLikeAnyOther) {
    playLevel(2);
    Size win = Director::getInstance()->getWinSize();
    struct Case {
        int mode;
        int slides;  // presses that bring in the last page
    };
    // Mode 12 has two pages and so needs one slide to reach the last; mode 4 has three and needs
    // two.
    for (Case c : {Case{12, 1}, Case{4, 2}}) {
        SCOPED_TRACE(c.mode);
        HelpScene* help = openHelp(scene, c.mode);
        for (int i = 0; i < c.slides; ++i) {
            // Waits only between presses, since a press during a slide is ignored. After the final
            // press there is no wait, so the last page is still moving in below.
            if (i > 0) {
                step(1, 0);
                step(1, 0.5f);  // the slide before has ended
            }
            help->menuNext(nullptr);
        }
        ASSERT_EQ(help->getCurrentPage(), help->getPageCount());
        // Halfway through the last slide the page number already equals the page count, so the
        // number alone cannot decide that a press may leave.
        step(1, 0);
        step(1, 0.25f);
        audio->calls.clear();
        help->menuNext(nullptr);
        EXPECT_EQ(played("menu_cansel.wav"), 1u);
        EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr) << "the last page is shown before the help leaves";
        step(1, 0.3f);
        EXPECT_EQ(help->getPageStrip()->getPosition(),
                  Vec2(win.width / 2 - win.width * float(c.slides), win.height / 2));
        help->menuNext(nullptr);
        Scene* next = Director::getInstance()->getNextScene();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(dynamic_cast<MainScene*>(next->getChildren().at(0)), nullptr);
        // Lets the director switch to the new battle; the fixture's scene then has to follow, or
        // the next case would add its help to a scene that is no longer running.
        step(1, 0);
        scene = Director::getInstance()->getRunningScene();
    }
}

TEST_F(BattleTest, SinglePageAndPagelessHelpLeaveAtTheFirstPress) {
    playLevel(2);
    // Modes 2 and 101 have one page and mode 55 has none; in each, the current page 1 is not below
    // the count, so there is nothing to slide to.
    for (int mode : {2, 101, 55}) {
        SCOPED_TRACE(mode);
        HelpScene* help = openHelp(scene, mode);
        help->menuNext(nullptr);
        ASSERT_NE(Director::getInstance()->getNextScene(), nullptr);
        step(1, 0);
        scene = Director::getInstance()->getRunningScene();
        EXPECT_NE(dynamic_cast<MainScene*>(scene->getChildren().at(0)), nullptr);
    }
}

TEST_F(BattleTest, FirstVisitHelpLeadsToANewBattleOverTheHelpShowingOne) {
    playLevel(2);
    GameRecord::shared()->setNowLevel(2);
    GameRecord::shared()->level_boss_tag = 1;
    // The battle opens the help by itself here, so it is looked up among the battle's children
    // rather than created by the test.
    MainScene* first = openBattle();
    HelpScene* help = nullptr;
    for (Node* child : first->getChildren())
        if (auto* h = dynamic_cast<HelpScene*>(child)) help = h;
    ASSERT_NE(help, nullptr);
    // The next button is the help's own menu, above the touch blocker.
    Size win = Director::getInstance()->getWinSize();
    // Uses a real touch instead of calling menuNext, so it also proves that the touch blocker lets
    // the button be reached.
    tap(Vec2(win.width / 2, 85));
    step(1, 0);
    Scene* running = Director::getInstance()->getRunningScene();
    auto* second = dynamic_cast<MainScene*>(running->getChildren().at(0));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->topMenu, nullptr) << "the new battle builds its screen";
    EXPECT_EQ(GameRecord::shared()->getReadCardsMatrixFlag(), 1);
}

TEST_F(BattleTest, HelpKeepsOnlyTheShownPageAndTheNextDecoded) {
    GameRecord::shared()->setNowLevel(12);
    HelpScene* help = openHelp(scene, 0);
    ASSERT_EQ(help->getPageCount(), 13);
    // One character per page from left to right, 1 where the texture holds its pixels.
    auto decoded = [help] {
        std::string pages;
        for (Node* page : help->getPageStrip()->getChildren())
            pages += static_cast<Sprite*>(page)->getTexture()->hasPixels() ? '1' : '0';
        return pages;
    };
    EXPECT_EQ(decoded(), "0000000000000") << "nothing before it is drawn";
    auto renderer = SdlRenderer::createHeadless(1080, 1920);
    // Only drawing makes the first page decode, so a renderer is needed for these two frames. It
    // is taken out again afterwards, since it belongs to this test and ends with it.
    Director::getInstance()->setRenderer(renderer.get());
    step(1, 0);
    EXPECT_EQ(decoded(), "1000000000000") << "the first frame draws the first page; the next comes a frame later";
    step(1, 0);
    Director::getInstance()->setRenderer(nullptr);
    EXPECT_EQ(decoded(), "1100000000000") << "drawing the strip decodes nothing out of view";
    // A press decodes the page after the one coming in; the one going out
    // lets go of its picture when the slide ends.
    help->menuNext(nullptr);
    // Three pages are held during a slide: the first is still partly in view, the second is coming
    // in and the third is prepared.
    EXPECT_EQ(decoded(), "1110000000000");
    step(1, 0);
    step(1, 0.5f);
    EXPECT_EQ(decoded(), "0110000000000");
    // One press has been made already, so eleven more lead from page 2 to page 13.
    for (int i = 0; i < 11; ++i) {
        help->menuNext(nullptr);
        step(1, 0);
        step(1, 0.5f);
    }
    ASSERT_EQ(help->getCurrentPage(), 13);
    // The last page has no successor to prepare, and page 12 was let go when its slide ended.
    EXPECT_EQ(decoded(), "0000000000001");
}
