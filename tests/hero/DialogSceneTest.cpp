// The confirmation dialog: each kind's buttons and where each button goes,
// the knife payment of a deployed hero, the writes of entering a level and
// of withdrawing a hero, and the message layout.
#include <climits>
#include <string>
#include <vector>

#include "DialogScene.h"
#include "HelpScene.h"
#include "HeroDetail.h"
#include "HeroList.h"
#include "HeroTestSupport.h"
#include "MainMenu.h"
#include "MainScene.h"
#include "MapScene.h"
#include "PurchaseScene.h"

using namespace eng;
using herotest::HeroTest;

namespace {

// Builds confirmation dialogs from three texts and a kind, presses their buttons and checks what
// follows. The texts change meaning with the kind: a deploy dialog takes a price and a hero
// number, entering a level takes the level second, leaving takes the hero second and declining
// takes it third. A press queues a screen without switching to it, so the tests read that screen,
// the sounds, the in-memory record and the database first, and step a frame afterwards to let the
// switch happen.
const std::string kEnterLevel12 = "确定要进入第12关吗？瓷砖将会重置。";

class DialogTest : public HeroTest {
protected:
    DialogScene* dialog(const std::string& t1, const std::string& t2, const std::string& t3, int kind) {
        DialogScene* d = DialogScene::create();
        d->initUI(t1, t2, t3, kind);
        return show(d);
    }
    // The assertion leaves this helper and not the calling test, so after a missing button the
    // test goes on and its later checks fail too.
    void press(DialogScene* d, int tag) {
        MenuItem* item = herotest::findItem(d, tag);
        ASSERT_NE(item, nullptr) << "tag " << tag;
        item->activate();
    }
};

// The screen queued by the last press, as text.
std::string queued() {
    // Must come first: the answer "none" is kept apart from "other", which means a queued screen
    // of a type not listed here.
    if (!Director::getInstance()->getNextScene()) return "none";
    // The quotes make an empty price visible as '', so that a price lost or wrongly kept on the
    // way shows in the comparison.
    if (auto* d = herotest::nextScreen<HeroDetail>())
        return "detail " + std::to_string(d->getDetailMode()) + " hero " + std::to_string(d->getHeroNumber()) +
               " '" + d->getCostText() + "'";
    if (herotest::nextScreen<MainScene>()) return "battle";
    if (herotest::nextScreen<MapScene>()) return "map";
    if (herotest::nextScreen<HeroList>()) return "list";
    if (herotest::nextScreen<PurchaseScene>()) return "shop";
    if (herotest::nextScreen<MainMenu>()) return "menu";
    return "other";
}

// Keeps the order in which the items are found, so a comparison fails on an extra, missing or
// reordered button.
std::vector<int> tags(Node* root) {
    std::vector<int> out;
    for (MenuItem* item : herotest::findAll<MenuItem>(root)) out.push_back(item->getTag());
    return out;
}

}  // namespace

