// The hero detail page: the buttons of each mode, the seat choice and its
// seat rule, seating and replacing with their database effects, the
// replace pop-up, the weapon slots, the attribute panel and the seat
// frames' experience bars, and the page on damaged or short data.
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "DialogScene.h"
#include "HeroCommon.h"
#include "HeroDetail.h"
#include "HeroList.h"
#include "HeroTestSupport.h"
#include "MainScene.h"

using namespace eng;
using herotest::HeroTest;

namespace {

using Seats = std::vector<std::pair<int, int>>;

// Fixture for the page tests. The tests write their knives, seats and hero data first and build
// the page afterwards, because the page is expected to reflect what is stored when it is made.
class DetailTest : public HeroTest {
protected:
    // A page is made in two steps: create() gives the object, and initWithUI() fills it for one
    // hero, price and mode before show() puts it up. The price is passed as text, so an empty
    // string can stand for no price.
    HeroDetail* page(int hero, const std::string& cost, int mode) {
        HeroDetail* p = HeroDetail::create();
        p->initWithUI(hero, cost, mode);
        return show(p);
    }
};

// What a menu item is, by the pictures on it.
std::string kindOf(MenuItem* item) {
    // The replace button is known by its own normal image and the others by a picture among their
    // children. The cast gives null for items of another class, which then go straight to the
    // child search.
    auto* image = dynamic_cast<MenuItemImage*>(item);
    if (image && herotest::pictureOf(image->getNormalImage()) == "hero/replacebtn.png") return "replace";
    for (Node* child : item->getChildren()) {
        std::string p = herotest::pictureOf(child);
        if (p == "public/closeword.png") return "close";
        if (p == "hero/one_deploy.png") return "deploy";
        if (p == "hero/leave.png") return "leave";
        if (p == "hero/other_hero.png") return "other";
        if (p == "hero/continueword.png") return "continue";
        if (p == "hero/dropword.png") return "drop";
    }
    // An item with no known picture still gets an entry, so an unexpected button makes an exact
    // list comparison fail instead of going unnoticed.
    return "?";
}

// The buttons of the page's menus, in tree order.
std::vector<std::string> buttons(HeroDetail* p) {
    // The search starts at the background, which holds both the seat menu and the page's own menu.
    // Hidden buttons are listed too: the deploy button of a hero priced "0" appears here although
    // it is not shown.
    std::vector<std::string> out;
    for (MenuItem* item : herotest::findAll<MenuItem>(p->getBackground())) out.push_back(kindOf(item));
    return out;
}

// Returns the first match in tree order, or null when there is none. With several heroes seated
// there are several replace buttons, so tests that need a certain one look it up by tag instead.
MenuItem* button(HeroDetail* p, const std::string& kind) {
    for (MenuItem* item : herotest::findAll<MenuItem>(p->getBackground()))
        if (kindOf(item) == kind) return item;
    return nullptr;
}

// Describes the screen waiting for the next frame as one line of text, so that a test table can
// hold the expected result as a plain string. It must be read before step(), which carries out the
// switch.
std::string queued() {
    // The bars keep empty texts visible. What the second and third texts mean depends on the
    // dialog type: price and hero number in type 1, price and knives held in type 5, and the hero
    // number alone in type 4.
    if (auto* d = herotest::nextScreen<DialogScene>())
        return "dialog " + std::to_string(d->getDialogType()) + " [" + d->getText1() + "|" + d->getText2() + "|" +
               d->getText3() + "]";
    if (auto* d = herotest::nextScreen<HeroDetail>())
        return "detail " + std::to_string(d->getDetailMode()) + " hero " + std::to_string(d->getHeroNumber()) +
               " '" + d->getCostText() + "'";
    if (herotest::nextScreen<MainScene>()) return "battle";
    if (herotest::nextScreen<HeroList>()) return "list";
    // "other" means that a scene is waiting but is none of the screens tried above; "none" means
    // that no switch was asked for.
    return Director::getInstance()->getNextScene() ? "other" : "none";
}

}  // namespace

