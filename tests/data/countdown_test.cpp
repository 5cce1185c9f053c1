/*
 * Checks two countdowns that are worked out from time stamps in the player's records: energy,
 * which regains one point per 1200 seconds up to 5, and the barrier, which waits 172800 seconds
 * (48 hours). The tests write a stamp relative to the test clock, let the manager recompute, and
 * compare its fields, texts and saved records. From then on each tick takes one second off and
 * tells the observers. The scheduler delivers ticks only between onEnter and onExit, so time spent
 * off screen is made up from the stamp.
 */
#include "data/records_test_support.h"

#include "core/PKLocalization.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;
using namespace records_test;

namespace {

// Counts the notifications it gets. Watchers live on the stack of a test, so each must leave its
// manager before the test returns, or the manager could call a dead object.
class Watcher : public CCObject {
public:
    void onTick() { ++ticks; }
    void onTickRemovingItself()
    {
        ++ticks;
        // Leaving from inside the callback changes the observer list while the manager is walking
        // it.
        if (source) source->removeObserver(this);
    }
    int ticks = 0;
    PKBaseCountDown* source = nullptr;
};

class CountDownTest : public RecordsTest {
protected:
    PKDataManager* dm() { return PKDataManager::getInstance(); }

    // Stored energy and the stamp `ago` seconds before now (negative: in the future).
    void storeEnergy(int energy, int64_t ago)
    {
        dm()->setEnergyNum(energy);
        dm()->setLostEnergyTimeStamp((uint64_t)(now() - ago));
    }

    // Main-map barrier at `barrier` with the open level `open`, reached `ago` seconds ago.
    void storeBarrier(int barrier, int open, int64_t ago)
    {
        // A barrier equal to the open level is the one the player waits at. A barrier below the
        // open level is stale, and one above it has not been reached yet.
        PKUserDBObject* r = PKUserDBObject::getObject("GameDataRecord");
        r->setInt(open, "openLevel");
        r->setInt(barrier, "barrierLevel");
        r->setInt64(now() - ago, "reachBarrierTimeStamp");
    }

    void frames(int n, float dt = 1.0f)
    {
        // Drives the scheduler only. The test clock stands still, so stamps do not age; advance()
        // is what moves the clock.
        CCScheduler* s = CCDirector::sharedDirector()->getScheduler();
        for (int i = 0; i < n; ++i) s->update(dt);
    }
};

} // namespace

TEST_F(CountDownTest, EnergyIsRecomputedFromTheStamps)
{
    struct Case {
        const char* name;
        int energy;
        int64_t ago;
        int expectedEnergy;
        int expectedSecondsLeft;
        int64_t expectedStampAgo;
    };
    // The points regained fit (ago - 1) / 1200 in whole numbers. 2500 s gives 2 points, and the
    // stamp moves up to 100 s ago, leaving 1100 s. Exactly 2400 s gives just 1 point with 0 s
    // left: the second point is due on the next tick. A stamp 100 s in the future gives nothing
    // back and makes the wait 1200 + 100 = 1300 s. A stamp of 0 fills the energy.
    const Case cases[] = {
        {"two points back", 2, 2500, 4, 1100, 100},     {"exactly two periods", 2, 2400, 3, 0, 1200},
        {"exactly one period", 3, 1200, 3, 0, 1200},    {"fills up", 4, 3000, 5, 0, 0},
        {"nothing back yet", 0, 1, 0, 1199, 1},         {"stamp in the future", 1, -100, 1, 1300, -100},
        {"never stamped", 0, (int64_t)kStart, 5, 0, 0},
    };
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeEnergy(c.energy, c.ago);
        energy->refreshEnergy();
        EXPECT_EQ(energy->getEnergy(), c.expectedEnergy);
        EXPECT_EQ(energy->getSecondsLeft(), c.expectedSecondsLeft);
        EXPECT_EQ(energy->isFull(), c.expectedEnergy == 5);
        EXPECT_EQ((int64_t)dm()->getLostEnergyTimeStamp(), now() - c.expectedStampAgo);
        EXPECT_EQ(fileContent("PublicSetup").find("energyNum")->toInt64(), c.expectedEnergy);
        EXPECT_EQ(fileContent("PublicSetup").find("lostEnergyTimeStamp")->toInt64(), now() - c.expectedStampAgo);
    }
    // Full energy writes nothing.
    storeEnergy(5, 5000);
    energy->refreshEnergy();
    EXPECT_TRUE(energy->isFull());
    EXPECT_EQ((int64_t)dm()->getLostEnergyTimeStamp(), now() - 5000);
}