TEST_F(DialogTest, EachKindsButtonsAndWhereTheyLead) {
    struct Texts {
        std::string t1, t2, t3;
    };
    // Places the numbers where the kind reads them. For kind 1 the price is 2 and the hero 1; kind
    // 4 has its hero in the second text and kind 6 in the third, which leaves kind 6 without a
    // price.
    auto textsOf = [](int kind) -> Texts {
        switch (kind) {
            case 1: return {"deploy?", "2", "1"};
            case 3: return {kEnterLevel12, "2", ""};
            case 4: return {"leave?", "1", ""};
            case 6: return {"decline?", "", "1"};
            default: return {"notice", "", ""};
        }
    };
    struct Case {
        int kind;
        std::vector<int> buttons;
        int tag;
        const char* sound;
        const char* screen;
    };
    // With price 2 and hero 1, OK in kind 1 leads to detail mode 2 and Cancel to mode 1, and both
    // carry the price along. Cancel in kinds 4 and 6 gives '' because those dialogs hold no price.
    const Case cases[] = {
        {1, {1, 2}, 1, "menu_done.wav", "detail 2 hero 1 '2'"},
        {1, {1, 2}, 2, "menu_cansel.wav", "detail 1 hero 1 '2'"},
        {2, {3}, 3, "menu_cansel.wav", "map"},
        {3, {1, 2}, 1, "menu_done.wav", "battle"},
        {3, {1, 2}, 2, "menu_cansel.wav", "map"},
        {4, {1, 2}, 1, "menu_done.wav", "battle"},
        {4, {1, 2}, 2, "menu_cansel.wav", "detail 3 hero 1 ''"},
        {5, {4, 5}, 4, "menu_tap_common.wav", "list"},
        {5, {4, 5}, 5, "menu_tap_common.wav", "shop"},
        {6, {1, 2}, 1, "menu_done.wav", "battle"},
        {6, {1, 2}, 2, "menu_cansel.wav", "detail 2 hero 1 ''"},
        {7, {7}, 7, "menu_cansel.wav", "menu"},
        // Unknown kinds show OK and Cancel, which only play their sounds.
        {0, {1, 2}, 1, "menu_done.wav", "none"},
        {0, {1, 2}, 2, "menu_cansel.wav", "none"},
        {8, {1, 2}, 1, "menu_done.wav", "none"},
        {8, {1, 2}, 2, "menu_cansel.wav", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " tag " + std::to_string(c.tag));
        Texts t = textsOf(c.kind);
        DialogScene* d = dialog(t.t1, t.t2, t.t3, c.kind);
        EXPECT_EQ(d->getDialogType(), c.kind);
        EXPECT_EQ(tags(d), c.buttons);
        // Called to empty the list of recorded sounds, so that the next reading holds just those
        // of the press.
        sounds();
        press(d, c.tag);
        EXPECT_EQ(sounds(), std::vector<std::string>{c.sound});
        EXPECT_EQ(queued(), c.screen);
        // Without this frame, the cases that expect "none" could find the screen queued by an
        // earlier press.
        step();  // the switch, if any
    }
}

TEST_F(DialogTest, DeployPaysFreeKnivesFirstAndUnlocksAHeroNotYetOwned) {
    struct Case {
        int free, bought, price;
        bool ownedInRecord;
        int freeAfter, boughtAfter;
        bool freeWritten;
    };
    // Free knives go first and the bought ones cover the rest: 3 free and 10 bought at price 5
    // leave 0 and 8, and 2 free and 30 bought at price 25 leave 0 and 7. With 8 free and price 3
    // the bought count stays as it was. In the last two rows free plus bought does not fit an int,
    // so the payment must not go through an int sum.
    const Case cases[] = {
        {3, 10, 5, false, 0, 8, true},
        {5, 10, 5, true, 0, 10, true},  // free equal to the price
        {0, 4, 4, false, 0, 0, false},  // no free knives: the free count is not written
        {8, 2, 3, true, 5, 2, true},
        {2, 30, 25, false, 0, 7, true},
        // Counts near the end of the int range (an edited save) do not wrap.
        {10, INT_MAX, 25, true, 0, INT_MAX - 15, true},
        {INT_MAX, INT_MAX, 25, true, INT_MAX - 25, INT_MAX, true},
    };
    const int hero = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.free) + " free, " + std::to_string(c.bought) + " bought, price " +
                     std::to_string(c.price));
        setKnives(c.free, c.bought);
        // Marks in the database show which writes happen: the record decides.
        exec("update lightning set fixed_lightning = 77");
        setHero(hero, "hero_is_had = 0");
        // The database row says "not owned" in each case; changing the record alone sets the two
        // at odds and shows which one is asked. Hero numbers start at 1 and rows at 0.
        if (c.ownedInRecord) GameRecord::shared()->allHeros[hero - 1][5] = "1";

        DialogScene* d = dialog("m", std::to_string(c.price), std::to_string(hero), DIALOG_DEPLOY_HERO);
        press(d, DialogScene::TAG_OK);
        EXPECT_EQ(GameRecord::shared()->getFixedLightning(), c.freeAfter);
        EXPECT_EQ(GameRecord::shared()->getOtherLightning(), c.boughtAfter);
        // The mark 77 survives where no free knives were there to spend, which tells a skipped
        // write from one that stores 0.
        EXPECT_EQ(value("select fixed_lightning from lightning"), c.freeWritten ? std::to_string(c.freeAfter) : "77");
        EXPECT_EQ(value("select other_lightning from lightning"), std::to_string(c.boughtAfter));
        // A hero the record already counts as owned gets no unlock write, so the row keeps the 0
        // set above.
        EXPECT_EQ(value("select hero_is_had from game_heros where hero_uid = 6"), c.ownedInRecord ? "0" : "1");
        EXPECT_EQ(queued(), "detail 2 hero 6 '" + std::to_string(c.price) + "'");
        step();
    }
}