// A plain TEST without the fixture is enough here, since heroSeat() is static and is given the
// held seats as its argument.
TEST(HeroSeat, LowestFreeSeatFromTheSeatsHeld) {
    struct Case {
        std::vector<int> held;
        int seat;
    };
    // The order of the held seats must not matter, so pairs appear both ways round. A gap is
    // filled before the end, as {1, 3} gives 2, and 0 is the answer when seats 1 to 3 are taken.
    const Case cases[] = {
        {{}, 1},     {{1}, 2},    {{2}, 1},    {{3}, 1},    {{1, 2}, 3},    {{2, 1}, 3},
        {{1, 3}, 2}, {{3, 1}, 2}, {{2, 3}, 1}, {{3, 2}, 1}, {{1, 2, 3}, 0}, {{3, 1, 2}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HeroDetail::heroSeat(c.held), c.seat) << ::testing::PrintToString(c.held);
}

TEST_F(DetailTest, ButtonsByModePriceAndWarState) {
    // 5 free and 10 bought make 15 knives held. A price of 25 is therefore too high, while a price
    // of exactly 15 can still be paid.
    setKnives(5, 10);
    setHero(9, "hero_in_war = 1, hero_is_had = 1");
    struct Case {
        int hero;
        const char* cost;
        int mode;
        std::vector<std::string> menu;
        // Separate from the menu list because a deploy button can be in the tree and yet be
        // hidden, as for hero 2 with the price "0".
        bool deployShown;
        Color3B priceColour;
        // Expected queued() text after pressing deploy; null means that the button is not pressed
        // for this row.
        const char* afterDeploy;
    };
    const Color3B red(255, 0, 0), blue(30, 144, 255);
    const Case cases[] = {
        {1, "25", DETAIL_LIST, {"close", "deploy"}, true, red, "dialog 5 [飞刀数量不足!|25|15]"},
        // The dialog breaks the deploy message after 30 bytes.
        {1, "15", DETAIL_LIST, {"close", "deploy"}, true, blue, "dialog 1 [确定现在部署科尔文吗\n？|15|1]"},
        {9, "6", DETAIL_LIST, {"close"}, true, blue, nullptr},  // in war: close only
        {2, "0", DETAIL_LIST, {"close", "deploy"}, false, blue, nullptr},
        {9, "", DETAIL_IN_WAR, {"close", "leave", "other"}, true, blue, nullptr},
        {1, "25", DETAIL_NEW_HERO, {"continue"}, true, red, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " '" + c.cost + "' mode " + std::to_string(c.mode));
        HeroDetail* p = page(c.hero, c.cost, c.mode);
        EXPECT_EQ(buttons(p), c.menu);
        EXPECT_NE(herotest::findSprite(p, c.mode == DETAIL_NEW_HERO ? "hero/newheroword.png" : "hero/hero_deitail.png"),
                  nullptr);
        // Rows without a deploy button skip this block, so their deployShown and priceColour
        // values have no effect.
        if (MenuItem* deploy = button(p, "deploy")) {
            EXPECT_EQ(herotest::shown(deploy), c.deployShown);
            Label* price = herotest::findLabel(deploy, std::string("x ") + c.cost);
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(price->getColor(), c.priceColour);
        }
        if (c.afterDeploy) {
            button(p, "deploy")->activate();
            EXPECT_EQ(queued(), c.afterDeploy);
        }
        // Lets the frame carry out a switch asked for above, so that the next row does not find an
        // old screen still queued.
        step();
    }
}

TEST_F(DetailTest, KnivesHeldBeyondTheIntRangeAreHeldAtTheLargestInt) {
    // An edited save: free plus bought is past the int range, and every
    // price is within what is held.
    struct Case {
        int free, bought;
    };
    // Both sums are too large for an int. If the total wrapped round to a negative number, the
    // price would turn red and deploy would lead to dialog 5 instead of dialog 1.
    for (const Case& c : {Case{10, INT_MAX}, Case{INT_MAX, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(c.free) + " free, " + std::to_string(c.bought) + " bought");
        setKnives(c.free, c.bought);
        HeroDetail* p = page(1, "25", DETAIL_LIST);
        Label* price = herotest::findLabel(button(p, "deploy"), "x 25");
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getColor(), Color3B(30, 144, 255));
        button(p, "deploy")->activate();
        EXPECT_EQ(queued(), "dialog 1 [确定现在部署科尔文吗\n？|25|1]");
        step();
    }
}

TEST_F(DetailTest, ButtonsLeadToTheListTheBattleAndTheDialogs) {
    // Hero 9 needs a seat row because the in-war pages below are opened for it.
    setSeats({{9, 1}});
    struct Case {
        int mode;
        const char* button;
        const char* sound;
        const char* screen;
    };
    const Case cases[] = {
        {DETAIL_LIST, "close", "menu_cansel.wav", "list"},
        {DETAIL_IN_WAR, "close", "menu_cansel.wav", "battle"},
        {DETAIL_IN_WAR, "other", "menu_tap_common.wav", "list"},
        {DETAIL_IN_WAR, "leave", "menu_tap_common.wav", "dialog 4 [确定吗？|9|]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in mode " + std::to_string(c.mode));
        HeroDetail* p = page(9, "", c.mode);
        // A frame nothing holds goes with the purge that precedes the switch.
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("hero/box1.png"), "unused");
        // The pool still holds the frame just created. Emptying it leaves the cache as the only
        // holder, and without that the purge would find the frame in use and keep it.
        AutoreleasePool::getInstance()->clear();
        // The result is dropped on purpose: reading the sounds also empties the record, so the
        // next call returns just what the press played.
        sounds();
        button(p, c.button)->activate();
        EXPECT_EQ(sounds(), std::vector<std::string>{c.sound});
        EXPECT_EQ(queued(), c.screen);
        // Checked before step(), so the cache has to be emptied while the press is handled and not
        // later, when the scene is switched.
        EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
        step();
    }
}

