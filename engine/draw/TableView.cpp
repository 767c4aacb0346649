/*
 * Shows a column of rows while holding cells only for those in view. reloadData asks the source
 * for the row heights and stores their running sums in _positions; the other methods use these
 * sums to turn an index into a position and back. onScroll works out the visible span, recycles
 * the cells outside it and has updateCellAtIndex fill the gaps. A cell moves between _used, kept
 * in index order, and the queue _freed. The touch handlers follow one touched cell and drop it
 * when the touch turns into a scroll.
 */
#include "draw/TableView.h"

#include <algorithm>

#include "input/Touch.h"

namespace eng {

// ---- cells and data source defaults -----------------------------------------------

TableViewCell* TableViewCell::create() {
    auto* c = new TableViewCell();
    c->init();
    c->autorelease();
    return c;
}

Size TableViewDataSource::tableCellSizeForIndex(TableView* table, ssize_t) { return cellSizeForTable(table); }
Size TableViewDataSource::cellSizeForTable(TableView*) { return Size::zero(); }

// ---- table ------------------------------------------------------------------------

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* t = new TableView();
    t->initWithViewSize(viewSize, nullptr);
    // The source is only stored here: _count stays 0, so onScroll makes no cells until reloadData
    // runs.
    t->_dataSource = dataSource;
    t->setDirection(Direction::VERTICAL);
    t->autorelease();
    return t;
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == _fillOrder) return;
    _fillOrder = order;
    // Cell origins depend on the order, so a filled table is laid out anew; one without rows has
    // nothing to move.
    if (_count > 0) reloadData();
}

void TableView::reloadData() {
    recycleAll();
    _count = _dataSource ? std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this)) : 0;
    // Starts with 0, so n rows give n + 1 entries: heights 100, 50 and 80 give 0, 100, 150, 230,
    // and the last entry is the total height.
    _positions.assign(1, 0.0f);
    float width = _contentSize.width;
    for (ssize_t i = 0; i < _count; ++i) {
        Size s = _dataSource->tableCellSizeForIndex(this, i);
        // A negative height counts as 0, which keeps the sums ascending as the binary search in
        // rowAt needs.
        _positions.push_back(_positions.back() + std::max(0.0f, s.height));
        width = std::max(width, s.width);
    }
    _container->setContentSize(Size(width, _positions.back()));
    // Filling down puts row 0 at the container's upper end, which the lowest offset shows; filling
    // up puts it at y = 0, which offset 0 shows.
    if (_fillOrder == VerticalFillOrder::TOP_DOWN)
        setContentOffset(Vec2(0, minContainerOffset().y));
    else
        setContentOffset(Vec2(0, 0));
}