TEST_F(CountDownTest, EnergyFieldsAreSetBeforeAnyScreenAsks)
{
    // The stamp is stored before the first getInstance(), so the manager must compute its fields
    // when it is created, without a refresh.
    storeEnergy(1, 600);
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    EXPECT_EQ(energy->getEnergy(), 1);
    EXPECT_EQ(energy->getSecondsLeft(), 600);
    EXPECT_FALSE(energy->isFull());
}

TEST_F(CountDownTest, TicksBringPointsBackAndStopAtFull)
{
    // 2400 s is exactly two periods: one point is already back and the second is due, so the first
    // tick must pay it out and start a new period of 1200 s from now.
    storeEnergy(2, 2400);
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    ASSERT_EQ(energy->getEnergy(), 3);
    ASSERT_EQ(energy->getSecondsLeft(), 0);
    Watcher w;
    energy->addObserver(&w, callfunc_selector(Watcher::onTick));
    energy->tick(1.0f);
    EXPECT_EQ(energy->getEnergy(), 4);
    EXPECT_EQ(energy->getSecondsLeft(), 1200);
    EXPECT_EQ(dm()->getEnergyNum(), 4);
    EXPECT_EQ((int64_t)dm()->getLostEnergyTimeStamp(), now());
    EXPECT_EQ(w.ticks, 1);

    // 1198 s leaves 2 s. The first tick counts down to 1, and the second brings the fifth point
    // and stops the countdown. That last tick still tells the observers, which makes three
    // notifications in total.
    storeEnergy(4, 1198);
    energy->refreshEnergy();
    ASSERT_EQ(energy->getSecondsLeft(), 2);
    energy->tick(1.0f);
    EXPECT_EQ(energy->getEnergy(), 4);
    energy->tick(1.0f);
    EXPECT_EQ(energy->getEnergy(), 5);
    EXPECT_TRUE(energy->isFull());
    EXPECT_FALSE(energy->isTicking());
    EXPECT_EQ(w.ticks, 3);
    energy->tick(1.0f);
    EXPECT_EQ(w.ticks, 3) << "a full manager tells nobody";
    energy->removeObserver(&w);
}

