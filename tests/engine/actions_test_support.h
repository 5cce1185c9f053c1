#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "nodes/CCNodeRGBA.h"

namespace actions_test {

using namespace cocos2d;

// Pool and director state must not leak between tests.
class ActionsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CCPoolManager::sharedPoolManager()->pop();
        CCDirector::purgeSharedDirector();
    }
};

// An interval action that only records the times it is given.
class ProbeAction : public CCActionInterval {
public:
    static ProbeAction* create(float d)
    {
        auto* probe = new ProbeAction();
        probe->initWithDuration(d);
        probe->autorelease();
        return probe;
    }
    void update(float t) override { times.push_back(t); }
    float last() const { return times.empty() ? -1.f : times.back(); }
    std::vector<float> times;
};

// A node (with colour) driven by its own action manager, frame by frame.
class Rig {
public:
    Rig()
    {
        manager = new CCActionManager();
        node = CCNodeRGBA::create();
        node->retain();
        node->setActionManager(manager);
    }
    ~Rig()
    {
        node->stopAllActions();
        node->release();
        manager->release();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void run(CCAction* action) { manager->addAction(action, node, false); }
    bool idle() { return manager->numberOfRunningActionsInTarget(node) == 0; }
    // The first frame after run() is the engine's zero-time start tick.
    void frames(float dt, int count)
    {
        for (int i = 0; i < count; ++i) manager->update(dt);
    }
    // Steps until nothing runs any more (or a frame cap is hit).
    int runToEnd(float dt, int cap = 100000)
    {
        int n = 0;
        while (!idle() && n < cap) {
            manager->update(dt);
            ++n;
        }
        return n;
    }

    CCActionManager* manager;
    CCNodeRGBA* node;
};

// Drives an action directly: start, then the zero-time first step.
inline void startAndTick(CCAction* action, CCNode* target)
{
    action->startWithTarget(target);
    action->step(0.f);
}

} // namespace actions_test
