#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "events/CCTouch.h"
#include "nodes/CCScene.h"

namespace scroll_test {

// A director without a GL view: frames update the scheduler (and so the scroll views'
// timers) but draw nothing. Its window is 0 points high, so a touch at view point
// (x, -y) is at GL point (x, y); touches are made in GL points here.
class LogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = cocos2d::CCScene::create();
        cocos2d::CCDirector::sharedDirector()->runWithScene(scene);
        frames(1);
    }

    void TearDown() override
    {
        for (cocos2d::CCTouch* t : touches) t->release();
        touches.clear();
        cocos2d::CCDirector::purgeSharedDirector();
        cocos2d::CCNotificationCenter::purgeNotificationCenter();
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
    }

    void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i) {
            cocos2d::CCDirector::sharedDirector()->mainLoop(dt);
            cocos2d::CCPoolManager::sharedPoolManager()->pop();
        }
    }

    cocos2d::CCTouch* touchAt(float x, float y, int id = 0)
    {
        auto* t = new cocos2d::CCTouch();
        t->setTouchInfo(id, x, -y);
        touches.push_back(t);
        return t;
    }

    static void moveTo(cocos2d::CCTouch* t, float x, float y) { t->setTouchInfo(t->getID(), x, -y); }

    cocos2d::CCScene* scene = nullptr;
    std::vector<cocos2d::CCTouch*> touches;
};

} // namespace scroll_test
