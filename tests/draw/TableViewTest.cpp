// Table views: offsets, cell recycling, taps against drags, clipping.
#include <vector>

#include "DrawFixture.h"

using namespace eng;

namespace {

// Drives an 18-row table through reloads, offset changes and simulated touches, then checks the
// rows shown, the children of their cells, the callbacks received and the pixels drawn. One Rows
// object is both data source and delegate: it fills a new or recycled cell when the table asks,
// and keeps counts and lists of the calls for the tests to read. The fixture reloads the table
// before each test, so a test starts at the top and some cells are already counted as created. Y
// grows upwards, so row 0 has the highest position in the container and the lowest offset shows
// it.
constexpr int kRows = 18;
// The rows are 18 * 100 = 1800 units tall in a 350-unit view, so offsets run from -1450 (top) to 0
// (bottom), and three and a half rows fit.
constexpr float kRowH = 100, kViewW = 1000, kViewH = 350;

// Rows of 100 units; each cell holds one coloured sprite tagged with its row.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return Size(kViewW, kRowH); }
    ssize_t numberOfCellsInTableView(TableView*) override { return kRows; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        // A null result means there is no cell to reuse. A reused cell still holds the sprite of
        // its former row, so it is emptied first; otherwise it would end up with two children and
        // the old tag in front.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            cell->removeAllChildren();
        } else {
            cell = TableViewCell::create();
            ++created;
        }
        // The green value identifies the row on screen: 100 for row 0 up to 100 + 17 * 8 = 236 for
        // row 17. It fits in a byte and stays clear of the 0 of the background.
        auto* fill = Sprite::createWithTexture(
            drawtest::solidTexture(int(kViewW), int(kRowH), Color4B(0, (unsigned char)(100 + idx * 8), 0, 255)));
        fill->setAnchorPoint(Vec2(0, 0));
        // expectCellsConsistent compares this tag with the cell's index to catch content left from
        // another row.
        fill->setTag(int(idx));
        cell->addChild(fill);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { highlighted.push_back(cell->getIdx()); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { unhighlighted.push_back(cell->getIdx()); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }

    int created = 0, reused = 0, scrolls = 0;
    std::vector<ssize_t> touched, highlighted, unhighlighted;
};

class TableViewTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        table = TableView::create(&rows, Size(kViewW, kViewH));
        table->setDelegate(&rows);
        // The view covers x 40 to 1040 and y 100 to 450; the touch points and pixel checks below
        // are worked out from these edges.
        table->setPosition(40, 100);
        scene->addChild(table);
        table->reloadData();
    }
    // Every shown cell holds exactly its own row's content.
    void expectCellsConsistent() {
        auto cells = table->getVisibleCells();
        // Equal counts mean that no cell that has scrolled out of sight is still a child of the
        // container.
        EXPECT_EQ(table->getContainer()->getChildrenCount(), cells.size());
        for (TableViewCell* c : cells) {
            // This must be an ASSERT, since front() on an empty list is undefined. A failure
            // leaves only this helper, not the test that called it.
            ASSERT_EQ(c->getChildrenCount(), 1u) << "row " << c->getIdx();
            EXPECT_EQ(c->getChildren().front()->getTag(), c->getIdx());
            EXPECT_EQ(c->getParent(), table->getContainer());
        }
    }
    std::vector<ssize_t> shownRows() {
        std::vector<ssize_t> out;
        for (TableViewCell* c : table->getVisibleCells()) out.push_back(c->getIdx());
        return out;
    }
    // A point over row `r` while the table shows its top.
    Vec2 overRowFromTop(int r) const { return Vec2(40 + 500, 100 + kViewH - kRowH * r - 50); }

    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, ReloadShowsTheTopAndOffsetsFollowTheConvention) {
    EXPECT_EQ(table->getContentOffset(), Vec2(0, kViewH - kRows * kRowH));
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, kViewH - kRows * kRowH));
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{0, 1, 2, 3}));
    expectCellsConsistent();

    table->setContentOffset(Vec2(0, 0));  // the last rows
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{14, 15, 16, 17}));
    expectCellsConsistent();
    // The view now shows container heights 660 to 1010. Row 7 spans 1000 to 1100 and row 11 spans
    // 600 to 700, so five rows show at once, the most that a 350-unit view can hold.
    table->setContentOffset(Vec2(0, -660));
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{7, 8, 9, 10, 11}));  // 7 and 11 in part

    table->reloadData();
    EXPECT_EQ(table->getContentOffset().y, kViewH - kRows * kRowH);
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{0, 1, 2, 3}));
    EXPECT_GT(rows.scrolls, 0);
}

