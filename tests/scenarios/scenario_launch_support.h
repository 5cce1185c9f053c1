#pragma once

#include "app/launch_test_support.h"
#include "scenarios/title_panel_support.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "director/CCDirector.h"
#include "director/CCTransitionScene.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "nodes/CCScene.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKMapActiveFlag.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/map/PKMapScene.h"

// The first node under root that matches, depth first.
template <class Match>
cocos2d::CCNode* findNodeUnder(cocos2d::CCNode* root, Match matches)
{
    cocos2d::CCArray* children = root ? root->getChildren() : nullptr;
    if (!children) return nullptr;
    for (cocos2d::CCObject* child : *children) {
        auto* node = static_cast<cocos2d::CCNode*>(child);
        if (matches(node)) return node;
        if (cocos2d::CCNode* found = findNodeUnder(node, matches)) return found;
    }
    return nullptr;
}

// The first node under root that is a Node, depth first.
template <class Node>
Node* findUnder(cocos2d::CCNode* root)
{
    return dynamic_cast<Node*>(
        findNodeUnder(root, [](cocos2d::CCNode* node) { return dynamic_cast<Node*>(node) != nullptr; }));
}

// A whole launch of the game up to the world map, headless at 1280x720, for scenarios that
// go on from there as a player would. Screenshots go to <build>/screens/<prefix><name>.png.
class ScenarioLaunchTest : public LaunchTest {
protected:
    explicit ScenarioLaunchTest(std::string shotPrefix) : m_shotPrefix(std::move(shotPrefix)) {}

    void SetUp() override
    {
        LaunchTest::SetUp();
        if (HasFatalFailure()) return;
        // Caches bound to this test's GL context: frames and textures of an earlier launch in
        // this process name textures of a context that is gone.
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        cocos2d::CCTextureCache::purgeSharedTextureCache();
        PKMapScene::resetRun();
        PKMapDialogs::clearMissing();
    }

    // Runs frames until the condition holds, within a wall-clock bound (loading decodes
    // images on worker threads in real time: frames are spaced a little; the bound only guards
    // against a hang: a sanitizer build on a busy machine needs well over a minute).
    template <class Condition>
    bool runUntil(Condition done, int seconds = 240)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            runFrames(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Launches and runs until the map scene is on screen with its entry transition over; null
    // when it never comes. The title panel of the first entry is left with "play" unless
    // keepTitlePanel.
    PKMapScene* launchToMap(bool keepTitlePanel = false)
    {
        launch(1);
        if (!runUntil([] { return PKMapScene::getRunningMap() && isMapActive(); })) return nullptr;
        runFrames(30);
        if (!keepTitlePanel && leaveTitlePanel(PKMapScene::getRunningMap())) runFrames(40);
        return PKMapScene::getRunningMap();
    }

    // A profile that has won every level below `open` on the main map with three stars and has
    // seen the map's tip guides.
    static void prepareProfile(int open)
    {
        PKDataManager* data = PKDataManager::getInstance();
        markMapTipGuidesSeen();
        for (int level = 1; level < open; ++level) data->setLevelStars(level, 3, PKDataManager::kMapMain);
        data->setOpenLevel(open, PKDataManager::kMapMain);
    }

    // The play screen once it runs on its own (no transition over it), or null.
    static PKGamingScene* runningPlayScreen()
    {
        cocos2d::CCScene* running = cocos2d::CCDirector::sharedDirector()->getRunningScene();
        if (!running || dynamic_cast<cocos2d::CCTransitionScene*>(running)) return nullptr;
        return dynamic_cast<PKGamingScene*>(running->getChildByTag(kGamingSceneTag));
    }

    void shoot(const std::string& name)
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path dir = ec ? std::filesystem::path(tempDir()) : exe.parent_path().parent_path() / "screens";
        EXPECT_TRUE(screenshot((dir / (m_shotPrefix + name + ".png")).string())) << name;
    }

private:
    std::string m_shotPrefix;
};