TEST_F(CountDownTest, SpendingAndGainingEnergy)
{
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    ASSERT_TRUE(energy->isFull());
    // Stopping first shows that it is useEnergy that starts the ticking again. The period begins
    // when the energy leaves full, so the stamp becomes now and the whole 1200 s remain.
    energy->stop();
    EXPECT_TRUE(energy->useEnergy());
    EXPECT_EQ(energy->getEnergy(), 4);
    EXPECT_EQ(energy->getSecondsLeft(), 1200);
    EXPECT_TRUE(energy->isTicking());
    EXPECT_EQ((int64_t)dm()->getLostEnergyTimeStamp(), now());
    EXPECT_EQ(fileContent("PublicSetup").find("energyNum")->toInt64(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(energy->useEnergy());
    EXPECT_EQ(energy->getEnergy(), 0);
    // With no energy left the call is refused and the value stays 0 instead of going negative.
    EXPECT_FALSE(energy->useEnergy());
    EXPECT_EQ(energy->getEnergy(), 0);

    EXPECT_TRUE(energy->addEnergy(1, "friend gift"));
    EXPECT_EQ(energy->getEnergy(), 1);
    // 1 + 9 is cut to the maximum of 5. Once full, a further gift is refused with false.
    EXPECT_TRUE(energy->addEnergy(9, "video reward"));
    EXPECT_EQ(energy->getEnergy(), 5);
    EXPECT_TRUE(energy->isFull());
    EXPECT_FALSE(energy->isTicking());
    EXPECT_FALSE(energy->addEnergy(1, "friend gift"));

    energy->useEnergy();
    energy->useEnergy();
    Watcher w;
    energy->addObserver(&w, callfunc_selector(Watcher::onTick));
    energy->refillEnergy("recover energy");
    EXPECT_EQ(energy->getEnergy(), 5);
    EXPECT_EQ(dm()->getEnergyNum(), 5);
    EXPECT_EQ(w.ticks, 1);
    energy->removeObserver(&w);
}

TEST_F(CountDownTest, EnergyTextsAndFullTime)
{
    struct Case {
        int secondsLeft;
        const char* text;
    };
    // The minutes are padded to two places with a space, not a zero: 545 s is 9 * 60 + 5 and reads
    // " 9:05".
    const Case cases[] = {{605, "10:05"}, {545, " 9:05"}, {59, " 0:59"}, {1200, "20:00"}, {600, "10:00"}};
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The age is chosen to leave the wanted time: for 605 s the stamp lies 1200 - 605 = 595 s
        // back, less than one period, so no point is added.
        storeEnergy(2, 1200 - c.secondsLeft);
        energy->refreshEnergy();
        ASSERT_EQ(energy->getSecondsLeft(), c.secondsLeft);
        EXPECT_EQ(energy->getCountDownText(), c.text);
    }
    storeEnergy(2, 200);
    energy->refreshEnergy();
    // Three missing points: 1000 s for the next, then 2 × 1200.
    EXPECT_EQ((int64_t)energy->getFullTime(), now() + 1000 + 2400);
    EXPECT_EQ(energy->getSecondsPerPoint(), 1200);

    energy->refillEnergy("recover energy");
    EXPECT_EQ(energy->getCountDownText(), std::string(getLocalizedString("Full")));
    EXPECT_EQ((int64_t)energy->getFullTime(), now());
}

TEST_F(CountDownTest, EnergyTicksOnlyOnScreenAndCatchesUpWhenShownAgain)
{
    storeEnergy(3, 100);
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    Watcher w;
    energy->addObserver(&w, callfunc_selector(Watcher::onTick));
    frames(5);
    EXPECT_EQ(w.ticks, 0) << "not in the running scene";

    energy->onEnter();
    frames(11);
    // The range allows for the frames a scheduler timer may need to start. The seconds left are
    // therefore compared with the ticks really counted: 1200 - 100 = 1100, less one per tick.
    EXPECT_GE(w.ticks, 9);
    EXPECT_LE(w.ticks, 11);
    int shown = w.ticks;
    EXPECT_EQ(energy->getSecondsLeft(), 1100 - shown);

    energy->onExit();
    frames(5);
    EXPECT_EQ(w.ticks, shown);
    EXPECT_FALSE(energy->isTicking());

    advance(1300);
    energy->onEnter();
    // 1400 s since the stamp: one point back, 1000 s to the next.
    EXPECT_EQ(energy->getEnergy(), 4);
    EXPECT_EQ(energy->getSecondsLeft(), 1000);
    EXPECT_TRUE(energy->isTicking());
    energy->onExit();
    energy->removeObserver(&w);
}

TEST_F(CountDownTest, ObserversAreUniquePerTargetAndMayLeaveWhileTold)
{
    PKBarrierManager* barrier = PKBarrierManager::getInstance();
    Watcher a, b;
    a.source = barrier;
    barrier->addObserver(&a, callfunc_selector(Watcher::onTickRemovingItself));
    // Adding the same target again is ignored, and the first selector stays. Had the second one
    // replaced it, a would not leave and would count 2. The watcher b must be told in both rounds
    // although a leaves during the first.
    barrier->addObserver(&a, callfunc_selector(Watcher::onTick));
    barrier->addObserver(&b, callfunc_selector(Watcher::onTick));
    EXPECT_EQ(barrier->observerCount(), 2u);
    barrier->notifyObservers();
    barrier->notifyObservers();
    EXPECT_EQ(a.ticks, 1);
    EXPECT_EQ(b.ticks, 2);
    barrier->removeObserver(&b);
    EXPECT_EQ(barrier->observerCount(), 0u);
}

TEST_F(CountDownTest, BarrierTexts)
{
    struct Case {
        const char* name;
        int64_t ago;
        int remaining;
        const char* text;
        int hours;
    };
    // The remaining time is 172800 minus the age: 3 hours are 10800 s, which leaves 162000 s or 45
    // hours. The hours field appears from one hour up, and the first field is not padded, unlike
    // the energy text. getRemainingHours rounds down, so 172799 s is 47.
    const Case cases[] = {
        {"reached 3 hours ago", 3 * 3600, 162000, "45:00:00", 45},
        {"59 minutes left", 172800 - 59 * 60, 3540, "59:00", 0},
        {"1:01:01 left", 172800 - 3661, 3661, "1:01:01", 1},
        {"one second left", 172799, 1, "0:01", 0},
        {"just reached", 1, 172799, "47:59:59", 47},
        // Reached this very second, or a clock behind the stamp: the whole wait, never a free barrier.
        {"stamp now", 0, 172800, "48:00:00", 48},
        {"stamp in the future", -50, 172800, "48:00:00", 48},
    };
    PKBarrierManager* barrier = PKBarrierManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeBarrier(10, 10, c.ago);
        barrier->refresh();
        EXPECT_EQ(barrier->getRemainingSeconds(), c.remaining);
        EXPECT_EQ(barrier->getRemainingTimeString(), c.text);
        EXPECT_EQ(barrier->getRemainingHours(), c.hours);
        EXPECT_TRUE(barrier->isTicking());
    }
}

