// The hero list: where it opens from the stored scroll position, what a
// row tap stores and opens, what each row shows (state line, weapons,
// price and box tiers), and rows on a short record.
#include <string>
#include <vector>

#include "HeroDetail.h"
#include "HeroList.h"
#include "HeroTestSupport.h"
#include "MainScene.h"

using namespace eng;
using herotest::HeroTest;

namespace {

class ListTest : public HeroTest {
protected:
    HeroList* list() { return show(HeroList::create()); }
    // The row of hero n, built for the test as the table builds it.
    TableViewCell* row(HeroList* l, int n) { return l->tableCellAtIndex(l->getTable(), n - 1); }
};

// The plate of a row: its child showing the plate picture.
Node* plateOf(TableViewCell* row) { return herotest::childSprites(row, "hero/list_heronature.png").at(0); }
Node* backOf(TableViewCell* row) { return herotest::childSprites(row, "hero/list_herobg.png").at(0); }

// The weapon picture in each slot of a row, left to right.
std::vector<std::string> slotPictures(Node* back) {
    std::vector<std::string> out;
    for (Sprite* slot : herotest::childSprites(back, "hero/detail_equipment_bg.png")) {
        EXPECT_FLOAT_EQ(slot->getScale(), 0.7f);
        out.push_back(slot->getChildren().empty() ? "" : herotest::pictureOf(slot->getChildren().at(0)));
    }
    return out;
}

}  // namespace

TEST_F(ListTest, OpensAtTheStoredPosition) {
    const float top = 1380 - 18 * 450;  // -6720: hero 1 at the top
    struct Case {
        float stored, offset;
    };
    const Case cases[] = {{-2000, -2000}, {0, 0}, {0.5f, top}, {1.0f, top}, {1.5f, 0}, {-6720, top}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameRecord::shared()->setHeroListOffset(c.stored);
        HeroList* l = list();
        EXPECT_FLOAT_EQ(l->getTable()->getContentOffset().y, c.offset);
        // The rows in view are the ones built.
        for (TableViewCell* cell : l->getTable()->getVisibleCells()) EXPECT_FALSE(cell->getChildren().empty());
        step();
    }
}

TEST_F(ListTest, RowTapStoresThePositionAndOpensTheHerosDetailCloseStoresNothing) {
    GameRecord::shared()->setHeroListOffset(-3000);
    HeroList* l = list();
    step();
    // Hero 10 (row 9, 4050 to 4500 below the top) is in view at this offset.
    TableViewCell* cell = l->getTable()->cellAtIndex(9);
    ASSERT_NE(cell, nullptr);
    GameRecord::shared()->setHeroListOffset(1.0f);
    sounds();
    tap(herotest::centreOf(backOf(cell)));
    EXPECT_EQ(sounds(), std::vector<std::string>{"menu_tap.wav"});
    HeroDetail* detail = herotest::nextScreen<HeroDetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getHeroNumber(), 10);
    EXPECT_EQ(detail->getDetailMode(), DETAIL_LIST);
    EXPECT_EQ(detail->getCostText(), "75");
    EXPECT_FLOAT_EQ(GameRecord::shared()->getHeroListOffset(), -3000);
    step();

    // Reopened from the detail page, the list shows the same rows; its close
    // button goes to the battle and stores nothing.
    l = list();
    EXPECT_FLOAT_EQ(l->getTable()->getContentOffset().y, -3000);
    l->getTable()->setContentOffset(Vec2(0, -100));
    sounds();
    herotest::findAll<MenuItem>(l).at(0)->activate();
    EXPECT_EQ(sounds(), std::vector<std::string>{"menu_cansel.wav"});
    EXPECT_NE(herotest::nextScreen<MainScene>(), nullptr);
    EXPECT_FLOAT_EQ(GameRecord::shared()->getHeroListOffset(), -3000);
}

TEST_F(ListTest, ATapWhileTheViewSpringsBackStoresTheRowsItSettlesOn) {
    const float top = 1380 - 18 * 450;
    struct Case {
        float from;  // the offset pulled from
        float pull;  // the finger's move: up pulls the last rows past the end
        int hero;    // a row in view
        float stored;
    };
    const Case cases[] = {{0, 200, 17, 0}, {top, -200, 2, top}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pull);
        HeroList* l = list();
        TableView* table = l->getTable();
        table->setContentOffset(Vec2(0, c.from));
        step();
        const Vec2 at = herotest::centreOf(backOf(table->cellAtIndex(c.hero - 1)));
        input()->dispatchTouchBegan(at);
        input()->dispatchTouchMoved(at + Vec2(0, c.pull / 2));
        input()->dispatchTouchMoved(at + Vec2(0, c.pull));
        input()->dispatchTouchEnded(at + Vec2(0, c.pull));
        step();
        const float y = table->getContentOffset().y;
        ASSERT_TRUE(y > 0 || y < top) << "still past the end: " << y;
        tap(herotest::centreOf(backOf(table->cellAtIndex(c.hero - 1))));
        ASSERT_NE(herotest::nextScreen<HeroDetail>(), nullptr);
        EXPECT_FLOAT_EQ(GameRecord::shared()->getHeroListOffset(), c.stored);
        step();
        EXPECT_FLOAT_EQ(list()->getTable()->getContentOffset().y, c.stored) << "the next list shows the same rows";
        step();
    }
}

