/*
 * Shows a long list in a scroll view while holding cells only for the indices in or near view.
 * Every scroll notification ends in refreshVisibleCells, which turns the content offset into an
 * index range, queues cells that left it and asks the data source for the missing ones. Cell start
 * positions are cached, so after the source's count or sizes change, reloadData, insertCellAtIndex
 * or removeCellAtIndex has to run before the geometry is used again. Used cells stay sorted by
 * index and m_indices mirrors their indices. Touch handlers add a pressed cell on top of the
 * scroll view's dragging.
 */
#include "extensions/CCTableView.h"

#include <algorithm>

#include "events/CCTouch.h"

namespace cocos2d::extension {

CCTableView::CCTableView() = default;

// Both lists own one reference per cell, separate from the one the container holds for its
// children.
CCTableView::~CCTableView()
{
    for (CCTableViewCell* cell : m_cellsUsed) cell->release();
    for (CCTableViewCell* cell : m_cellsFreed) cell->release();
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size)
{
    return create(dataSource, size, nullptr);
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container)
{
    auto* table = new CCTableView();
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    // Needs the source set just above; the content size in turn is taken from the last position
    // computed here.
    table->_updateCellPositions();
    // No old direction is recorded yet, so this call also scrolls to the start, and the
    // notification from that scroll builds the first visible cells.
    table->_updateContentSize();
    return table;
}

bool CCTableView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCScrollView::initWithViewSize(size, container)) return false;
    m_eOldDirection = kCCScrollViewDirectionNone;
    m_eVordering = kCCTableViewFillBottomUp;
    setDirection(kCCScrollViewDirectionVertical);
    // The table listens to its own scroll view; the application's listener is kept apart in
    // m_pTableViewDelegate.
    CCScrollView::setDelegate(this);
    return true;
}

void CCTableView::setVerticalFillOrder(CCTableViewVerticalFillOrder order)
{
    if (m_eVordering == order) return;
    m_eVordering = order;
    // With no cells placed there is nothing to move, as the order is read again whenever a cell is
    // positioned.
    if (!m_cellsUsed.empty()) reloadData();
}

// A missing source counts as an empty list, which is what keeps loops over the count from
// dereferencing a null source.
unsigned int CCTableView::numberOfCells() { return m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0; }

// ---- geometry ----

void CCTableView::_updateCellPositions()
{
    unsigned int count = numberOfCells();
    // One entry more than there are cells: entry i is where cell i starts and the last is the
    // total length. Heights 40, 60 and 50 give 0, 40, 100, 150, so cell i always ends at entry i +
    // 1.
    m_vCellsPositions.assign(count + 1, 0.f);
    float pos = 0.f;
    for (unsigned int i = 0; i < count; ++i) {
        m_vCellsPositions[i] = pos;
        CCSize size = m_pDataSource->tableCellSizeForIndex(this, i);
        pos += getDirection() == kCCScrollViewDirectionHorizontal ? size.width : size.height;
    }
    m_vCellsPositions[count] = pos;
}

void CCTableView::_updateContentSize()
{
    CCSize size = CCSizeZero;
    unsigned int count = numberOfCells();
    if (count > 0 && m_vCellsPositions.size() > count) {
        float end = m_vCellsPositions[count];
        if (getDirection() == kCCScrollViewDirectionHorizontal) {
            size = CCSize(end, m_tViewSize.height);
        } else {
            size = CCSize(m_tViewSize.width, end);
        }
    }
    setContentSize(size);
    // Back to the start of the list whenever the direction changed (reloadData forgets it).
    if (m_eOldDirection != m_eDirection) {
        if (m_eDirection == kCCScrollViewDirectionHorizontal) {
            setContentOffset(ccp(0, 0));
        } else {
            // The minimum offset depends on the content size set above. A 500 high list in a 200
            // high view gets -300, which puts the top of the content at the top of the view.
            setContentOffset(ccp(0, minContainerOffset().y));
        }
        m_eOldDirection = m_eDirection;
    }
}

CCPoint CCTableView::__offsetFromIndex(unsigned int index)
{
    float pos = index < m_vCellsPositions.size() ? m_vCellsPositions[index] : 0.f;
    return getDirection() == kCCScrollViewDirectionHorizontal ? ccp(pos, 0) : ccp(0, pos);
}

