/*
 * Checks work that the game puts off to a later frame. A CVPerformSelector gathers notifications
 * and calls, is started with or without a delay, and is then carried out by PKNotificationObserver
 * as the main loop runs its frames. The tests move a virtual clock frame by frame and compare what
 * a recorder heard and in which frame. Later tests cover notifications held back until the map or
 * a level is up, and the observer's answers to ad and social events. The observer, director,
 * notification centre and map flag are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "base/CCString.h"
#include "core/CVPerformSelector.h"
#include "core/PKNotificationObserver.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "loop/MainLoop.h"
#include "loop/VirtualClock.h"
#include "nodes/CCLayer.h"
#include "nodes/CCScene.h"
#include "online/CVAds.h"
#include "online/CVSNSController.h"
#include "platform/ads/ScriptedAds.h"
#include "ui/PKMapActiveFlag.h"

using namespace cocos2d;

namespace {

// Records what reaches the game: notifications by name (with their object's text when it
// is a string) and calls, each with the frame it arrived in.
class Recorder : public CCObject {
public:
    explicit Recorder(const MainLoop* loop) : m_loop(loop) {}

    void listen(const char* name)
    {
        CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(Recorder::onNote), name,
                                                                      nullptr);
        m_names.push_back(name);
    }
    void stopListening() { CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }

    void onNote(CCObject* object)
    {
        // A null object or one of another class is recorded as "-"; dynamic_cast gives null for
        // both.
        auto* text = dynamic_cast<CCString*>(object);
        events.push_back("note:" + std::string(text ? text->getCString() : "-"));
        // Pushed together with the event, so the same index in both vectors belongs to the same
        // arrival.
        frames.push_back(m_loop->frameCount());
    }
    void onCall(CCObject* object)
    {
        auto* text = dynamic_cast<CCString*>(object);
        events.push_back("call:" + std::string(text ? text->getCString() : "-"));
        frames.push_back(m_loop->frameCount());
        auto hook = onCallHook; // the hook may replace itself
        if (hook) hook();
    }

    std::vector<std::string> events;
    std::vector<unsigned long> frames;
    std::function<void()> onCallHook;

private:
    const MainLoop* m_loop;
    std::vector<std::string> m_names;
};

// A task that reports its destruction.
class TrackedTask : public CVPerformSelector {
public:
    // The autorelease pool takes over the reference from new, so once the pool has been emptied
    // only those who retained the task keep it alive.
    static TrackedTask* create(bool* destroyed)
    {
        auto* t = new TrackedTask(destroyed);
        t->autorelease();
        return t;
    }
    // Writes through a pointer to the test's own variable, the only thing a test may still look at
    // once the task is gone.
    ~TrackedTask() override { *m_destroyed = true; }

private:
    explicit TrackedTask(bool* destroyed) : m_destroyed(destroyed) {}
    bool* m_destroyed;
};

// Writes down the calls in their order, so one comparison shows both what was asked of the records
// and when.
class RecordingRecords : public PKNotificationObserver::Records {
public:
    void clearSyncMarks() override { log.push_back("clearSyncMarks"); }
    void releaseAllRemoteObjects() override { log.push_back("releaseAllRemoteObjects"); }
    void loadFriendHighScoreRecord(const std::string& friendId) override { log.push_back("friend:" + friendId); }
    std::vector<std::string> log;
};

class DeferredTasks : public ::testing::Test {
protected:
    // The order of these members matters: the loop is built on the clock and the recorder keeps a
    // pointer to the loop.
    VirtualClock clock;
    MainLoop loop {clock};
    Recorder recorder {&loop};

    void SetUp() override
    {
        // With the map flag off and no level running, later notifications are held, which is the
        // state the holding tests start from.
        setMapActive(false);
        PKNotificationObserver::getInstance();
    }
    void TearDown() override
    {
        // The recorder is a member and outlives this function, so it leaves the notification
        // centre while that still exists. The pool is popped last, after the singletons have been
        // taken down.
        recorder.stopListening();
        PKNotificationObserver::purge();
        CVAds::purge();
        CVSNSController::purge();
        setMapActive(false);
        CCDirector::purgeSharedDirector();
        CCNotificationCenter::purgeNotificationCenter();
        CCPoolManager::sharedPoolManager()->pop();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) loop.runFrame();
    }
    // The string is autoreleased: whoever needs it beyond the current pool has to retain it.
    CCString* text(const char* s) { return CCString::create(s); }
};

TEST_F(DeferredTasks, NotificationsGoOutInTheFirstPassAfterStartEvenWithADelay)
{
    recorder.listen("answer");
    frames(2);
    CVPerformSelector* task = CVPerformSelector::create();
    task->addNotification("answer", text("yes"));
    // The delay applies to calls only; the notification is expected in frame 3, the first after
    // the two that have already run.
    task->performAfterDelay(5.f);
    EXPECT_TRUE(recorder.events.empty()); // never inside the caller's own callback
    frames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string> {"note:yes"}));
    EXPECT_EQ(recorder.frames, (std::vector<unsigned long> {3}));
    // It finished in that pass: the next pass takes it out of the list.
    EXPECT_EQ(PKNotificationObserver::getInstance()->updateTargetCount(), 1u);
    frames(1);
    EXPECT_EQ(PKNotificationObserver::getInstance()->updateTargetCount(), 0u);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(DeferredTasks, CallsRunInTheFirstPassWhoseElapsedTimeBeforeItReachedTheDelay)
{
    for (float delay : {0.f, 0.5f, 1.f}) {
        recorder.events.clear();
        recorder.frames.clear();
        // The rule, pass by pass: elapsed time counted before each pass's delta.
        int expectedPass = 1;
        float elapsed = 0.f;
        // With a delay of 0 the loop body doesn't run and the call is due in pass 1; any longer
        // delay needs at least pass 2. The sum is built in float step by step because dividing the
        // delay by the frame time could round to a different pass.
        while (elapsed < delay) {
            elapsed += (float)MainLoop::kHeadlessFrameTime;
            ++expectedPass;
        }
        CVPerformSelector* task = CVPerformSelector::create();
        task->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), text("go"));
        task->performAfterDelay(delay);
        unsigned long start = loop.frameCount();
        // The five extra passes show that the call doesn't come a second time.
        frames(expectedPass + 5);
        ASSERT_EQ(recorder.frames.size(), 1u) << "delay " << delay;
        EXPECT_EQ(recorder.frames[0] - start, (unsigned long)expectedPass) << "delay " << delay;
    }
}

TEST_F(DeferredTasks, NotificationsComeBeforeCallsInOnePass)
{
    recorder.listen("answer");
    CVPerformSelector* task = CVPerformSelector::create();
    // The calls are added first on purpose: the kind decides the order in a pass, and only within
    // a kind does the order of adding count.
    task->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), text("first"));
    task->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), text("second"));
    task->addNotification("answer", text("a"));
    task->addNotification("answer", text("b"));
    task->perform();
    frames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string> {"note:a", "note:b", "call:first", "call:second"}));
}

TEST_F(DeferredTasks, ATaskStartedDuringAPassRunsInTheNextPass)
{
    CVPerformSelector* outer = CVPerformSelector::create();
    outer->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), text("outer"));
    recorder.onCallHook = [this] {
        // The inner call goes through the same onCall, so without this the hook would start
        // another task each time.
        recorder.onCallHook = nullptr;
        CVPerformSelector* inner = CVPerformSelector::create();
        inner->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), text("inner"));
        inner->perform();
    };
    outer->perform();
    // The outer call comes in frame 1 and the inner in frame 2; the third frame shows that nothing
    // follows.
    frames(3);
    EXPECT_EQ(recorder.events, (std::vector<std::string> {"call:outer", "call:inner"}));
    EXPECT_EQ(recorder.frames, (std::vector<unsigned long> {1, 2}));
}

TEST_F(DeferredTasks, ANotificationQueuedByACallOfTheSameTaskGoesOutOnceNextPass)
{
    recorder.listen("answer");
    CVPerformSelector* task = CVPerformSelector::create();
    task->addNotification("answer", text("early"));
    task->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), text("call"));
    // When this runs, the notifications of frame 1 have already gone out, so "late" has to wait
    // for frame 2. There neither "early" nor the call may be repeated.
    recorder.onCallHook = [task] { task->addNotification("answer", CCString::create("late")); };
    task->perform();
    frames(3);
    EXPECT_EQ(recorder.events, (std::vector<std::string> {"note:early", "call:call", "note:late"}));
    EXPECT_EQ(recorder.frames, (std::vector<unsigned long> {1, 1, 2}));
}

TEST_F(DeferredTasks, TheCallHoldsItsTargetAndObjectAlive)
{
    struct Target : CCObject {
        std::vector<std::string>* log;
        bool* destroyed;
        void onCall(CCObject* object) { log->push_back(static_cast<CCString*>(object)->m_sString); }
        ~Target() override { *destroyed = true; }
    };
    std::vector<std::string> log;
    bool destroyed = false;
    auto* target = new Target;
    // Both pointers are set before the task starts, since the call and the destructor write
    // through them without a check.
    target->log = &log;
    target->destroyed = &destroyed;
    CVPerformSelector* task = CVPerformSelector::create();
    task->addCallFuncO(target, callfuncO_selector(Target::onCall), CCString::create("kept"));
    task->perform();
    // new left one reference with the test and adding the call took another. Giving up the first
    // leaves the target's life to the task.
    target->release(); // the task is now the only holder
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string> {"kept"}));
    EXPECT_TRUE(destroyed); // let go once its call has run
}

TEST_F(DeferredTasks, AFinishedTaskIsDestroyedByTheNextPassAndRunsOnlyOnce)
{
    bool destroyed = false;
    TrackedTask* task = TrackedTask::create(&destroyed);
    task->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), nullptr);
    task->perform();
    task->perform(); // a second start is ignored
    frames(1);
    EXPECT_EQ(recorder.events.size(), 1u);
    // The raw pointer may still be used here because a finished task stays listed until the next
    // pass. After that pass only the destroyed flag can be read.
    EXPECT_TRUE(task->isFinished());
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(DeferredTasks, TasksStillWaitingAtShutdownAreFreedWithoutRunning)
{
    // Two stages are covered: a task that a pass has already seen and that still waits, and one
    // added since the last pass.
    bool waitingDestroyed = false, addedDestroyed = false;
    TrackedTask* waiting = TrackedTask::create(&waitingDestroyed);
    waiting->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), nullptr);
    waiting->performAfterDelay(60.f);
    frames(1);
    TrackedTask* added = TrackedTask::create(&addedDestroyed);
    added->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), nullptr);
    added->perform();
    // Drops the pool's hold on the newly added task, so that the purge gives up the last reference
    // and the destructor can be seen to run.
    CCPoolManager::sharedPoolManager()->pop();
    PKNotificationObserver::purge();
    EXPECT_TRUE(waitingDestroyed);
    EXPECT_TRUE(addedDestroyed);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(DeferredTasks, AnEmptyTaskFinishesInItsFirstPass)
{
    bool destroyed = false;
    TrackedTask* task = TrackedTask::create(&destroyed);
    task->addCallFuncO(nullptr, callfuncO_selector(Recorder::onCall), nullptr); // no target: ignored
    task->perform();
    // With no call to wait for, the first pass finishes the task and the second lets it go.
    frames(2);
    EXPECT_TRUE(destroyed);
}

TEST_F(DeferredTasks, NothingAdvancesWhileTheDirectorIsPaused)
{
    recorder.listen("answer");
    CCDirector::sharedDirector()->pause();
    CVPerformSelector* task = CVPerformSelector::create();
    task->addNotification("answer", nullptr);
    task->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), nullptr);
    task->performAfterDelay(0.1f);
    // The paused frames would be far more than the delay of 0.1 seconds if they counted.
    frames(30);
    EXPECT_TRUE(recorder.events.empty());
    CCDirector::sharedDirector()->resume();
    // One frame after the resume brings only the notification: the delay starts from nothing, and
    // the call follows within the next ten frames.
    frames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string> {"note:-"}));
    frames(10);
    EXPECT_EQ(recorder.events, (std::vector<std::string> {"note:-", "call:-"}));
}

TEST_F(DeferredTasks, RemovingATaskThatIsNotListedChangesNothing)
{
    PKNotificationObserver* observer = PKNotificationObserver::getInstance();
    CVPerformSelector* listed = CVPerformSelector::create();
    listed->addCallFuncO(&recorder, callfuncO_selector(Recorder::onCall), nullptr);
    listed->performAfterDelay(1.f);
    CVPerformSelector* stranger = CVPerformSelector::create();
    // Neither an unlisted task nor null may disturb the list; the count of 1 after two frames
    // shows that the waiting task kept its place.
    observer->removeUpdateTarget(stranger);
    observer->removeUpdateTarget(nullptr);
    frames(2);
    EXPECT_EQ(observer->updateTargetCount(), 1u);
    // Enough frames to pass the one-second delay and the further pass that takes the finished task
    // off the list.
    frames(70);
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(observer->updateTargetCount(), 0u);
    // The stranger was never started; let it go.
    stranger->release();
}

TEST_F(DeferredTasks, HeldNotificationsWaitForTheMapAndKeepTheirOrder)
{
    recorder.listen("iap_transaction_sucess");
    PKNotificationObserver* observer = PKNotificationObserver::getInstance();
    // Loading screen: neither the map nor a level is up.
    observer->postNotificationLater("iap_transaction_sucess", text("first"));
    observer->postNotificationLater("iap_transaction_sucess", text("second"));
    observer->postNotificationLater(nullptr, text("ignored"));
    // The observer has to retain the held strings, whose own references went to the autorelease
    // pool.
    frames(3); // the objects outlive the frames' autorelease pools
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(observer->heldNotificationCount(), 2u);

    // The player leaves the title panel for the map.
    setMapActive(true);
    // Raising the flag alone sends nothing that is already held; the flush does, oldest first. The
    // post without a name was dropped, so two go out.
    observer->flushNotifications();
    EXPECT_EQ(recorder.events, (std::vector<std::string> {"note:first", "note:second"}));
    EXPECT_EQ(observer->heldNotificationCount(), 0u);

    // On the map they go out at once.
    observer->postNotificationLater("iap_transaction_sucess", text("third"));
    EXPECT_EQ(recorder.events.back(), "note:third");
}

TEST_F(DeferredTasks, NotificationsGoOutAtOnceDuringALevel)
{
    recorder.listen("iap_transaction_sucess");
    CCScene* scene = CCScene::create();
    // A running scene counts as a level when it has a child with this tag.
    scene->addChild(CCLayer::create(), 0, kGamingSceneTag);
    CCDirector::sharedDirector()->runWithScene(scene);
    // runWithScene only notes the next scene; the director puts it in place during a frame.
    frames(1);
    ASSERT_TRUE(isGamingSceneRunning());
    PKNotificationObserver::getInstance()->postNotificationLater("iap_transaction_sucess", text("paid"));
    // No frame or flush lies between the post and this check, so the notification was sent inside
    // the call itself.
    EXPECT_EQ(recorder.events, (std::vector<std::string> {"note:paid"}));
}

TEST_F(DeferredTasks, NotificationsHeldDuringAFlushStayHeld)
{
    PKNotificationObserver* observer = PKNotificationObserver::getInstance();
    recorder.listen("first");
    observer->postNotificationLater("first", nullptr);
    // An observer of the flushed notification holds another one (the map is not active).
    struct Reposter : CCObject {
        // Adds to the held list while the flush is working on it. Only what was held at the start
        // may go out: "first" leaves and "again" stays, which makes the count 1.
        void on(CCObject*) { PKNotificationObserver::getInstance()->postNotificationLater("again", nullptr); }
    } reposter;
    CCNotificationCenter::sharedNotificationCenter()->addObserver(&reposter, callfuncO_selector(Reposter::on), "first",
                                                                  nullptr);
    observer->flushNotifications();
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(observer->heldNotificationCount(), 1u);
    // The reposter lives on the stack and has to leave the centre before the test returns.
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(&reposter);
}

TEST_F(DeferredTasks, BridgeNotificationsReloadAdsAndReachTheRecords)
{
    auto ads = std::make_unique<kitchen::ScriptedAds>();
    // Taken before the move: moving a unique_ptr hands over ownership but leaves the object where
    // it is, so the reference stays good while the service is kept.
    const std::vector<std::string>& loads = ads->calls;
    CVAds::getInstance()->setService(std::move(ads));
    RecordingRecords records;
    PKNotificationObserver::getInstance()->setRecords(&records);
    CVSNSController::getInstance()->setFriends({{"11", "Ann", "", ""}, {"22", "Bob", "", ""}});
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();

    center->postNotification("cvads_interstitial_failed");
    center->postNotification("cvads_interstitial_dismissed");
    // A failed ad is asked for again with a delay of 10, a dismissed one at once.
    EXPECT_EQ(loads, (std::vector<std::string> {"loadInterstitial after 10", "loadInterstitial"}));

    center->postNotification("cvsns_event_logout");
    center->postNotification("cvsns_event_friends_ready");
    center->postNotification("cvsns_event_friends_ready"); // only the first one preloads
    center->postNotification("cvsns_event_login");
    center->postNotification("cvsns_event_profile_ready");
    // The first two entries come from the logout and the friends from the first friends_ready.
    // Login and profile_ready add nothing to the log.
    EXPECT_EQ(records.log,
              (std::vector<std::string> {"clearSyncMarks", "releaseAllRemoteObjects", "friend:11", "friend:22"}));
    // records is a local variable, so the observer must let go of it before the test ends.
    PKNotificationObserver::getInstance()->setRecords(nullptr);
}

} // namespace