TEST_F(DetailTest, SeatChoiceShowsTheSeatedHeroesAndTakesTheLowestFreeSeat) {
    struct Case {
        Seats seats;
        int continueTag;  // 0: the drop button instead
    };
    // The free seat is the lowest gap, not the one after the last hero: seats 1 and 3 held give 2,
    // and seats 2 and 3 held give 1. With three heroes seated there is no seat to continue to.
    const Case cases[] = {
        {{}, 1}, {{{4, 1}}, 2}, {{{4, 1}, {7, 3}}, 2}, {{{4, 2}, {7, 3}}, 1}, {{{4, 1}, {7, 2}, {8, 3}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.seats));
        setSeats(c.seats);
        HeroDetail* p = page(10, "50", DETAIL_NEW_HERO);
        Node* bg = p->getBackground();
        for (int s = 1; s <= 3; ++s) {
            Node* frame = bg->getChildByTag(HeroDetail::kSeatFrameTag + s);
            ASSERT_NE(frame, nullptr);
            // The centres of three equal columns on a width of 1080: 180 for seat 1, 540 for seat
            // 2 and 900 for seat 3.
            EXPECT_FLOAT_EQ(frame->getPositionX(), 1080.0f * (4 * s - 2) / 12);
        }
        std::vector<std::string> expected;
        std::set<int> replaceTags;
        // A replace button's tag packs the seated hero and the seat into one number: hero 4 on
        // seat 1 gives 4001. The tests below use such tags to pick a button.
        for (auto [hero, seat] : c.seats) replaceTags.insert(hero * 1000 + seat);
        for (std::size_t i = 0; i < c.seats.size(); ++i) expected.push_back("replace");
        expected.push_back(c.continueTag ? "continue" : "drop");  // the page's menu comes after the seat menu
        EXPECT_EQ(buttons(p), expected);
        // Collected in a set because the order of the replace buttons among themselves is not part
        // of what is checked.
        std::set<int> tags;
        for (MenuItem* item : herotest::findAll<MenuItem>(bg))
            if (kindOf(item) == "replace") tags.insert(item->getTag());
        EXPECT_EQ(tags, replaceTags);
        if (c.continueTag) {
            // The continue button carries the seat it will fill as its tag.
            EXPECT_EQ(button(p, "continue")->getTag(), c.continueTag);
        }
        EXPECT_EQ(p->getOccupiedSeats().size(), c.seats.size());
        // Each seated hero's picture at half size on its seat.
        for (auto [hero, seat] : c.seats) {
            Sprite* figure = herotest::findSprite(bg, "hero/hero" + std::to_string(hero) + ".png");
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->getParent(), bg);
            EXPECT_EQ(figure->getScale(), 0.5f);
            EXPECT_FLOAT_EQ(figure->getPositionX(), float(int(1080.0f * (4 * seat - 2) / 12)));
        }
        step();
    }
}

