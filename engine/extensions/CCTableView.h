#pragma once

#include <set>
#include <vector>

#include "extensions/CCScrollView.h"
#include "extensions/CCTableViewCell.h"

namespace cocos2d::extension {

class CCTableView;

typedef enum {
    kCCTableViewFillTopDown,
    kCCTableViewFillBottomUp,
} CCTableViewVerticalFillOrder;

// Told about taps on cells and about cells going back to the reuse queue. As the table's
// scroll delegate it also hears scrollViewDidScroll/scrollViewDidZoom.
class CCTableViewDelegate : public CCScrollViewDelegate {
public:
    // A touch that began and ended on the cell without dragging.
    virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) = 0;
    virtual void tableCellHighlight(CCTableView* table, CCTableViewCell* cell) {}
    virtual void tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell) {}
    virtual void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell) {}
};

// Supplies the cells. Sizes may differ per index; a source that only knows one size
// overrides cellSizeForTable.
class CCTableViewDataSource {
public:
    virtual ~CCTableViewDataSource() = default;
    virtual CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx) { return cellSizeForTable(table); }
    virtual CCSize cellSizeForTable(CCTableView* table) { return CCSizeZero; }
    // A cell from dequeueCell() refilled, or a new one; null leaves the slot empty.
    virtual CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(CCTableView* table) = 0;
};

// A scroll view showing a list of cells in one direction (vertical unless set to
// horizontal). Only the cells inside the view exist; cells that scroll out go to a reuse
// queue that the data source draws on with dequeueCell(). Vertical lists fill from the
// top (index 0 at the top) or from the bottom.
//
// reloadData() asks the data source again and scrolls back to the start: the top of a
// vertical list, the left end of a horizontal one. The data source and delegate are not
// retained.
class CCTableView : public CCScrollView, public CCScrollViewDelegate {
public:
    CCTableView();
    ~CCTableView() override;

    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size);
    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container);
    bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    CCTableViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(CCTableViewDataSource* source) { m_pDataSource = source; }
    CCTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    void setDelegate(CCTableViewDelegate* pDelegate) { m_pTableViewDelegate = pDelegate; }

    void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
    CCTableViewVerticalFillOrder getVerticalFillOrder() { return m_eVordering; }

    // Asks the data source for the cell at idx again (when idx is in range).
    void updateCellAtIndex(unsigned int idx);
    // Call after the data source gained (insert) or lost (remove) the item at idx: the
    // cells after it shift, and the visible cells are brought up to date.
    void insertCellAtIndex(unsigned int idx);
    void removeCellAtIndex(unsigned int idx);
    void reloadData();
    // A cell from the reuse queue (autoreleased), or null when it is empty.
    CCTableViewCell* dequeueCell();
    // The cell currently shown at idx, or null.
    CCTableViewCell* cellAtIndex(unsigned int idx);

    // The first and last index of the cells the current offset shows (CC_INVALID_INDEX
    // for both when the table is empty).
    void getVisibleRange(unsigned int& first, unsigned int& last);

    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override {}

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

protected:
    unsigned int numberOfCells();
    // Cell index under an offset in container coordinates, or CC_INVALID_INDEX.
    unsigned int _indexFromOffset(CCPoint offset);
    int __indexFromOffset(CCPoint offset);
    // Bottom-left corner of the cell at index in the container.
    CCPoint _offsetFromIndex(unsigned int index);
    CCPoint __offsetFromIndex(unsigned int index);
    void _updateCellPositions();
    void _updateContentSize();
    void _moveCellOutOfSight(CCTableViewCell* cell);
    void _setIndexForCell(unsigned int index, CCTableViewCell* cell);
    void _addCellIfNecessary(CCTableViewCell* cell);
    // Recycles the cells outside the visible range and fetches the missing ones.
    void refreshVisibleCells();

    CCTableViewCell* m_pTouchedCell = nullptr; // one of the used cells
    CCTableViewVerticalFillOrder m_eVordering = kCCTableViewFillBottomUp;
    std::set<unsigned int> m_indices;
    // Start of every cell along the scrolling axis, plus the end of the last one.
    std::vector<float> m_vCellsPositions;
    std::vector<CCTableViewCell*> m_cellsUsed;  // retained, sorted by index
    std::vector<CCTableViewCell*> m_cellsFreed; // retained
    CCTableViewDataSource* m_pDataSource = nullptr;
    CCTableViewDelegate* m_pTableViewDelegate = nullptr;
    CCScrollViewDirection m_eOldDirection = kCCScrollViewDirectionNone;
};

} // namespace cocos2d::extension