TEST_F(ListTest, RowShowsStateWeaponsPriceAndBoxTiers) {
    // Hero 3 not owned: red "not obtained", the unlock price and the copper box.
    HeroList* l = list();
    TableViewCell* cell = row(l, 3);
    Node* plate = plateOf(cell);
    Label* state = herotest::findLabel(plate, "仍未获得");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(state->getSystemFontSize(), 40);
    EXPECT_NE(herotest::findLabel(plate, "瓦诺斯"), nullptr);
    Label* price = herotest::findLabel(plate, "x25");
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->isVisible());
    EXPECT_EQ(price->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(l->getCostTexts()[2], "25");
    EXPECT_EQ(l->getBoxPictures(), std::vector<std::string>{"hero/box1.png"});

    // An owned, deployed hero with copper and gold: base 30, grade 3, 2.5 per grade.
    setHero(2, "hero_is_had = 1, hero_in_war = 1, hero_attack = 30, hero_now_grade = 3, hero_grade_attack = '2.5', "
               "hero_equipment = '铜金', hero_deploy_lightning = 4");
    cell = row(l, 2);
    EXPECT_EQ(l->getWeaponCount(), 2);
    state = herotest::findLabel(plateOf(cell), "有效 / 级别:3 / Attack:+55.0%");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(slotPictures(backOf(cell)), (std::vector<std::string>{"hero/weapon_1.png", "", "hero/weapon_3.png"}));
    EXPECT_NE(herotest::findLabel(plateOf(cell), "x4"), nullptr) << "an owned hero's own price";
    EXPECT_EQ(l->getCostTexts()[1], "4");

    // Owned, not deployed, and an unlock row that names no tier: no price
    // group shown, but its price is still what a tap hands on.
    setHero(5, "hero_is_had = 1, hero_in_war = 0, hero_equipment = '银', hero_deploy_lightning = 7");
    exec("update unlock_hero set unlock_box = '' where hero_id = 5");
    DBManager::shareManager()->getUnlock_mode();
    cell = row(l, 5);
    plate = plateOf(cell);
    EXPECT_NE(herotest::findLabel(plate, "无效 / 级别:1 / Attack:+25.0%"), nullptr);
    for (const char* t : {"x7", "OR"}) EXPECT_FALSE(herotest::findLabel(plate, t)->isVisible()) << t;
    EXPECT_FALSE(herotest::findSprite(plate, "hero/lightning_flag.png")->isVisible());
    EXPECT_EQ(l->getCostTexts()[4], "7");
    EXPECT_EQ(slotPictures(backOf(cell)), (std::vector<std::string>{"", "hero/weapon_2.png", ""}));
}

TEST_F(ListTest, BoxTiersRunRightToLeftFromGold) {
    exec("update unlock_hero set unlock_box = '铜银金' where hero_id = 9");
    DBManager::shareManager()->getUnlock_mode();
    HeroList* l = list();
    Node* plate = plateOf(row(l, 9));
    EXPECT_EQ(l->getBoxPictures(), (std::vector<std::string>{"hero/box3.png", "hero/box2.png", "hero/box1.png"}));
    Label* orWord = herotest::findLabel(plate, "OR");
    float previous = orWord->getPositionX() - 40 + 130;
    for (const char* box : {"hero/box3.png", "hero/box2.png", "hero/box1.png"}) {
        Sprite* s = herotest::findSprite(plate, box);
        ASSERT_NE(s, nullptr) << box;
        EXPECT_FLOAT_EQ(s->getPositionX(), previous - 130) << box;
        previous = s->getPositionX();
    }
}

TEST_F(ListTest, RecycledRowsAreRebuiltAndShortRecordsGiveEmptyRows) {
    HeroList* l = list();
    TableView* table = l->getTable();
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    std::size_t children = table->cellAtIndex(0)->getChildrenCount();
    // Scroll to the end and back: rows are recycled, emptied and rebuilt.
    table->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    table->setContentOffset(table->minContainerOffset());
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getChildrenCount(), children);
    step();

    // The in-memory fallback: tables without rows, or rows without cells.
    GameRecord::shared()->allHeros.assign(18, {});
    GameRecord::shared()->unlockMode.clear();
    l = list();
    EXPECT_FALSE(l->getTable()->getVisibleCells().empty());
    GameRecord::shared()->allHeros.resize(2);
    EXPECT_NE(row(l, 18), nullptr);
    EXPECT_EQ(l->getCostTexts()[17], "");
}
