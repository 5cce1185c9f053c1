/*
 * Steps the director frame by frame and checks the order of what happens: notifications around the
 * scheduler update, life cycle calls of scenes, and touch blocking during a fade. LoggingScene
 * writes its life cycle calls into a log owned by the fixture, and frames runs main loops with a
 * pool drain after each. A requested scene change shows only after the next frame, so the tests
 * clear the log, make the request, run frames and compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "events/CCNotificationCenter.h"
#include "events/CCTouchDispatcher.h"
#include "nodes/CCScene.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

namespace {

class LoggingScene : public CCScene {
public:
    LoggingScene(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    static LoggingScene* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* s = new LoggingScene(log, name);
        s->init();
        // The caller gets an autoreleased scene, so it must reach the director or a transition
        // before frames drains the pool.
        s->autorelease();
        return s;
    }
    void onEnter() override
    {
        // Logged before the base class runs, here and in the other overrides, so the log shows the
        // order in which the stages begin.
        m_log->push_back(m_name + ".enter");
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        m_log->push_back(m_name + ".enterDone");
        CCScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        m_log->push_back(m_name + ".exitStart");
        CCScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        m_log->push_back(m_name + ".exit");
        CCScene::onExit();
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Puts both notifications and the scheduler's update into one list, so that their relative order
// can be compared.
class UpdateObserver : public CCObject {
public:
    void before(CCObject*) { events.push_back("before"); }
    void after(CCObject*) { events.push_back("after"); }
    void update(float) override { events.push_back("update"); }
    std::vector<std::string> events;
};

class DirectorTest : public ::testing::Test {
protected:
    // Outlives the scenes, which log into it until the director is purged.
    std::vector<std::string> log;

    void TearDown() override
    {
        CCNotificationCenter::purgeNotificationCenter();
        CCDirector::purgeSharedDirector();
        // Drained last, so that anything autoreleased during the two purges is released as well.
        CCPoolManager::sharedPoolManager()->pop();
    }
    void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i) {
            CCDirector::sharedDirector()->mainLoop(dt);
            CCPoolManager::sharedPoolManager()->pop();
        }
    }
};

TEST_F(DirectorTest, FramePostsAroundTheUpdateOnlyWhenNotPaused)
{
    CCDirector* director = CCDirector::sharedDirector();
    UpdateObserver observer;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(&observer, callfuncO_selector(UpdateObserver::before), "director_before_update", nullptr);
    center->addObserver(&observer, callfuncO_selector(UpdateObserver::after), "director_after_update", nullptr);
    director->getScheduler()->scheduleUpdateForTarget(&observer, 0, false);

    frames(1);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"before", "update", "after"}));
    observer.events.clear();
    director->pause();
    EXPECT_TRUE(director->isPaused());
    frames(3);
    EXPECT_TRUE(observer.events.empty());
    director->resume();
    frames(1);
    EXPECT_EQ(observer.events.size(), 3u);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f); // no jump after a pause

    // The observer is a local variable, so the scheduler and the center must let go of it before
    // the function returns.
    director->getScheduler()->unscheduleAllForTarget(&observer);
    center->removeAllObservers(&observer);
}

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheNextFrame)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(LoggingScene::create(&log, "a"));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.enterDone"}));
    log.clear();
    director->replaceScene(LoggingScene::create(&log, "b"));
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "a.exit", "b.enter", "b.enterDone"}));
}

TEST_F(DirectorTest, FadeTransitionOrdersLifeCycleAndBlocksTouches)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(LoggingScene::create(&log, "a"));
    frames(1);
    log.clear();
    LoggingScene* b = LoggingScene::create(&log, "b");
    director->replaceScene(CCTransitionFade::create(0.5f, b));
    frames(1);
    // The first frame only starts the fade: b has entered, but a has not yet exited and b has not
    // heard that the transition is done.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.enter"}));
    EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());
    // 40 frames of 1/60 make about 0.67 seconds, more than the 0.5 of the fade, so the transition
    // is over and b itself is the running scene.
    frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.enter", "a.exit", "b.enterDone"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
}

TEST_F(DirectorTest, ConvertToGLFlipsY)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCSize win = director->getWinSize();
    // View coordinates count y down from the top edge and GL coordinates count up from the bottom,
    // so y 0 becomes the full window height while x stays 10.
    CCPoint gl = director->convertToGL(ccp(10, 0));
    EXPECT_FLOAT_EQ(gl.x, 10);
    EXPECT_FLOAT_EQ(gl.y, win.height);
}

} // namespace