TEST_F(TableViewTest, ScrollingAllRowsAndBackRecyclesWithoutStaleChildren) {
    const float minY = table->minContainerOffset().y;
    // Steps of 37 and 53 are shorter than a row and do not divide 100, so the row edges cross the
    // view's edges at many different places.
    for (float y = minY; y <= 0; y += 37) {
        table->setContentOffset(Vec2(0, y));
        expectCellsConsistent();
    }
    for (float y = 0; y >= minY; y -= 53) {
        table->setContentOffset(Vec2(0, y));
        expectCellsConsistent();
    }
    // The loop above stops at -1431, since another 53 would pass -1450, so the exact top is set
    // here.
    table->setContentOffset(Vec2(0, minY));
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{0, 1, 2, 3}));
    expectCellsConsistent();
    // Five rows can show at once, which leaves room for one spare. The count includes the cells
    // made by the reload in SetUp.
    EXPECT_LE(rows.created, 6);  // cells are reused, not made per row
    // Going down brings in rows 4 to 17 and coming back rows 13 to 0, 28 requests after the first
    // four cells.
    EXPECT_GT(rows.reused, kRows);
    // Recycled cells wait outside the container, marked unused.
    EXPECT_GT(table->getRecycledCount(), 0u);
    draw();
    EXPECT_EQ(pixel(540, 100 + kViewH - 50).g, 100);  // row 0 at the top
}

TEST_F(TableViewTest, TapTouchesTheCellButADragOnlyScrolls) {
    // The middle of row 1 lies at y = 100 + 350 - 100 - 50 = 300.
    input()->dispatchTouchBegan(overRowFromTop(1));
    EXPECT_EQ(rows.highlighted, (std::vector<ssize_t>{1}));
    // The finger moves 5 units, the length of (3, 4).
    input()->dispatchTouchMoved(overRowFromTop(1) + Vec2(3, 4));  // under the drag threshold
    input()->dispatchTouchEnded(overRowFromTop(1) + Vec2(3, 4));
    EXPECT_EQ(rows.touched, (std::vector<ssize_t>{1}));
    EXPECT_EQ(rows.unhighlighted, (std::vector<ssize_t>{1}));

    const float before = table->getContentOffset().y;
    input()->dispatchTouchBegan(overRowFromTop(2));
    // The content follows the finger: 60 units up takes the offset from -1450 to -1390, towards
    // later rows.
    input()->dispatchTouchMoved(overRowFromTop(2) + Vec2(0, 60));
    EXPECT_TRUE(table->isDragging());
    EXPECT_FLOAT_EQ(table->getContentOffset().y, before + 60);
    EXPECT_EQ(rows.unhighlighted.size(), 2u);  // the drag took the highlight away
    input()->dispatchTouchEnded(overRowFromTop(2) + Vec2(0, 60));
    EXPECT_EQ(rows.touched.size(), 1u);  // no touch for a drag
    step(120);  // the released drag glides on and stops within the bounds
    float after = table->getContentOffset().y;
    EXPECT_GT(after, before + 60);
    EXPECT_LE(after, 0);
    expectCellsConsistent();

    // A touch outside the view is not the table's.
    input()->dispatchTouchBegan(Vec2(40 + 500, 100 + kViewH + 20));
    input()->dispatchTouchEnded(Vec2(40 + 500, 100 + kViewH + 20));
    // Still the two highlights from the tap on row 1 and the drag on row 2; this touch was 20
    // units above the view.
    EXPECT_EQ(rows.highlighted.size(), 2u);
}

TEST_F(TableViewTest, PullingPastTheTopSpringsBack) {
    const float top = table->minContainerOffset().y;
    input()->dispatchTouchBegan(overRowFromTop(1));
    input()->dispatchTouchMoved(overRowFromTop(1) + Vec2(0, -20));
    input()->dispatchTouchMoved(overRowFromTop(1) + Vec2(0, -120));
    // The finger went 120 units down, which at half pace is about 60. The two bounds show that the
    // content moves past its limit, but by less than the finger.
    EXPECT_LT(table->getContentOffset().y, top - 50);  // pulled past the end, at half pace
    EXPECT_GT(table->getContentOffset().y, top - 120);
    input()->dispatchTouchEnded(overRowFromTop(1) + Vec2(0, -120));
    step(30);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, top);
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViewTest, CellsAreClippedToTheView) {
    // At offset -1400 row 0 spans y 400 to 500 on screen, and the view ends at 450.
    table->setContentOffset(Vec2(0, table->minContainerOffset().y + 50));  // row 0 half above the view
    draw();
    EXPECT_EQ(pixel(540, 100 + kViewH - 10).g, 100);      // row 0's lower half
    EXPECT_EQ(pixel(540, 100 + kViewH + 10).g, 0);        // its upper half is cut off
    EXPECT_EQ(pixel(540, 100 - 10).g, 0);                 // nothing below the view
    EXPECT_EQ(pixel(40 + kViewW + 10, 300).g, 0);
}

TEST_F(TableViewTest, EmptyAndShortTablesKeepTheirTopAtTheViewTop) {
    // Only the row count changes; the cells still come from Rows, and the fixture's rows object
    // stays the delegate.
    struct Two : Rows {
        ssize_t numberOfCellsInTableView(TableView*) override { return 2; }
    } two;
    table->setDataSource(&two);
    table->reloadData();
    // 350 - 200 = 150: content shorter than the view gets a positive offset, which lifts it to the
    // top edge.
    EXPECT_EQ(table->getContentOffset().y, kViewH - 2 * kRowH);
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{0, 1}));
    struct None : Rows {
        ssize_t numberOfCellsInTableView(TableView*) override { return 0; }
    } none;
    table->setDataSource(&none);
    table->reloadData();
    EXPECT_TRUE(shownRows().empty());
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    // two and none die when this test body returns, while the table lives on in the scene, so it
    // must point at the fixture's rows again first.
    table->setDataSource(&rows);
}

}  // namespace
