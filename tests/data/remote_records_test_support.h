#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/records_test_support.h"
#include "events/CCNotificationCenter.h"
#include "loop/MainLoop.h"
#include "online/CVSNSController.h"
#include "online/ScriptedCloudStore.h"
#include "platform/CCApplication.h"

namespace records_test {

// An application that only provides the main loop, as the game's does.
class LoopOnlyApp : public cocos2d::CCApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The reports of the cloud copies as the game receives them: the notification's name
// without "remoteDB_", and its object.
class RemoteEventLog : public cocos2d::CCObject {
public:
    struct Event {
        std::string name;
        cocos2d::CCObject* object;
    };

    void listen()
    {
        auto* center = cocos2d::CCNotificationCenter::sharedNotificationCenter();
        center->addObserver(this, callfuncO_selector(RemoteEventLog::onFetchedCache),
                            PKRemoteDBObject::kFetchedCacheEvent, nullptr);
        center->addObserver(this, callfuncO_selector(RemoteEventLog::onFetchedNetwork),
                            PKRemoteDBObject::kFetchedNetworkEvent, nullptr);
        center->addObserver(this, callfuncO_selector(RemoteEventLog::onFetchFailed),
                            PKRemoteDBObject::kFetchFailedEvent, nullptr);
        center->addObserver(this, callfuncO_selector(RemoteEventLog::onDeleteSuccess),
                            PKRemoteDBObject::kDeleteSuccessEvent, nullptr);
        center->addObserver(this, callfuncO_selector(RemoteEventLog::onDeleteFailed),
                            PKRemoteDBObject::kDeleteFailedEvent, nullptr);
    }
    void stop() { cocos2d::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }

    std::vector<std::string> names(const cocos2d::CCObject* of = nullptr) const
    {
        std::vector<std::string> out;
        for (const Event& e : events) {
            if (!of || e.object == of) out.push_back(e.name);
        }
        return out;
    }

    std::vector<Event> events;

private:
    void onFetchedCache(cocos2d::CCObject* o) { events.push_back({"fetched_cache", o}); }
    void onFetchedNetwork(cocos2d::CCObject* o) { events.push_back({"fetched_network", o}); }
    void onFetchFailed(cocos2d::CCObject* o) { events.push_back({"fetch_failed", o}); }
    void onDeleteSuccess(cocos2d::CCObject* o) { events.push_back({"delete_success", o}); }
    void onDeleteFailed(cocos2d::CCObject* o) { events.push_back({"delete_failed", o}); }
};

// Records with a scripted cloud and a headless main loop on the records' virtual clock, as
// the game runs them: cloud answers are delivered when the test says so, their reports
// arrive in the next frame's update pass, and the loop's timers follow the clock.
class RemoteRecordsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        m_app.setMainLoop(&m_loop);
        m_cloud.setCurrentUserId("u1");
        CloudObjectStore::setShared(&m_cloud);
        m_events.listen();
    }

    void TearDown() override
    {
        m_events.stop();
        purgeAll();
        m_cloud.deliverAll();
        CVSNSController::purge();
        RecordsTest::TearDown();
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i) m_loop.runFrame();
    }
    // Every pending cloud answer, then the frame that reports them.
    void answerAll()
    {
        m_cloud.deliverAll();
        frames(1);
    }
    // Lets the clock run on by that many seconds, then runs one frame (which adds 1/60 s).
    void passSeconds(double seconds)
    {
        m_clock.advance(seconds);
        frames(1);
    }

    static PKPlistValue fields(std::initializer_list<std::pair<const char*, PKPlistValue>> list)
    {
        PKPlistValue d = PKPlistValue::dictionary();
        for (const auto& [k, v] : list) d.entries()[k] = v;
        return d;
    }

    cocos2d::MainLoop m_loop {m_clock};
    LoopOnlyApp m_app;
    ScriptedCloudStore m_cloud;
    RemoteEventLog m_events;
};

} // namespace records_test