TableViewCell* TableView::dequeueCell() {
    if (_freed.empty()) return nullptr;
    TableViewCell* c = _freed.front();
    // Held until the autorelease pool drains, so the caller gets a live cell even if the queue had
    // the last reference.
    c->retain();
    c->autorelease();
    _freed.erase(std::size_t(0));
    return c;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    for (TableViewCell* c : _used)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

std::vector<TableViewCell*> TableView::getVisibleCells() const { return std::vector<TableViewCell*>(_used.begin(), _used.end()); }

float TableView::rowTop(ssize_t idx) const { return _positions[std::size_t(idx)]; }

Vec2 TableView::cellOrigin(ssize_t idx) const {
    float h = _positions.back();
    // y runs upwards, so the row's lower edge is the total less the start of the next row: with
    // sums 0, 100, 150, 230 row 0 sits at 130 and row 2 at 0.
    if (_fillOrder == VerticalFillOrder::TOP_DOWN) return Vec2(0, h - _positions[std::size_t(idx) + 1]);
    return Vec2(0, rowTop(idx));
}

ssize_t TableView::indexFromOffset(const Vec2& p) const {
    if (_count == 0) return -1;
    float h = _positions.back();
    float d = _fillOrder == VerticalFillOrder::TOP_DOWN ? h - p.y : p.y;
    if (d < 0 || d >= h) return -1;
    return rowAt(d);
}

ssize_t TableView::rowAt(float d) const {
    // Finds the first start beyond d and steps back one: with sums 0, 100, 150, 230 a d of 99
    // gives row 0 and 100 gives row 1. A d of 230 would give 3 and is clamped to row 2.
    auto it = std::upper_bound(_positions.begin(), _positions.end(), d);
    return std::max<ssize_t>(0, std::min<ssize_t>(ssize_t(it - _positions.begin()) - 1, _count - 1));
}

// The delegate is called first, while the cell still has its index and parent. The cell joins
// _freed before it leaves _used and the container, so a list holds it throughout.
void TableView::recycle(TableViewCell* cell) {
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    if (cell == _touchedCell) unhighlightTouched();
    _freed.pushBack(cell);
    _used.eraseObject(cell);
    cell->reset();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
}

void TableView::recycleAll() {
    // Works on a copy because recycle erases from _used.
    std::vector<TableViewCell*> shown(_used.begin(), _used.end());
    for (TableViewCell* c : shown) recycle(c);
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0 || idx >= _count) return;
    // Recycled before the source is asked, so that the source can dequeue this very cell for the
    // row.
    if (TableViewCell* old = cellAtIndex(idx)) recycle(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    // A cell already shown for another row is refused, as it cannot stand in two places; the row
    // then stays empty.
    if (!cell || _used.contains(cell)) return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(cellOrigin(idx));
    if (cell->getParent() != _container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    _freed.eraseObject(cell);  // a source may hand back a queued cell without dequeuing it
    std::size_t at = 0;
    while (at < _used.size() && _used[at]->getIdx() < idx) ++at;
    _used.insert(at, cell);
}

void TableView::onScroll() {
    // Delegate and source calls made below may scroll the table again; such nested calls return at
    // once.
    if (_inScroll || !_container) return;
    _inScroll = true;
    // The sums disagree with _count while reloadData is still collecting heights, and rows cannot
    // be looked up then.
    if (!_dataSource || _count == 0 || _positions.size() != std::size_t(_count) + 1) {
        recycleAll();
        _inScroll = false;
        return;
    }
    const float h = _positions.back();
    const float sy = _container->getScaleY() != 0 ? _container->getScaleY() : 1;
    // The view's span in container space. With offset -130, view height 100 and scale 1 it is 130
    // to 230; filling down a total of 230, that becomes d0 = 0 and d1 = 100.
    const float y0 = -getContentOffset().y / sy, y1 = y0 + _contentSize.height / sy;
    float d0 = y0, d1 = y1;  // visible span, measured from the filling edge
    if (_fillOrder == VerticalFillOrder::TOP_DOWN) d0 = h - y1, d1 = h - y0;
    // An empty range: if nothing is in view, every cell is recycled and none is made.
    ssize_t start = 0, end = -1;
    if (d1 > 0 && d0 < h) {
        start = rowAt(std::max(0.0f, d0));
        // The small step back leaves out a row that starts exactly at the far edge: d1 = 100 gives
        // row 0, not row 1.
        end = rowAt(std::min(h, d1) - 0.001f);
    }
    // Recycling comes before filling, so cells that just left can serve the rows that come in.
    std::vector<TableViewCell*> shown(_used.begin(), _used.end());
    for (TableViewCell* c : shown)
        if (c->getIdx() < start || c->getIdx() > end) recycle(c);
    for (ssize_t i = start; i <= end; ++i)
        if (!cellAtIndex(i)) updateCellAtIndex(i);
    _inScroll = false;
}

// ---- touches ----------------------------------------------------------------------

void TableView::unhighlightTouched() {
    TableViewCell* c = _touchedCell;
    // Cleared before the delegate is told, so a nested call cannot report the same cell twice.
    _touchedCell = nullptr;
    if (c && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, c);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    ssize_t idx = indexFromOffset(_container->convertToNodeSpace(touch->getLocation()));
    _touchedCell = idx >= 0 ? cellAtIndex(idx) : nullptr;
    if (_touchedCell && _tableDelegate) _tableDelegate->tableCellHighlight(this, _touchedCell);
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved()) unhighlightTouched();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    TableViewCell* cell = _touchedCell;
    // Decided before the highlight and the scroll view's touch state are dealt with below.
    bool tapped = cell && !isTouchMoved() && isPointInView(touch->getLocation());
    // The calls below may recycle the cell, and it is still needed for the tap.
    if (cell) cell->retain();
    unhighlightTouched();
    ScrollView::onTouchEnded(touch, event);
    // Last: the delegate may take the table off the screen.
    if (tapped && _tableDelegate) _tableDelegate->tableCellTouched(this, cell);
    if (cell) cell->release();
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    unhighlightTouched();
    ScrollView::onTouchCancelled(touch, event);
}

}  // namespace eng