TEST_F(DetailTest, ContinueAndReplaceStoreTheSeat) {
    // Continue: a free seat gets a new row and the hero goes to war.
    setSeats({{2, 1}});
    // Seat 1 is held by hero 2, so hero 5 should get seat 2.
    HeroDetail* p = page(5, "50", DETAIL_NEW_HERO);
    sounds();
    button(p, "continue")->activate();
    EXPECT_EQ(sounds(), std::vector<std::string>{"god_slot_in.wav"});
    EXPECT_EQ(seatsInDatabase(), (Seats{{2, 1}, {5, 2}}));
    EXPECT_EQ(value("select hero_in_war from game_heros where hero_uid = 5"), "1");
    EXPECT_EQ(queued(), "battle");
    step();

    // Replace: the seated hero leaves the war and the new one takes its seat.
    setSeats({{2, 1}, {3, 2}, {4, 3}});
    p = page(5, "50", DETAIL_NEW_HERO);
    EXPECT_EQ(buttons(p).back(), "drop");
    // 3002 is hero 3 on seat 2.
    MenuItem* replace = herotest::findItem(p, 3002);
    ASSERT_NE(replace, nullptr);
    replace->activate();
    Node* popup = p->getBackground()->getChildByTag(HeroDetail::kPopupMenuTag);
    ASSERT_NE(popup, nullptr);
    // The items come in the order replace, details, cancel, so index 0 below is the one that does
    // the replacing.
    std::vector<MenuItem*> items = herotest::findAll<MenuItem>(popup);
    ASSERT_EQ(items.size(), 3u);
    // Opening the pop-up plays a sound of its own. Emptying the record here leaves just the sound
    // of the replacement to compare.
    sounds();
    items[0]->activate();
    EXPECT_EQ(sounds(), std::vector<std::string>{"god_slot_in.wav"});
    EXPECT_EQ(seatsInDatabase(), (Seats{{2, 1}, {5, 2}, {4, 3}}));
    EXPECT_EQ(value("select hero_in_war from game_heros where hero_uid = 3"), "0");
    EXPECT_EQ(value("select hero_in_war from game_heros where hero_uid = 5"), "1");
    EXPECT_EQ(queued(), "battle");
    step();

    // Drop asks to decline the hero, with no price.
    p = page(5, "50", DETAIL_NEW_HERO);
    sounds();
    button(p, "drop")->activate();
    EXPECT_EQ(sounds(), std::vector<std::string>{"god_decline.wav"});
    // The empty middle text is the missing price, and the 5 is the number of the hero to decline.
    EXPECT_EQ(queued(), "dialog 6 [确定降低塔诺凯尔吗？||5]");
}

