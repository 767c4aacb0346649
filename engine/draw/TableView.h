// A vertical table of cells in a scroll view. A data source says how many
// cells there are, how big each is and makes the cell for an index (taking
// a recycled one from dequeueCell when there is one); only the cells in
// view exist, the others are recycled as the table scrolls. A delegate
// hears of touched, highlighted and unhighlighted cells and of scrolling.
//
// Cells are filled from the top by default: cell 0 is the top row; the
// offset convention is the scroll view's (offset 0 shows the last rows).
// After reloadData the table shows its top.
#pragma once

#include <sys/types.h>

#include <set>
#include <vector>

#include "base/Vector.h"
#include "draw/ScrollView.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    // Marks the cell unused (index -1).
    void reset() { _idx = -1; }

protected:
    TableViewCell() = default;

private:
    ssize_t _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Size of the cell at an index; by default cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx);
    virtual Size cellSizeForTable(TableView* table);
    // The cell to show at an index (a recycled one or a new one).
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A touch that began and ended on the cell without scrolling.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    // Before a cell leaves the view to be reused.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // The data source is not owned and must outlive the table (or be reset
    // to null). Call reloadData to fill the table.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    // Also the scroll delegate. Not owned.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    // Drops every cell shown (to the recycle queue), asks the data source
    // again and shows the top of the table.
    void reloadData();
    // A recycled cell, or null; the caller fills it and returns it.
    TableViewCell* dequeueCell();
    // The cell shown at an index, or null when that row is not in view.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    // Asks the data source for the cell at an index again (when in view).
    void updateCellAtIndex(ssize_t idx);
    ssize_t numberOfCells() const { return _count; }
    // Cells shown now, in index order.
    std::vector<TableViewCell*> getVisibleCells() const;
    std::size_t getRecycledCount() const { return _freed.size(); }
    // The index of the row under a point in the container's space, or -1.
    ssize_t indexFromOffset(const Vec2& containerPoint) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    TableView() = default;
    void onScroll() override;

private:
    float rowTop(ssize_t idx) const;  // distance of the row's start from the filling edge
    ssize_t rowAt(float d) const;     // the row at a distance from the filling edge, clamped to the rows
    Vec2 cellOrigin(ssize_t idx) const;
    void recycle(TableViewCell* cell);
    void recycleAll();
    void unhighlightTouched();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;
    ssize_t _count = 0;
    std::vector<float> _positions;  // running height before each row; size count + 1
    Vector<TableViewCell*> _used;   // shown, by index
    Vector<TableViewCell*> _freed;  // recycle queue
    TableViewCell* _touchedCell = nullptr;
    bool _inScroll = false;
};

}  // namespace eng
