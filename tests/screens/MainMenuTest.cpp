// The main menu: where each row leads, the music and sound switches, the
// pressed pictures of the rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AboutPage.h"
#include "AchieveScene.h"
#include "Audio.h"
#include "DialogScene.h"
#include "GbkText.h"
#include "HelpScene.h"
#include "HeroList.h"
#include "MainMenu.h"
#include "MapScene.h"
#include "MenuScreensTest.h"
#include "PurchaseScene.h"
#include "RankingScene.h"
#include "Tools.h"

namespace {

// Adds the two look-ups these tests share. Both can give null, so the tests assert on the result
// before they use it.
class MainMenuTest : public screentest::MenuScreensTest {
protected:
    eng::TableView* openMenu() { return tableOf<MainMenu>(MainMenu::createScene()); }
    // The background of a row (tag 701 or 702), after scrolling it into view.
    static eng::Sprite* rowBackground(eng::TableView* table, ssize_t row) {
        // The table has cells just for the rows around its view, so a row has to be shown before
        // its children can be read.
        eng::TableViewCell* cell = showRow(table, row);
        if (!cell) return nullptr;
        // A row carries one of the two tags. With neither present the cast of a null child gives
        // null again, which the caller's ASSERT reports.
        auto* yellow = cell->getChildByTag(MainMenu::kYellowTag);
        return dynamic_cast<eng::Sprite*>(yellow ? yellow : cell->getChildByTag(MainMenu::kGreenTag));
    }
};

TEST_F(MainMenuTest, NineRowsOf250EachRowPlaysTheTapSoundAndOpensItsScreen) {
    struct Case {
        const char* what;
        int row;
        // Runs once the menu is open and just before the tap, so it sets the state the tap handler
        // reads, not the one the menu was built from.
        std::function<void()> before;
        // Evaluated after the tap; it checks the scene waiting to be shown and, for some rows,
        // what the tap did to the record.
        std::function<bool()> opened;
    };
    const Case cases[] = {
        {"help", MainMenu::ROW_HELP, [] {}, [] { return next<HelpScene>() != nullptr; }},
        {"map", MainMenu::ROW_MAP, [] {}, [] { return next<MapScene>() != nullptr; }},
        {"heroes, offset reset", MainMenu::ROW_HEROES, [] { record()->setHeroListOffset(-640.0f); },
         [] { return next<HeroList>() && record()->getHeroListOffset() == 1.0f; }},
        {"achievements", MainMenu::ROW_ACHIEVEMENTS, [] {}, [] { return next<AchieveScene>() != nullptr; }},
        {"ranking from frontier 13", MainMenu::ROW_RANKING,
         [] {
             // 13 is the first frontier that opens the ranking. The flag starts at 2 so that its
             // change to 1 can be put down to the tap.
             record()->setNowLevel(13);
             record()->setRankingFlag(2);
         },
         [] { return next<RankingScene>() && record()->getRankingFlag() == 1; }},
        {"locked ranking at frontier 12", MainMenu::ROW_RANKING,
         [] {
             // One level short of the unlock: the notice opens instead, and the flag has to keep
             // its 2.
             record()->setNowLevel(12);
             record()->setRankingFlag(2);
         },
         [] {
             DialogScene* d = next<DialogScene>();
             return d && d->getDialogType() == DIALOG_RANKING_LOCK && d->getText1() == "通过第12关后解锁排行榜" &&
                    d->getText2().empty() && d->getText3().empty() && record()->getRankingFlag() == 2;
         }},
        {"shop", MainMenu::ROW_SHOP, [] {}, [] { return next<PurchaseScene>() != nullptr; }},
        {"about", MainMenu::ROW_ABOUT, [] {}, [] { return next<AboutPage>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new menu for each case, so that none depends on where the case before left the table
        // or on the scene it opened.
        eng::TableView* table = openMenu();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->numberOfCells(), 9);
        EXPECT_EQ(rowSize(table, c.row).height, 250);
        EXPECT_EQ(rowSize(table, c.row).width, 1080);
        c.before();
        std::size_t taps = played("music/menu_tap.wav");
        tapRow(table, c.row);
        EXPECT_TRUE(c.opened());
        EXPECT_EQ(played("music/menu_tap.wav"), taps + 1);
    }
}

TEST_F(MainMenuTest, SwitchRowsFlipInPlaceStoreTheStateAndKeepTheMusicRunning) {
    struct Case {
        const char* what;
        int row;
        // Any integer may be stored, but 1 alone counts as on. The cases with 7 and -1 therefore
        // start as off, and the tap turns them to 1 rather than to 0.
        int before;  // stored switch value
        int after;
        const char* gbkShownBefore;
        const char* gbkShownAfter;
        const char* iconAfter;
    };
    const Case cases[] = {
        {"music on -> off", MainMenu::ROW_MUSIC, 1, 0, gbk::YINYUE_KAI, gbk::YINYUE_GUAN,
         "public/common_volumeoff_2.png"},
        {"music off -> on", MainMenu::ROW_MUSIC, 0, 1, gbk::YINYUE_GUAN, gbk::YINYUE_KAI, "public/common_volume_2.png"},
        {"music 7 counts as off", MainMenu::ROW_MUSIC, 7, 1, gbk::YINYUE_GUAN, gbk::YINYUE_KAI,
         "public/common_volume_2.png"},
        {"sound on -> off", MainMenu::ROW_SOUND, 1, 0, gbk::YINXIAO_KAI, gbk::YINXIAO_GUAN,
         "public/common_volumeoff_1.png"},
        {"sound off -> on", MainMenu::ROW_SOUND, 0, 1, gbk::YINXIAO_GUAN, gbk::YINXIAO_KAI,
         "public/common_volume_1.png"},
        {"sound -1 counts as off", MainMenu::ROW_SOUND, -1, 1, gbk::YINXIAO_GUAN, gbk::YINXIAO_KAI,
         "public/common_volume_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool music = c.row == MainMenu::ROW_MUSIC;
        const char* column = music ? "music_switch" : "sound_switch";
        // Both switches start on, so the one not under test cannot disturb the result: the music
        // rows need sound on for their tap to be heard, and the sound rows expect a music volume
        // of 1.
        record()->setMusicSwitch(1);
        record()->setSoundSwitch(1);
        if (music)
            record()->setMusicSwitch(c.before);
        else
            record()->setSoundSwitch(c.before);
        // Emptied before the music starts, so the counts below cover this one start and whatever
        // the menu does after it. A second playMusic would mean that the menu had restarted the
        // battle's music.
        audio->calls.clear();
        Audio::getInstance()->playBGM();  // the battle's music, already running

        eng::TableView* table = openMenu();
        ASSERT_NE(table, nullptr);
        eng::Sprite* background = rowBackground(table, c.row);
        ASSERT_NE(background, nullptr);
        // These nodes are kept and read again after the tap. That is how the test proves the row
        // is changed in place: a handler that rebuilt the row would leave the old label and icon
        // behind.
        auto labels = all<eng::Label>(background);
        auto sprites = all<eng::Sprite>(background);
        ASSERT_EQ(labels.size(), 1u);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), Tools::a2u(c.gbkShownBefore));
        EXPECT_EQ(labels[0]->getSystemFontName(), "黑体");
        EXPECT_EQ(labels[0]->getSystemFontSize(), 100);
        EXPECT_EQ(labels[0]->getPosition(),
                  eng::Vec2(background->getContentSize().width / 2 + 90, background->getContentSize().height / 2));
        EXPECT_EQ(sprites[0]->getPosition(), eng::Vec2(240, background->getContentSize().height / 2));

        std::size_t taps = played("music/menu_tap.wav");
        tapRow(table, c.row);
        EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr) << "the menu stays";
        // The new value has to reach both the database, read here, and the record in memory, read
        // on the next line.
        EXPECT_EQ(stored(std::string("select ") + column + " from user_info"), std::to_string(c.after));
        EXPECT_EQ(music ? record()->getMusicSwitch() : record()->getSoundSwitch(), c.after);
        EXPECT_EQ(labels[0]->getString(), Tools::a2u(c.gbkShownAfter));
        EXPECT_EQ(pictureOf(sprites[0]), c.iconAfter);
        // The tap sound plays before the switch changes: heard when sound
        // goes off, silent when it comes on.
        const bool tapHeard = music || c.before == 1;
        // For example, sound going from 1 to 0 adds one tap sound, and sound going from -1 to 1
        // adds none. Music rows add one either way, as sound is on for them.
        EXPECT_EQ(played("music/menu_tap.wav"), taps + (tapHeard ? 1 : 0));

        EXPECT_EQ(audio->count("playMusic"), 1u) << "the music is started once";
        EXPECT_EQ(audio->count("stopMusic"), 0u);
        EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
        // The music switch works through the volume alone: 0 mutes the track and 1 brings it back,
        // while the track itself goes on playing. The volume call has to be the last one made, so
        // nothing may override it afterwards.
        if (music) {
            ASSERT_FALSE(audio->calls.empty());
            EXPECT_EQ(audio->calls.back().op, "musicVolume");
            EXPECT_EQ(audio->calls.back().volume, float(c.after));
        }
        // In the sound cases the music switch is still 1, so the volume has to stay at 1 whatever
        // the sound switch becomes.
        EXPECT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), music ? float(c.after) : 1.0f);
    }
}