TEST_F(DetailTest, TwoPressesInOneFrameSeatTheHeroOnce) {
    // Both taps reach the page before the frame that switches the scene.
    setSeats({{2, 1}});
    HeroDetail* p = page(5, "50", DETAIL_NEW_HERO);
    // Taps find their button by its position on the screen, so the page gets a frame first. Tests
    // that call activate() directly do not need one.
    step();
    sounds();
    // Worked out once, before the first tap, so that both taps land on the same point whatever the
    // first one changes on the page.
    const Vec2 at = herotest::centreOf(button(p, "continue"));
    tap(at);
    tap(at);
    // A single sound shows that the second press is ignored as a whole, not merely kept from
    // writing a second row.
    EXPECT_EQ(sounds(), std::vector<std::string>{"god_slot_in.wav"});
    EXPECT_EQ(seatsInDatabase(), (Seats{{2, 1}, {5, 2}}));
    EXPECT_EQ(queued(), "battle");
    step();

    // The pop-up's replace, pressed twice, then the other seat's button.
    setSeats({{2, 1}, {3, 2}, {4, 3}});
    p = page(5, "50", DETAIL_NEW_HERO);
    herotest::findItem(p, 3002)->activate();
    // Looked up once and pressed twice, so the item has to outlive the handling of its first
    // press.
    MenuItem* replace = herotest::findAll<MenuItem>(p->getBackground()->getChildByTag(HeroDetail::kPopupMenuTag))[0];
    replace->activate();
    replace->activate();
    // This button is still in the tree after the choice was made. If its press counted, the result
    // for seat 2 or the queued battle could change; hero 4 must keep seat 3.
    herotest::findItem(p, 4003)->activate();
    EXPECT_EQ(seatsInDatabase(), (Seats{{2, 1}, {5, 2}, {4, 3}}));
    EXPECT_EQ(queued(), "battle");
}

TEST_F(DetailTest, ReplacePopUpOpensOverTheSeatAndClosesByCancelOrATouchOutside) {
    setSeats({{2, 1}, {3, 2}, {4, 3}});
    for (const char* how : {"cancel item", "touch outside", "details item"}) {
        SCOPED_TRACE(how);
        HeroDetail* p = page(5, "50", DETAIL_NEW_HERO);
        step();
        Node* bg = p->getBackground();
        MenuItem* replace = herotest::findItem(p, 4003);
        sounds();
        tap(herotest::centreOf(replace));
        EXPECT_EQ(sounds(), std::vector<std::string>{"menu_tap.wav"});
        Node* overlay = bg->getChildByTag(HeroDetail::kPopupOverlayTag);
        Node* popup = bg->getChildByTag(HeroDetail::kPopupMenuTag);
        ASSERT_TRUE(overlay && popup);
        EXPECT_EQ(overlay->getLocalZOrder(), 188);
        EXPECT_EQ(popup->getLocalZOrder(), 200);
        // The pop-up opens at the position of the button that was pressed, which ties it to that
        // seat.
        EXPECT_EQ(popup->getPosition(), replace->getPosition());
        EXPECT_EQ(herotest::labelTexts(popup),
                  (std::vector<std::string>{"更换英雄", "详细", "取消"}));
        // It pops: 0.85, up to 1.15 in 0.1 s, back to 1.0 in 0.1 s.
        EXPECT_FLOAT_EQ(popup->getScale(), 0.85f);
        // A frame of zero length starts the action without using up any of its time. The six
        // frames that follow then cover the whole 0.1 s of growth and end on the peak.
        step(1, 0);  // the action starts
        step(6);
        // Compared with a tolerance because the scale results from adding up several frame times
        // as floats.
        EXPECT_NEAR(popup->getScale(), 1.15f, 1e-3);
        step(6);
        EXPECT_NEAR(popup->getScale(), 1.0f, 1e-3);
        std::vector<MenuItem*> items = herotest::findAll<MenuItem>(popup);
        ASSERT_EQ(items.size(), 3u);
        // The tap lands on the replace button of hero 2 on seat 1. If the overlay let it through,
        // a new pop-up would open there and the null checks below would fail.
        if (std::string(how) == "touch outside")
            tap(herotest::centreOf(herotest::findItem(p, 2001)));  // the overlay keeps it from the seat button
        else
            tap(herotest::centreOf(items[std::string(how) == "cancel item" ? 2 : 1]));
        if (std::string(how) == "details item") {
            // Details leads to the page of hero 4, who sits on the chosen seat, and not to that of
            // the new hero 5. The price text is empty.
            EXPECT_EQ(queued(), "detail 3 hero 4 ''");
        } else {
            EXPECT_EQ(bg->getChildByTag(HeroDetail::kPopupMenuTag), nullptr);
            EXPECT_EQ(bg->getChildByTag(HeroDetail::kPopupOverlayTag), nullptr);
            EXPECT_EQ(queued(), "none");
            EXPECT_EQ(seatsInDatabase(), (Seats{{2, 1}, {3, 2}, {4, 3}}));
        }
        step();
    }
}