TEST_F(DialogTest, TwoPressesInOneFrameAnswerOnce) {
    // Both taps reach the dialog before the frame that switches the scene.
    setKnives(3, 10);
    setHero(6, "hero_is_had = 0");
    DialogScene* d = dialog("m", "5", "6", DIALOG_DEPLOY_HERO);
    step();
    sounds();
    const Vec2 ok = herotest::centreOf(herotest::findItem(d, DialogScene::TAG_OK));
    tap(ok);
    tap(ok);
    // Cancel comes after OK was answered, so it too must stay silent; its sound would show up in
    // the list below.
    tap(herotest::centreOf(herotest::findItem(d, DialogScene::TAG_CANCEL)));
    EXPECT_EQ(sounds(), std::vector<std::string>{"menu_done.wav"});
    EXPECT_EQ(GameRecord::shared()->getFixedLightning(), 0);
    // 5 less 3 free knives takes 2 of the 10 bought ones. A second payment would find no free
    // knives, take the full 5 and leave 3.
    EXPECT_EQ(GameRecord::shared()->getOtherLightning(), 8) << "paid once";
    EXPECT_EQ(queued(), "detail 2 hero 6 '5'");
    step();

    // A kind that stays on screen answers every press.
    d = dialog("notice", "", "", 8);
    step();
    sounds();
    tap(herotest::centreOf(herotest::findItem(d, DialogScene::TAG_OK)));
    tap(herotest::centreOf(herotest::findItem(d, DialogScene::TAG_OK)));
    // This kind queues no screen, so the first press must not lock out the second.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"menu_done.wav", "menu_done.wav"}));
}

TEST_F(DialogTest, EnterLevelMakesItTheFrontierAndStartsItAfresh) {
    GameRecord* record = GameRecord::shared();
    // Starts with levels 1 to 6 at completion 1 and level 7 as the frontier, at completion 2.
    exec("update game_levels set level_completion = 1 where level_uid < 7");
    exec("update game_levels set level_completion = 2 where level_uid = 7");
    exec("update game_heros set remain_skill_cooling = 4");
    // The statements above change the database behind the record's back; the levels are read again
    // so that both agree before the press.
    DBManager::shareManager()->getAllLevelData();
    record->setNowLevel(7);
    // Set in memory alone, so the check of the flag below can tell a reset from a flag that was 0
    // from the start.
    record->setReadCardsMatrixFlag(1);
    record->level_boss_tag = 0;

    // The level comes from the second text, here 3; the 12 in the message is just wording.
    DialogScene* d = dialog(kEnterLevel12, "3", "", DIALOG_ENTER_LEVEL);
    press(d, DialogScene::TAG_OK);
    EXPECT_EQ(record->getSelectLevel(), 3);
    EXPECT_EQ(record->getNowLevel(), 3);
    // Joined as completion, comma, score: the old frontier drops from 2 to 1 and has a score of
    // 100.
    EXPECT_EQ(value("select level_completion || ',' || level_score from game_levels where level_uid = 7"), "1,100");
    EXPECT_EQ(value("select level_completion from game_levels where level_uid = 3"), "2");
    // Row 6 is level 7 and column 2 its completion; the record must follow the database without
    // being read again.
    EXPECT_EQ(record->allLevels[6][2], "1");
    EXPECT_EQ(record->allLevels[2][2], "2");
    EXPECT_EQ(value("select count(*) from game_heros where remain_skill_cooling != 0"), "0");
    EXPECT_EQ(record->getReadCardsMatrixFlag(), 0);
    EXPECT_EQ(value("select read_cards_matrix from user_info"), "0") << "memory only: unchanged in the file";
    // The level is entered afresh: the new battle shows its first-visit help
    // (frontier 3) and puts the flag back.
    EXPECT_EQ(queued(), "battle");
    EXPECT_EQ(herotest::findAll<HelpScene>(Director::getInstance()->getNextScene()).size(), 1u);
    EXPECT_EQ(record->level_boss_tag, 0);
}