TEST_F(MainMenuTest, RowsShowTheirPressedPictureWhileTouched) {
    eng::TableView* table = openMenu();
    ASSERT_NE(table, nullptr);
    const struct {
        int row;
        int tag;
        const char* normal;
        const char* pressed;
    } cases[] = {
        {MainMenu::ROW_HELP, MainMenu::kYellowTag, "public/btnyellowbg.png", "public/btnyellowbg_p.png"},
        {MainMenu::ROW_MAP, MainMenu::kGreenTag, "public/btngreenbg.png", "public/btngreenbg_p.png"},
        {MainMenu::ROW_ABOUT, MainMenu::kGreenTag, "public/btngreenbg.png", "public/btngreenbg_p.png"},
    };
    // All three rows are tried on the same table, which works because each touch ends as a drag
    // and leaves the menu open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        eng::Sprite* background = rowBackground(table, c.row);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getTag(), c.tag);
        EXPECT_EQ(pictureOf(background), c.normal);
        // Taken after rowBackground has scrolled the row into view, so the point lies on the row
        // where it now stands.
        eng::Vec2 at = rowCentre(table, c.row);
        // The touch is sent in its separate stages, because the pressed picture shows just between
        // the start of the touch and its end or first drag.
        input()->dispatchTouchBegan(at);
        EXPECT_EQ(pictureOf(background), c.pressed);
        // Dragging turns the press into a scroll: the picture goes back.
        input()->dispatchTouchMoved(at + eng::Vec2(0, 40));
        EXPECT_EQ(pictureOf(background), c.normal);
        input()->dispatchTouchEnded(at + eng::Vec2(0, 40));
        EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr) << "a drag opens nothing";
    }
}