TEST_F(DetailTest, AHeroThatAlreadyHoldsASeatIsNotSeatedTwice) {
    // Hero 17 won again while seated: continue and replace store nothing.
    setSeats({{17, 1}});
    // Seat 2 is free here, so storing the seat without checking the hero would add a second row
    // for hero 17.
    HeroDetail* p = page(17, "0", DETAIL_NEW_HERO);
    button(p, "continue")->activate();
    EXPECT_EQ(seatsInDatabase(), (Seats{{17, 1}}));
    EXPECT_EQ(queued(), "battle");
    step();

    // Now the seats are full and hero 17 sits on seat 1. Taking seat 2 from hero 3 would leave
    // hero 17 on two seats.
    setSeats({{17, 1}, {3, 2}, {4, 3}});
    p = page(17, "0", DETAIL_NEW_HERO);
    herotest::findItem(p, 3002)->activate();
    herotest::findAll<MenuItem>(p->getBackground()->getChildByTag(HeroDetail::kPopupMenuTag))[0]->activate();
    EXPECT_EQ(seatsInDatabase(), (Seats{{17, 1}, {3, 2}, {4, 3}}));
    // Hero 3 is still at war, so the check has to come before the old hero is taken out, not just
    // before the new seat is written.
    EXPECT_EQ(value("select hero_in_war from game_heros where hero_uid = 3"), "1");
    EXPECT_EQ(queued(), "battle");
}

TEST_F(DetailTest, DamagedSeatRowsAndShortTablesAreSkipped) {
    // Rows with a hero or seat out of range count as empty seats.
    setSeats({{19, 1}, {0, 2}, {6, 4}});
    HeroDetail* p = page(5, "50", DETAIL_NEW_HERO);
    EXPECT_TRUE(p->getOccupiedSeats().empty());
    EXPECT_EQ(buttons(p), std::vector<std::string>{"continue"});
    // One damaged row names seat 1, yet seat 1 is offered as free.
    EXPECT_EQ(button(p, "continue")->getTag(), 1);
    step();

    // The damaged row stands between two good ones. It must be skipped without ending the reading,
    // so that hero 7 on seat 3 still counts and seat 2 is the free one.
    setSeats({{5, 1}, {6, 0}, {7, 3}});
    p = page(8, "50", DETAIL_NEW_HERO);
    EXPECT_EQ(p->getOccupiedSeats(), (std::vector<int>{1, 3}));
    EXPECT_EQ(button(p, "continue")->getTag(), 2);
    step();

    // A record whose tables are short (the in-memory fallback): nothing to
    // show, but the page builds.
    GameRecord::shared()->allHeros.resize(3);
    // Rows are counted from 0, so this cuts short the row of hero 2. In the loop below, hero 2
    // meets a row with missing columns and hero 12 has no row at all.
    GameRecord::shared()->allHeros[1].resize(4);
    GameRecord::shared()->warHeros = {{"1", "2"}, {}};
    for (int mode : {DETAIL_LIST, DETAIL_NEW_HERO, DETAIL_IN_WAR}) {
        p = page(2, "", mode);
        EXPECT_FALSE(buttons(p).empty());
        p = page(12, "", mode);
        EXPECT_FALSE(buttons(p).empty());
    }
}

