/*
 * Feeds batches of platform ids and coordinates to a CCTouchInput and compares, as plain text,
 * what arrives at a delegate registered with a CCTouchDispatcher. The fixture chains input,
 * dispatcher and recorder, and its helpers clear the shared log, send one batch and return the
 * log, so an expectation covers a single call. A test that calls the input directly has to clear
 * the log itself. The last test works on a bare CCTouch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CCSet.h"
#include "director/CCDirector.h"
#include "events/CCTouchDispatcher.h"
#include "events/CCTouchInput.h"

using namespace cocos2d;

namespace {

using Log = std::vector<std::string>;

// Standard delegate logging "phase:slot@x,y ..." in view coordinates.
class SetRecorder : public CCStandardTouchDelegate {
public:
    explicit SetRecorder(Log* log) : m_log(log) {}
    void ccTouchesBegan(CCSet* s, CCEvent* e) override { note("began", s, e); }
    void ccTouchesMoved(CCSet* s, CCEvent* e) override { note("moved", s, e); }
    void ccTouchesEnded(CCSet* s, CCEvent* e) override { note("ended", s, e); }
    void ccTouchesCancelled(CCSet* s, CCEvent* e) override { note("cancelled", s, e); }

private:
    // Adds one entry per callback, not per touch, so a batch that arrived in two callbacks would
    // show up as two strings. Fractions are cut off by the int casts.
    void note(const char* phase, CCSet* s, CCEvent* e)
    {
        EXPECT_NE(e, nullptr);
        std::string line = phase;
        for (CCObject* o : *s) {
            auto* t = static_cast<CCTouch*>(o);
            CCPoint p = t->getLocationInView();
            line += " " + std::to_string(t->getID()) + "@" + std::to_string((int)p.x) + "," + std::to_string((int)p.y);
        }
        m_log->push_back(line);
    }
    Log* m_log;
};

class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher = new CCTouchDispatcher();
        dispatcher->init();
        dispatcher->addStandardDelegate(&recorder, 0);
        input = new CCTouchInput();
        input->setTouchDispatcher(dispatcher);
    }
    void TearDown() override
    {
        // The input goes before the dispatcher it was given, and both go before the recorder, a
        // member that outlives TearDown.
        input->release();
        dispatcher->release();
    }

    // The vectors run in parallel and must have the same length, because the count passed on comes
    // from ids alone.
    Log begin(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys)
    {
        log.clear();
        input->handleTouchesBegin((int)ids.size(), ids.data(), xs.data(), ys.data());
        return log;
    }
    Log move(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys)
    {
        log.clear();
        input->handleTouchesMove((int)ids.size(), ids.data(), xs.data(), ys.data());
        return log;
    }
    Log end(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys)
    {
        log.clear();
        input->handleTouchesEnd((int)ids.size(), ids.data(), xs.data(), ys.data());
        return log;
    }
    Log cancel(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys)
    {
        log.clear();
        input->handleTouchesCancel((int)ids.size(), ids.data(), xs.data(), ys.data());
        return log;
    }

    Log log;
    SetRecorder recorder {&log};
    CCTouchDispatcher* dispatcher = nullptr;
    CCTouchInput* input = nullptr;
};

TEST_F(TouchInputTest, PressDragRelease)
{
    EXPECT_EQ(begin({0}, {10}, {20}), (Log {"began 0@10,20"}));
    CCTouch* touch = input->getTouch(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(move({0}, {15}, {25}), (Log {"moved 0@15,25"}));
    // After a single move the previous and the start location are both still the press point.
    EXPECT_EQ(touch->getPreviousLocationInView(), CCPoint(10, 20));
    EXPECT_EQ(touch->getStartLocationInView(), CCPoint(10, 20));
    EXPECT_EQ(end({0}, {16}, {26}), (Log {"ended 0@16,26"}));
    EXPECT_EQ(input->getTouch(0), nullptr);
    EXPECT_EQ(input->getActiveTouchCount(), 0);
    // Nothing is down any more: stray moves and releases are dropped.
    EXPECT_EQ(move({0}, {1}, {1}), Log {});
    EXPECT_EQ(end({0}, {1}, {1}), Log {});
}

// Ids 7 and 3 take slots 0 and 1 in order of arrival. Releasing 7 frees slot 0, which id 9 then
// gets. The later batches name 3 before 9, so slot 1 is logged before slot 0: the order is that of
// the batch, not of the slots.
TEST_F(TouchInputTest, PlatformIdsMapToSlotsAndSlotsAreReused)
{
    EXPECT_EQ(begin({7, 3}, {1, 2}, {1, 2}), (Log {"began 0@1,1 1@2,2"}));
    EXPECT_EQ(end({7}, {1}, {1}), (Log {"ended 0@1,1"}));
    EXPECT_EQ(begin({9}, {5}, {5}), (Log {"began 0@5,5"}));
    EXPECT_EQ(move({3, 9}, {4, 6}, {4, 6}), (Log {"moved 1@4,4 0@6,6"}));
    EXPECT_EQ(cancel({3, 9}, {4, 6}, {4, 6}), (Log {"cancelled 1@4,4 0@6,6"}));
    EXPECT_EQ(input->getActiveTouchCount(), 0);
}

// The sixth press finds no free slot and is left out, while the other five are still reported.
// After the cancel, id 4 lands in slot 0 instead of 4, and pressing it again neither calls the
// delegate nor moves the touch.
TEST_F(TouchInputTest, AtMostFiveTouchesAndNoDoublePress)
{
    EXPECT_EQ(begin({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}),
              (Log {"began 0@0,0 1@1,0 2@2,0 3@3,0 4@4,0"}));
    EXPECT_EQ(input->getActiveTouchCount(), 5);
    EXPECT_EQ(input->getTouch(5), nullptr);
    input->cancelAllTouches();
    EXPECT_EQ(begin({4}, {1}, {1}), (Log {"began 0@1,1"}));
    EXPECT_EQ(begin({4}, {2}, {2}), Log {});
    EXPECT_EQ(input->getTouch(4)->getLocationInView(), CCPoint(1, 1));
}

TEST_F(TouchInputTest, CancelAllTouchesReportsEveryActiveTouch)
{
    begin({1, 2}, {10, 20}, {30, 40});
    log.clear();
    input->cancelAllTouches();
    EXPECT_EQ(log, (Log {"cancelled 0@10,30 1@20,40"}));
    EXPECT_EQ(input->getActiveTouchCount(), 0);
    log.clear();
    // With nothing down there is no callback at all, not one with an empty set.
    input->cancelAllTouches();
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchInputTest, ViewConverterAppliesToEveryPhase)
{
    input->setViewConverter([](float x, float y) { return CCPoint(x / 2, y / 2); });
    EXPECT_EQ(begin({0}, {100}, {50}), (Log {"began 0@50,25"}));
    EXPECT_EQ(move({0}, {80}, {40}), (Log {"moved 0@40,20"}));
    EXPECT_EQ(end({0}, {60}, {20}), (Log {"ended 0@30,10"}));
}

// The first setTouchInfo fixes the start, the second turns it into the previous location as well.
// In GL the y delta is (h - 24) - (h - 20) = -4.
TEST(TouchLocation, GlCoordinatesFlipYThroughTheDirector)
{
    CCTouch touch;
    touch.setTouchInfo(0, 10, 20);
    touch.setTouchInfo(0, 13, 24);
    float h = CCDirector::sharedDirector()->getWinSize().height;
    EXPECT_EQ(touch.getLocation(), CCPoint(13, h - 24));
    EXPECT_EQ(touch.getPreviousLocation(), CCPoint(10, h - 20));
    EXPECT_EQ(touch.getStartLocation(), CCPoint(10, h - 20));
    // y grows downwards in the view, upwards in GL.
    EXPECT_EQ(touch.getDelta(), CCPoint(3, -4));
    CCDirector::purgeSharedDirector();
}

} // namespace
