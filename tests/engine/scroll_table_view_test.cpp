#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "extensions/CCTableView.h"
#include "scroll_test_support.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Rows of a fixed size (or per-index heights), reusing queued cells; logs every event.
class Source : public CCTableViewDataSource, public CCTableViewDelegate {
public:
    unsigned int count = 20;
    CCSize size = CCSize(100, 40);
    std::vector<float> heights; // per index when not empty
    int created = 0;
    int reused = 0;
    std::vector<unsigned int> asked;
    std::vector<std::string> events;
    int scrolls = 0;

    CCSize tableCellSizeForIndex(CCTableView*, unsigned int idx) override
    {
        if (!heights.empty()) return CCSize(size.width, heights[idx]);
        return size;
    }
    CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override
    {
        asked.push_back(idx);
        CCTableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            ++created;
            cell = new CCTableViewCell();
            cell->autorelease();
        }
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return count; }

    void tableCellTouched(CCTableView*, CCTableViewCell* cell) override { note("touched", cell); }
    void tableCellHighlight(CCTableView*, CCTableViewCell* cell) override { note("highlight", cell); }
    void tableCellUnhighlight(CCTableView*, CCTableViewCell* cell) override { note("unhighlight", cell); }
    void tableCellWillRecycle(CCTableView*, CCTableViewCell* cell) override { note("recycle", cell); }
    void scrollViewDidScroll(CCScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(CCScrollView*) override {}

    void note(const char* what, CCTableViewCell* cell)
    {
        events.push_back(std::string(what) + " " + std::to_string(cell->getIdx()));
    }
};

class TableViewTest : public scroll_test::LogicTest {
protected:
    // A 100 x 200 table at the origin (five 40-point rows visible).
    CCTableView* makeTable(CCScrollViewDirection direction, CCTableViewVerticalFillOrder order,
                           CCSize viewSize = CCSize(100, 200))
    {
        CCTableView* table = CCTableView::create(&source, viewSize);
        table->setDelegate(&source);
        table->setDirection(direction);
        table->setVerticalFillOrder(order);
        table->reloadData();
        scene->addChild(table);
        return table;
    }

    static std::pair<unsigned int, unsigned int> range(CCTableView* table)
    {
        unsigned int first, last;
        table->getVisibleRange(first, last);
        return {first, last};
    }

    static std::vector<unsigned int> shown(CCTableView* table, unsigned int count)
    {
        std::vector<unsigned int> idx;
        for (unsigned int i = 0; i < count; ++i) {
            if (CCTableViewCell* cell = table->cellAtIndex(i)) {
                EXPECT_EQ(cell->getIdx(), i);
                EXPECT_EQ(cell->getParent(), table->getContainer());
                idx.push_back(i);
            }
        }
        return idx;
    }

    Source source;
};

using Indices = std::vector<unsigned int>;

TEST_F(TableViewTest, TopDownFillStartsAtTheTopWithIndexZero)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillTopDown);
    EXPECT_EQ(table->getContentSize(), CCSize(100, 800));
    EXPECT_EQ(table->getContentOffset().y, -600.f) << "scrolled to the top";
    EXPECT_EQ(range(table), std::make_pair(0u, 4u));
    EXPECT_EQ(shown(table, 20), (Indices {0, 1, 2, 3, 4}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), ccp(0, 760));
    EXPECT_EQ(table->cellAtIndex(4)->getPosition(), ccp(0, 600));
}

TEST_F(TableViewTest, BottomUpFillPutsIndexZeroAtTheBottom)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillBottomUp);
    EXPECT_EQ(table->getContentOffset().y, -600.f);
    EXPECT_EQ(shown(table, 20), (Indices {15, 16, 17, 18, 19}));
    EXPECT_EQ(table->cellAtIndex(15)->getPosition(), ccp(0, 600));
    table->setContentOffset(ccp(0, 0));
    EXPECT_EQ(shown(table, 20), (Indices {0, 1, 2, 3, 4}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), ccp(0, 0));
}