TEST_F(DetailTest, WeaponSlotsHoldCopperLeftAndGoldRight) {
    struct Case {
        const char* equipment;  // GBK
        const char* slots[3];   // slot 0 (right) to 2 (left)
        int count;
    };
    // The slot follows from the metal and not from the order of the words: copper before gold and
    // gold before copper both put weapon_3 in slot 0 and weapon_1 in slot 2.
    const Case cases[] = {
        {"\xCE\xDE", {"", "", ""}, 0},                                                  // 无
        {"\xCD\xAD\xBD\xF0", {"hero/weapon_3.png", "", "hero/weapon_1.png"}, 2},        // 铜金
        {"\xD2\xF8", {"", "hero/weapon_2.png", ""}, 1},                                 // 银
        {"\xBD\xF0\xD2\xF8\xCD\xAD", {"hero/weapon_3.png", "hero/weapon_2.png", "hero/weapon_1.png"}, 3},
        {"\xBD\xF0\xBD\xF0", {"hero/weapon_3.png", "", ""}, 1},  // a word counts once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Row 0 belongs to hero 1. The text is changed in the loaded record and not in the
        // database, and before the page is built from it.
        GameRecord::shared()->allHeros[0][8] = c.equipment;
        HeroDetail* p = page(1, "25", DETAIL_LIST);
        EXPECT_EQ(p->getWeaponCount(), c.count);
        Sprite* slot0 = nullptr;
        std::vector<Sprite*> slots;
        for (Sprite* s : herotest::findAll<Sprite>(p))
            if (herotest::pictureOf(s) == "hero/detail_equipment_bg.png") slots.push_back(s);
        // The slots are recognised by their background picture and taken in tree order. The
        // positions checked next confirm that this order runs from right to left, from x 396 to x
        // 96.
        ASSERT_EQ(slots.size(), 3u);
        slot0 = slots[0];
        EXPECT_EQ(slot0->getPosition(), Vec2(396, 70));
        EXPECT_EQ(slots[2]->getPosition(), Vec2(96, 70));
        for (int i = 0; i < 3; ++i) {
            // Stays empty when the slot has no child, which matches the "" in the table.
            std::string weapon;
            for (Node* child : slots[std::size_t(i)]->getChildren()) {
                weapon = herotest::pictureOf(child);
                EXPECT_EQ(child->getScale(), 0.2f);
            }
            EXPECT_EQ(weapon, c.slots[i]) << "slot " << i;
        }
        step();
    }
}