// Covers what a recycled cell could get wrong: showing the state of its earlier use, keeping an
// old label, or leaving the tap handler with nodes that are no longer shown.
TEST_F(MainMenuTest, RebuiltSwitchRowShowsTheStoredStateAndStillSwitches) {
    eng::TableView* table = openMenu();
    ASSERT_NE(table, nullptr);
    tapRow(table, MainMenu::ROW_SOUND);  // on -> off
    // Scroll the row away and back: it is rebuilt from a recycled row.
    showRow(table, MainMenu::ROW_HELP);
    // Proves that the row really lost its cell. If it were still in view, the rest of the test
    // would pass without any rebuilding.
    ASSERT_EQ(table->cellAtIndex(MainMenu::ROW_SOUND), nullptr);
    // Looked up again after the scroll, as the nodes from before may by now belong to another row.
    eng::Sprite* background = rowBackground(table, MainMenu::ROW_SOUND);
    ASSERT_NE(background, nullptr);
    // Comparing the whole list also catches a second label left over from the cell's earlier use.
    EXPECT_EQ(texts(background), std::vector<std::string>{Tools::a2u(gbk::YINXIAO_GUAN)});
    tapRow(table, MainMenu::ROW_SOUND);  // off -> on, on the rebuilt nodes
    EXPECT_EQ(texts(background), std::vector<std::string>{Tools::a2u(gbk::YINXIAO_KAI)});
    // Two taps bring the stored switch back to the 1 it started from.
    EXPECT_EQ(stored("select sound_switch from user_info"), "1");
}

}  // namespace