TEST_F(TableViewTest, ShortTopDownListSitsAtTheTopOfTheView)
{
    source.count = 3;
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillTopDown);
    EXPECT_EQ(shown(table, 3), (Indices {0, 1, 2}));
    // Row 0's top edge meets the view's top edge.
    CCTableViewCell* first = table->cellAtIndex(0);
    EXPECT_EQ(first->getPositionY() + 40.f + table->getContentOffset().y, 200.f);
}

TEST_F(TableViewTest, ScrollingRecyclesCellsAndReusesThem)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillTopDown);
    int createdAtStart = source.created;
    source.events.clear();
    source.asked.clear();
    source.reused = 0;

    table->setContentOffset(ccp(0, -600 + 100)); // 100 points down the list
    EXPECT_EQ(range(table), std::make_pair(2u, 7u));
    EXPECT_EQ(shown(table, 20), (Indices {2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(source.asked, (Indices {5, 6, 7}));
    EXPECT_EQ(source.events, (std::vector<std::string> {"recycle 0", "recycle 1"}));
    EXPECT_EQ(source.reused, 2) << "the two cells that left were used again";
    EXPECT_EQ(table->cellAtIndex(7)->getPosition(), ccp(0, 800 - 8 * 40));

    // All the way down and back: the cell count stays near one screenful.
    for (float y = -500; y <= 0; y += 37) table->setContentOffset(ccp(0, y));
    table->setContentOffset(ccp(0, 0));
    EXPECT_EQ(shown(table, 20), (Indices {15, 16, 17, 18, 19}));
    for (float y = 0; y >= -600; y -= 23) table->setContentOffset(ccp(0, y));
    table->setContentOffset(ccp(0, -600));
    EXPECT_EQ(shown(table, 20), (Indices {0, 1, 2, 3, 4}));
    EXPECT_LE(source.created - createdAtStart, 2);
    EXPECT_LE(table->getContainer()->getChildrenCount(), 7u);
}

TEST_F(TableViewTest, HorizontalTableLaysCellsOutLeftToRight)
{
    source.size = CCSize(50, 100);
    source.count = 10;
    CCTableView* table = makeTable(kCCScrollViewDirectionHorizontal, kCCTableViewFillBottomUp, CCSize(200, 100));
    EXPECT_EQ(table->getContentSize(), CCSize(500, 100));
    EXPECT_EQ(table->getContentOffset(), ccp(0, 0));
    EXPECT_EQ(shown(table, 10), (Indices {0, 1, 2, 3})) << "four 50-point columns fill the view exactly";
    EXPECT_EQ(table->cellAtIndex(3)->getPosition(), ccp(150, 0));
    table->setContentOffset(ccp(-275, 0));
    EXPECT_EQ(range(table), std::make_pair(5u, 9u));
    EXPECT_EQ(shown(table, 10), (Indices {5, 6, 7, 8, 9}));
}

TEST_F(TableViewTest, PerIndexSizesPlaceCellsBackToBack)
{
    source.count = 4;
    source.heights = {10, 50, 20, 100};
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillBottomUp);
    EXPECT_EQ(table->getContentSize().height, 180.f);
    EXPECT_EQ(table->cellAtIndex(1)->getPositionY(), 10.f);
    EXPECT_EQ(table->cellAtIndex(3)->getPositionY(), 80.f);
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    EXPECT_EQ(table->cellAtIndex(0)->getPositionY(), 170.f);
    EXPECT_EQ(table->cellAtIndex(3)->getPositionY(), 0.f);
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndGoesBackToTheStart)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillTopDown);
    table->setContentOffset(ccp(0, -300));
    source.count = 2;
    table->reloadData();
    EXPECT_EQ(table->getContentSize().height, 80.f);
    EXPECT_EQ(shown(table, 20), (Indices {0, 1}));
    source.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
}