// Gives the cell's bottom-left corner in the container. Positions count from the list's start, so
// top-down order mirrors them: with three 100 high cells, index 0 lands at 300 - 0 - 100 = 200,
// the topmost slot. The content size must therefore be current before cells are placed.
CCPoint CCTableView::_offsetFromIndex(unsigned int index)
{
    CCPoint offset = __offsetFromIndex(index);
    if (m_eVordering == kCCTableViewFillTopDown && m_pDataSource) {
        CCSize cellSize = m_pDataSource->tableCellSizeForIndex(this, index);
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

// Binary search over the cell positions along the scrolling axis. Before the first cell
// gives 0 (the view's edge lies below the content), past the last cell -1.
int CCTableView::__indexFromOffset(CCPoint offset)
{
    int low = 0;
    int high = (int)numberOfCells() - 1;
    // The loop reads entry index + 1, so positions older than the present count are refused here.
    if ((int)m_vCellsPositions.size() < high + 2) return -1;
    float search = getDirection() == kCCScrollViewDirectionHorizontal ? offset.x : offset.y;
    while (high >= low) {
        int index = low + (high - low) / 2;
        float cellStart = m_vCellsPositions[index];
        float cellEnd = m_vCellsPositions[index + 1];
        // Both ends are inclusive, so an offset exactly on a shared edge goes to whichever
        // neighbour is probed first. With starts 0, 40, 100 and end 150, a search for 70 probes
        // index 1 and returns it.
        if (search >= cellStart && search <= cellEnd) return index;
        if (search < cellStart) {
            high = index - 1;
        } else {
            low = index + 1;
        }
    }
    return low <= 0 ? 0 : -1;
}

unsigned int CCTableView::_indexFromOffset(CCPoint offset)
{
    unsigned int count = numberOfCells();
    if (m_eVordering == kCCTableViewFillTopDown) offset.y = getContainer()->getContentSize().height - offset.y;
    int index = __indexFromOffset(offset);
    // Also turns away the 0 that the search returns for an empty list.
    if (index < 0 || (unsigned int)index >= count) return CC_INVALID_INDEX;
    return (unsigned int)index;
}

// Gives the inclusive range of indices in view, or CC_INVALID_INDEX twice when the list is empty
// or the positions are out of date.
void CCTableView::getVisibleRange(unsigned int& first, unsigned int& last)
{
    first = last = CC_INVALID_INDEX;
    unsigned int count = numberOfCells();
    if (count == 0 || m_vCellsPositions.size() < count + 1) return;
    CCNode* container = getContainer();
    bool horizontal = getDirection() == kCCScrollViewDirectionHorizontal;
    float scale = horizontal ? container->getScaleX() : container->getScaleY();
    // Avoids dividing by zero when the container is scaled to nothing.
    if (scale == 0.f) scale = 1.f;
    CCPoint offset = getContentOffset();
    // The visible stretch along the list, measured from where index 0 starts.
    float start = (horizontal ? -offset.x : -offset.y) / scale;
    float length = (horizontal ? m_tViewSize.width : m_tViewSize.height) / scale;
    float a = start;
    float b = start + length;
    if (!horizontal && m_eVordering == kCCTableViewFillTopDown) {
        float height = container->getContentSize().height;
        // Measured from the top instead. Content 500, view 200 and offset -300 give start 300, so
        // a = 0 and b = 200; with 100 high cells that is indices 0 and 1.
        a = height - (start + length);
        b = height - start;
    }
    // A cell whose edge only touches the view's edge is not visible.
    auto begin = m_vCellsPositions.begin();
    auto end = begin + count + 1;
    // upper_bound drops a cell that ends exactly at a, and lower_bound one that starts exactly at
    // b.
    long lo = (long)(std::upper_bound(begin, end, a) - begin) - 1;
    long hi = (long)(std::lower_bound(begin, end, b) - begin) - 1;
    // A bounce past either end can put the window outside the list; clamping then still leaves the
    // nearest end cell in the range.
    lo = std::clamp<long>(lo, 0, (long)count - 1);
    hi = std::clamp<long>(hi, 0, (long)count - 1);
    if (hi < lo) hi = lo;
    first = (unsigned int)lo;
    last = (unsigned int)hi;
}

// ---- cells ----

void CCTableView::_setIndexForCell(unsigned int index, CCTableViewCell* cell)
{
    cell->setAnchorPoint(ccp(0, 0));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void CCTableView::_addCellIfNecessary(CCTableViewCell* cell)
{
    // A source that hands back a queued cell without dequeueCell() still gets it out of the queue.
    auto freed = std::find(m_cellsFreed.begin(), m_cellsFreed.end(), cell);
    if (freed != m_cellsFreed.end()) {
        m_cellsFreed.erase(freed);
        cell->release();
    }
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    if (std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell) == m_cellsUsed.end()) {
        // Sorted insertion matters because refreshVisibleCells trims only from the front and the
        // back. The cell's index must already be set.
        auto pos = std::upper_bound(m_cellsUsed.begin(), m_cellsUsed.end(), cell,
                                    [](CCTableViewCell* a, CCTableViewCell* b) { return a->getIdx() < b->getIdx(); });
        cell->retain();
        m_cellsUsed.insert(pos, cell);
    }
    m_indices.insert(cell->getIdx());
}

void CCTableView::_moveCellOutOfSight(CCTableViewCell* cell)
{
    if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    // A recycled cell must not stay the pressed one, or ccTouchEnded would report a tap on a cell
    // that is queued or shows another item.
    if (cell == m_pTouchedCell) m_pTouchedCell = nullptr;
    auto used = std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell);
    if (used == m_cellsUsed.end()) return;
    m_cellsUsed.erase(used);
    m_cellsFreed.push_back(cell); // the used list's reference moves to the queue
    // The index is read before reset() can change it.
    m_indices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
}

CCTableViewCell* CCTableView::dequeueCell()
{
    if (m_cellsFreed.empty()) return nullptr;
    CCTableViewCell* cell = m_cellsFreed.front();
    m_cellsFreed.erase(m_cellsFreed.begin());
    // The queue's reference passes to the autorelease pool, so the caller must retain the cell or
    // hand it to the table to keep it.
    cell->autorelease();
    return cell;
}

CCTableViewCell* CCTableView::cellAtIndex(unsigned int idx)
{
    if (m_indices.find(idx) == m_indices.end()) return nullptr;
    for (CCTableViewCell* cell : m_cellsUsed) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

void CCTableView::updateCellAtIndex(unsigned int idx)
{
    if (idx == CC_INVALID_INDEX || !m_pDataSource) return;
    unsigned int count = numberOfCells();
    if (count == 0 || idx >= count) return;
    // Retiring the old cell first lets the source get it back through dequeueCell().
    if (CCTableViewCell* old = cellAtIndex(idx)) _moveCellOutOfSight(old);
    CCTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx);
    // Without a cell the index stays out of m_indices, so the next refresh asks for it again.
    if (!cell) return;
    // Must come before adding, which sorts and records the cell by its index.
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

// Retires before it creates, so cells can be reused at once: with 2 to 6 in use and 4 to 8
// visible, cells 2 and 3 are queued before 7 and 8 are requested.
void CCTableView::refreshVisibleCells()
{
    unsigned int count = numberOfCells();
    if (count == 0) return;
    unsigned int first, last;
    getVisibleRange(first, last);
    while (!m_cellsUsed.empty() && m_cellsUsed.front()->getIdx() < first) _moveCellOutOfSight(m_cellsUsed.front());
    while (!m_cellsUsed.empty() && m_cellsUsed.back()->getIdx() > last) _moveCellOutOfSight(m_cellsUsed.back());
    for (unsigned int i = first; i <= last; ++i) {
        if (m_indices.find(i) == m_indices.end()) updateCellAtIndex(i);
    }
}

// The source must already contain the new item. Inserting at 4 with cells 3, 4, 5 in use renumbers
// them 3, 5, 6, and the gap at 4 is filled by the refresh if it is in view.
void CCTableView::insertCellAtIndex(unsigned int idx)
{
    unsigned int count = numberOfCells();
    if (idx == CC_INVALID_INDEX || count == 0 || idx >= count) return;
    m_indices.clear();
    for (CCTableViewCell* cell : m_cellsUsed) {
        if (cell->getIdx() >= idx) cell->setIdx(cell->getIdx() + 1);
        m_indices.insert(cell->getIdx());
    }
    _updateCellPositions();
    _updateContentSize();
    for (CCTableViewCell* cell : m_cellsUsed) _setIndexForCell(cell->getIdx(), cell);
    refreshVisibleCells();
}

void CCTableView::removeCellAtIndex(unsigned int idx)
{
    // The source has already dropped the item, so idx may equal the new count.
    unsigned int count = numberOfCells();
    if (idx == CC_INVALID_INDEX || idx > count) return;
    // Has to go before the renumbering, or the next cell would take the same index. Removing 4
    // from 3, 4, 5 leaves 3 and the old 5, now 4.
    if (CCTableViewCell* cell = cellAtIndex(idx)) _moveCellOutOfSight(cell);
    m_indices.clear();
    for (CCTableViewCell* cell : m_cellsUsed) {
        if (cell->getIdx() > idx) cell->setIdx(cell->getIdx() - 1);
        m_indices.insert(cell->getIdx());
    }
    _updateCellPositions();
    _updateContentSize();
    // Cells beyond the new end (when the source shrank further) go too.
    while (!m_cellsUsed.empty() && m_cellsUsed.back()->getIdx() >= count) _moveCellOutOfSight(m_cellsUsed.back());
    for (CCTableViewCell* cell : m_cellsUsed) _setIndexForCell(cell->getIdx(), cell);
    refreshVisibleCells();
}

// Queues every used cell, rebuilds the geometry and goes back to the start of the list, so the
// scroll position is not kept.
void CCTableView::reloadData()
{
    m_eOldDirection = kCCScrollViewDirectionNone;
    if (m_pTouchedCell && m_pTableViewDelegate) m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
    m_pTouchedCell = nullptr;
    std::vector<CCTableViewCell*> used;
    // Emptying the member list first keeps this loop's iteration intact if a delegate callback
    // changes the table's cells.
    used.swap(m_cellsUsed);
    for (CCTableViewCell* cell : used) {
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        m_cellsFreed.push_back(cell);
        cell->reset();
        if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
    }
    m_indices.clear();
    _updateCellPositions();
    _updateContentSize();
    if (numberOfCells() > 0) scrollViewDidScroll(this);
}

void CCTableView::scrollViewDidScroll(CCScrollView* view)
{
    if (numberOfCells() == 0) return;
    // The delegate hears of the scroll before the cells are refreshed, so during this call the
    // table still holds the earlier set.
    if (m_pTableViewDelegate) m_pTableViewDelegate->scrollViewDidScroll(this);
    refreshVisibleCells();
}

// ---- touches ----

bool CCTableView::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    bool claimed = CCScrollView::ccTouchBegan(touch, event);
    if (!claimed) return false;
    CCTableViewCell* cell = nullptr;
    // A second finger leaves cell null, which drops the pressed cell, so a pinch does not end as a
    // tap.
    if (m_touches.size() == 1) {
        // Container space already accounts for scrolling and zoom, so the point compares directly
        // with the cached positions.
        CCPoint point = getContainer()->convertTouchToNodeSpace(touch);
        float along = getDirection() == kCCScrollViewDirectionHorizontal ? point.x : point.y;
        float end = m_vCellsPositions.empty() ? 0.f : m_vCellsPositions.back();
        // Only a touch on the cells, not on empty space beside a short list.
        if (along >= 0.f && along <= end) {
            unsigned int index = _indexFromOffset(point);
            if (index != CC_INVALID_INDEX) cell = cellAtIndex(index);
        }
    }
    if (m_pTouchedCell && m_pTouchedCell != cell && m_pTableViewDelegate) {
        m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
    }
    if (cell && cell != m_pTouchedCell) {
        m_pTouchedCell = cell;
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellHighlight(this, cell);
    }
    m_pTouchedCell = cell;
    return true;
}

void CCTableView::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    // The base handler runs first because it decides whether the finger has moved far enough; a
    // drag then cancels the press and no tap follows.
    CCScrollView::ccTouchMoved(touch, event);
    if (m_pTouchedCell && isTouchMoved()) {
        CCTableViewCell* cell = m_pTouchedCell;
        m_pTouchedCell = nullptr;
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

void CCTableView::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    if (!touch) return;
    // The delegate may reload or remove the table from inside the callbacks.
    retain();
    // Checked before the base handler, which may stop tracking the touch.
    if (m_pTouchedCell && isTracking(touch)) {
        CCTableViewCell* cell = m_pTouchedCell;
        m_pTouchedCell = nullptr;
        // Keeps the cell alive if a callback recycles or removes it.
        cell->retain();
        if (m_pTableViewDelegate) {
            m_pTableViewDelegate->tableCellUnhighlight(this, cell);
            // Lifting the finger outside the view unhighlights the cell but does not count as a
            // tap.
            if (getViewRect().containsPoint(touch->getLocation())) m_pTableViewDelegate->tableCellTouched(this, cell);
        }
        cell->release();
    }
    CCScrollView::ccTouchEnded(touch, event);
    release();
}

void CCTableView::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    CCScrollView::ccTouchCancelled(touch, event);
    // A cancelled touch ends the press without tableCellTouched.
    if (m_pTouchedCell) {
        CCTableViewCell* cell = m_pTouchedCell;
        m_pTouchedCell = nullptr;
        if (m_pTableViewDelegate) m_pTableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

} // namespace cocos2d::extension