TEST_F(DialogTest, LeaveTakesTheHeroOutOfWarAndOutOfItsSeat) {
    // Pairs of hero and seat: hero 3 sits in seat 2 and hero 5 in seat 1.
    setSeats({{3, 2}, {5, 1}});
    DialogScene* d = dialog("leave?", "3", "", DIALOG_LEAVE_HERO);
    press(d, DialogScene::TAG_OK);
    EXPECT_EQ(value("select hero_in_war from game_heros where hero_uid = 3"), "0");
    // The other seated hero keeps both its war flag and its seat.
    EXPECT_EQ(value("select hero_in_war from game_heros where hero_uid = 5"), "1");
    EXPECT_EQ(seatsInDatabase(), (std::vector<std::pair<int, int>>{{5, 1}}));
    EXPECT_EQ(queued(), "battle");

    // Declining a new hero stores nothing.
    step();
    d = dialog("decline?", "", "4", DIALOG_DECLINE_HERO);
    press(d, DialogScene::TAG_OK);
    EXPECT_EQ(seatsInDatabase(), (std::vector<std::pair<int, int>>{{5, 1}}));
    // Two flags joined without a separator: "00" means neither owned nor in war.
    EXPECT_EQ(value("select hero_is_had || hero_in_war from game_heros where hero_uid = 4"), "00");
}

TEST_F(DialogTest, MessageLayoutAndLineBreaks) {
    // A deploy message of exactly 30 bytes gets a second, empty line.
    const std::string thirty = "一二三四五六七八九十";
    DialogScene* d = dialog(thirty, "5", "1", DIALOG_DEPLOY_HERO);
    // Ten characters of three bytes each make the 30, so the break falls right after the last one
    // and leaves the second line empty.
    Label* message = herotest::findLabel(d, thirty + "\n");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(d->getText1(), thirty + "\n");
    EXPECT_EQ(message->getPosition(), Vec2(520, 830));
    EXPECT_EQ(message->getSystemFontSize(), 80);
    EXPECT_EQ(message->getColor(), Color3B(146, 52, 0));
    // OK above Cancel, 30 apart, around the panel's centre lowered by 150.
    MenuItem* ok = herotest::findItem(d, DialogScene::TAG_OK);
    MenuItem* cancel = herotest::findItem(d, DialogScene::TAG_CANCEL);
    EXPECT_EQ(ok->getParent()->getPosition(), Vec2(520, 530));
    EXPECT_EQ(ok->getScale(), 0.6f);
    // A button 160 high at scale 0.6 takes 96, and the gap of 30 brings the distance between
    // centres to 126.
    EXPECT_FLOAT_EQ(ok->getPositionY() - cancel->getPositionY(), 160 * 0.6f + 30);
    // Equal and opposite heights, 63 above and 63 below, centre the pair on the menu's position.
    EXPECT_FLOAT_EQ(ok->getPositionY() + cancel->getPositionY(), 0);
    step();

    // The map's enter-level message: its last 21 bytes on a second line.
    d = dialog(kEnterLevel12, "12", "", DIALOG_ENTER_LEVEL);
    // The tail is seven characters of three bytes. Counting from the end keeps the break in place
    // whether the level number has one digit or two.
    EXPECT_NE(herotest::findLabel(d, "确定要进入第12关吗？\n瓷砖将会重置。"), nullptr);
    step();

    // Not enough knives: what is held and what is needed, buy and close.
    d = dialog("飞刀数量不足!", "25", "15", DIALOG_LIGHTNING_LACK);
    // For this kind the second text is the number needed and the third the number held.
    Label* held = herotest::findLabel(d, "目前: 15");
    Label* needed = herotest::findLabel(d, "需要: 25");
    ASSERT_TRUE(held && needed);
    EXPECT_EQ(held->getPosition(), Vec2(520, 680));
    EXPECT_EQ(needed->getPosition(), Vec2(520, 590));
    EXPECT_EQ(held->getSystemFontSize(), 70);
    MenuItem* buy = herotest::findItem(d, DialogScene::TAG_BUY);
    MenuItem* close = herotest::findItem(d, DialogScene::TAG_TO_HERO_LIST);
    // The screen's centre, lowered by 300.
    EXPECT_EQ(buy->getPosition(), Vec2(540, 960 - 300));
    EXPECT_EQ(buy->getScale(), 0.6f);
    EXPECT_EQ(close->getPosition(), Vec2(540, 160 / 2 + 5));
    EXPECT_EQ(close->getParent(), buy->getParent());
    // Both buttons share one menu that hangs directly on the dialog.
    EXPECT_EQ(close->getParent()->getParent(), d);
}