TEST_F(TableViewTest, InsertAndRemoveShiftTheCellsAfterTheIndex)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillBottomUp);
    table->setContentOffset(ccp(0, 0));
    CCTableViewCell* two = table->cellAtIndex(2);
    source.count = 21;
    source.asked.clear();
    table->insertCellAtIndex(1);
    EXPECT_EQ(source.asked, (Indices {1}));
    EXPECT_EQ(table->cellAtIndex(3), two);
    EXPECT_EQ(two->getPositionY(), 120.f);
    EXPECT_EQ(shown(table, 21), (Indices {0, 1, 2, 3, 4}));
    EXPECT_EQ(table->getContentSize().height, 840.f);

    source.count = 20;
    source.asked.clear();
    table->removeCellAtIndex(0);
    EXPECT_EQ(table->cellAtIndex(2), two);
    EXPECT_EQ(two->getPositionY(), 80.f);
    EXPECT_EQ(source.asked, (Indices {4}));
    EXPECT_EQ(shown(table, 20), (Indices {0, 1, 2, 3, 4}));
    EXPECT_EQ(table->getContentSize().height, 800.f);
}

TEST_F(TableViewTest, UpdateCellAtIndexReplacesOnlyThatCell)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillTopDown);
    source.asked.clear();
    table->updateCellAtIndex(2);
    table->updateCellAtIndex(400);
    EXPECT_EQ(source.asked, (Indices {2}));
    EXPECT_EQ(shown(table, 20), (Indices {0, 1, 2, 3, 4}));
}

TEST_F(TableViewTest, TapWithoutDragTouchesTheCell)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillTopDown);
    source.events.clear();
    CCTouch* t = touchAt(50, 130); // second row from the top: 120..160
    ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
    moveTo(t, 52, 133); // a shaky finger is still a tap
    table->ccTouchMoved(t, nullptr);
    table->ccTouchEnded(t, nullptr);
    EXPECT_EQ(source.events, (std::vector<std::string> {"highlight 1", "unhighlight 1", "touched 1"}));
}

TEST_F(TableViewTest, DragDoesNotTouchTheCell)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillTopDown);
    source.events.clear();
    CCTouch* t = touchAt(50, 130);
    table->ccTouchBegan(t, nullptr);
    moveTo(t, 50, 150);
    table->ccTouchMoved(t, nullptr);
    moveTo(t, 50, 170);
    table->ccTouchMoved(t, nullptr);
    table->ccTouchEnded(t, nullptr);
    EXPECT_EQ(source.events, (std::vector<std::string> {"highlight 1", "unhighlight 1"}));
}

TEST_F(TableViewTest, TapsBesideAShortListOrOutsideTheViewTouchNothing)
{
    source.count = 2;
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillBottomUp);
    source.events.clear();
    CCTouch* empty = touchAt(50, 20); // below the two rows, which sit at the top
    table->ccTouchBegan(empty, nullptr);
    table->ccTouchEnded(empty, nullptr);
    EXPECT_TRUE(source.events.empty());

    CCTouch* t = touchAt(50, 190);
    table->ccTouchBegan(t, nullptr);
    moveTo(t, 50, 250); // released outside the view
    table->ccTouchEnded(t, nullptr);
    EXPECT_EQ(std::count(source.events.begin(), source.events.end(), "touched 1"), 0);
}

TEST_F(TableViewTest, TableDelegateHearsScrolls)
{
    CCTableView* table = makeTable(kCCScrollViewDirectionVertical, kCCTableViewFillTopDown);
    source.scrolls = 0;
    table->setContentOffset(ccp(0, -100));
    EXPECT_EQ(source.scrolls, 1);
}

TEST_F(TableViewTest, CellResetClearsTheIndex)
{
    CCTableViewCell* cell = CCTableViewCell::create();
    EXPECT_EQ(cell->getIdx(), CC_INVALID_INDEX);
    cell->setIdx(7);
    EXPECT_EQ(cell->getIdx(), 7u);
    cell->reset();
    EXPECT_EQ(cell->getIdx(), CC_INVALID_INDEX);
}

} // namespace