TEST_F(CountDownTest, BarrierWaitsOnlyForALiveBarrier)
{
    struct Case {
        const char* name;
        int barrier;
        int open;
        int64_t ago;
    };
    const Case cases[] = {
        {"no barrier", 0, 10, 100},
        {"stale barrier", 4, 10, 100},
        {"wait over", 10, 10, 49 * 3600},
    };
    PKBarrierManager* barrier = PKBarrierManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first starts a live countdown, so that the second refresh has something to
        // stop.
        storeBarrier(10, 10, 100);
        barrier->refresh();
        ASSERT_TRUE(barrier->isTicking());
        storeBarrier(c.barrier, c.open, c.ago);
        barrier->refresh();
        EXPECT_EQ(barrier->getRemainingSeconds(), 0);
        EXPECT_EQ(barrier->getRemainingTimeString(), "0:00");
        EXPECT_FALSE(barrier->isTicking());
    }
    // The last case was a barrier whose wait is over. It is kept in the record; refresh sets only
    // a stale barrier, one below the open level, to 0.
    EXPECT_EQ(PKUserDBObject::getObject("GameDataRecord")->getInt("barrierLevel", -1), 10);
    storeBarrier(4, 10, 100);
    barrier->refresh();
    EXPECT_EQ(PKUserDBObject::getObject("GameDataRecord")->getInt("barrierLevel", -1), 0) << "stale barrier cleared";
}

TEST_F(CountDownTest, BarrierTickNeverGoesBelowZero)
{
    storeBarrier(10, 10, 172798);
    PKBarrierManager* barrier = PKBarrierManager::getInstance();
    barrier->refresh();
    ASSERT_EQ(barrier->getRemainingSeconds(), 2);
    Watcher w;
    barrier->addObserver(&w, callfunc_selector(Watcher::onTick));
    barrier->tick(1.0f);
    EXPECT_EQ(barrier->getRemainingSeconds(), 1);
    barrier->tick(1.0f);
    EXPECT_EQ(barrier->getRemainingSeconds(), 0);
    EXPECT_FALSE(barrier->isTicking());
    // At zero a tick no longer changes the time but still tells the observers, so w counts 3. A
    // full energy manager stays silent instead.
    barrier->tick(1.0f);
    EXPECT_EQ(barrier->getRemainingSeconds(), 0);
    EXPECT_EQ(w.ticks, 3);
    barrier->removeObserver(&w);
}

TEST_F(CountDownTest, BarrierTicksOnScreenAndStopsWhenRemoved)
{
    storeBarrier(10, 10, 3600);
    PKBarrierManager* barrier = PKBarrierManager::getInstance();
    barrier->refresh();
    barrier->onEnter();
    frames(21);
    EXPECT_GE(172800 - 3600 - barrier->getRemainingSeconds(), 19);
    EXPECT_LE(172800 - 3600 - barrier->getRemainingSeconds(), 21);
    barrier->onExit();
    EXPECT_FALSE(barrier->isTicking());
    int left = barrier->getRemainingSeconds();
    frames(5);
    EXPECT_EQ(barrier->getRemainingSeconds(), left);
}

TEST_F(CountDownTest, BarrierNotificationSeconds)
{
    PKBarrierManager* barrier = PKBarrierManager::getInstance();
    storeBarrier(10, 10, 7200);
    EXPECT_EQ(barrier->getSecondsForNotification(), 172800 - 7200);
    // No refresh was called: asking for the notification time reads the record itself and also
    // starts the countdown.
    EXPECT_TRUE(barrier->isTicking());
    barrier->stop();

    storeBarrier(12, 10, 7200);
    EXPECT_EQ(barrier->getSecondsForNotification(), 0) << "the barrier is not at the open level";
    storeBarrier(0, 10, 7200);
    EXPECT_EQ(barrier->getSecondsForNotification(), 0);
    // With a stamp in the future no notification is due, while getRemainingSeconds reports the
    // whole wait for the same record.
    storeBarrier(10, 10, -10);
    EXPECT_EQ(barrier->getSecondsForNotification(), 0);
    storeBarrier(10, 10, 50 * 3600);
    EXPECT_EQ(barrier->getSecondsForNotification(), 0);
    EXPECT_FALSE(barrier->isTicking());
}