TEST_F(DetailTest, AttributePanelOfOwnedAndNotOwnedHeroes) {
    // Base attack 10, grade 3, 1.5 per grade and two weapons: 33.0 %.
    setHero(1, "hero_attack = 10, hero_now_grade = 3, hero_grade_attack = '1.5', hero_star = 0, "
               "hero_now_experience = 50, hero_equipment = '铜金', hero_is_had = 1");
    HeroDetail* p = page(1, "2", DETAIL_LIST);
    std::vector<std::string> owned = herotest::labelTexts(p->getBackground());
    // Compares whole label texts, so looking for "3" is not satisfied by a label such as "33.0%".
    auto has = [](const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    for (const char* t : {"【罕见】", "【攻击力】 ", "+10%", "【技能】 ", "无", "【级别提升】 ", "攻击力+1.5%",
                          "【英雄介绍】 ", "【经验】 ", "50/60", "33.0%", "【级别】 ", "3", "【状态】 "})
        EXPECT_TRUE(has(owned, t)) << t;
    EXPECT_EQ(herotest::findSprite(p, "hero/star_flag.png"), nullptr) << "no stars for a count of 0";
    EXPECT_EQ(herotest::findLabel(p, "+10%")->getColor(), Color3B(24, 255, 40));
    EXPECT_EQ(herotest::findLabel(p, "【攻击力】 ")->getColor(), Color3B(192, 146, 81));
    Label* exp = herotest::findLabel(p, "【经验】 ");
    EXPECT_EQ(exp->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(exp->getPositionY(), exp->getContentSize().height / 2);
    step();

    // Not owned: no experience, attack, grade or state rows; stars shown.
    setHero(4, "hero_is_had = 0");
    p = page(4, "25", DETAIL_LIST);
    std::vector<std::string> notOwned = herotest::labelTexts(p->getBackground());
    for (const char* t : {"【经验】 ", "【级别】 ", "【状态】 "}) EXPECT_FALSE(has(notOwned, t)) << t;
    // The heading still appears once, for the base attack. A second one would mean that the row
    // for the current attack is shown for a hero who is not owned.
    EXPECT_EQ(std::count(notOwned.begin(), notOwned.end(), "【攻击力】 "), 1);
    auto countStars = [](HeroDetail* page) {
        int stars = 0;
        // The comparison adds 1 for a star picture and 0 for any other sprite.
        for (Sprite* s : herotest::findAll<Sprite>(page)) stars += herotest::pictureOf(s) == "hero/star_flag.png";
        return stars;
    };
    EXPECT_EQ(countStars(p), 2);
    step();

    // An edited star count beyond the highest rarity draws the highest.
    setHero(4, "hero_star = 2000000000");
    EXPECT_EQ(countStars(page(4, "25", DETAIL_LIST)), hero::kMaxStars);
}

TEST_F(DetailTest, SeatFramesShowExperienceGradeAndCoolDown) {
    struct Case {
        const char* experience;
        int need;  // grade_experience of the hero's grade
        float percent;
    };
    // The percentage is cut to a whole number: 150 of 400 is 37.5 and gives 37. A need of 0 must
    // give an empty bar instead of a division by zero, and 400 of 400 a full one.
    const Case cases[] = {{"150", 400, 37}, {"150", 0, 0}, {"400", 400, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.need);
        setSeats({{6, 2}});
        setHero(6, std::string("hero_now_experience = ") + c.experience + ", hero_now_grade = 4, remain_skill_cooling = 3");
        // The need is looked up by hero and grade, so the row changed here has to match the grade
        // 4 set just above.
        exec("update hero_upgrade set grade_experience = " + std::to_string(c.need) +
             " where hero_id = 6 and hero_grade = 4");
        HeroDetail* p = page(11, "75", DETAIL_NEW_HERO);
        // Searching inside the frame of seat 2 keeps pictures and labels elsewhere on the page out
        // of the checks below.
        Node* frame = p->getBackground()->getChildByTag(HeroDetail::kSeatFrameTag + 2);
        std::vector<ProgressTimer*> bars = herotest::findAll<ProgressTimer>(frame);
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_FLOAT_EQ(bars[0]->getPercentage(), c.percent);
        // The bar keeps the experience needed as its tag, uncut, next to the rounded percentage.
        EXPECT_EQ(bars[0]->getTag(), c.need);
        EXPECT_EQ(bars[0]->getLocalZOrder(), 2);
        EXPECT_NE(herotest::findLabel(frame, "4"), nullptr) << "the grade badge";
        // A hero still cooling down is dimmed and shows the turns left.
        Sprite* figure = herotest::findSprite(p->getBackground(), "hero/hero6.png");
        EXPECT_EQ(figure->getOpacity(), 150);
        EXPECT_NE(herotest::findLabel(figure, "3"), nullptr);
        step();
    }
}
