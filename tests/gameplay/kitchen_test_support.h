#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../data/catalog_test_support.h"
#include "../engine/HeadlessFixture.h"
#include "../platform/sound_test_support.h"
#include "app/AppDelegate.h"
#include "cocos2d.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "data/PKCookingWareManager.h"
#include "data/PKFoodManager.h"
#include "data/PKMaterialManager.h"
#include "platform/sound/RecordingSoundKit.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrameCache.h"

// A headless kitchen: the built content on the 1280x720 search paths, the material, food
// and cooking-ware catalogues, the play screen's sprite sheets, a recording sound kit with
// the play screen's banks, and a running scene whose layer (stage()) takes the objects
// under test, in a small frame (screenshots use their own). Skipped without GL or without
// built content.
class KitchenTest : public HeadlessFixture {
protected:
    // A small frame: these tests watch the scene graph over many frames, not the pixels.
    cocos2d::HeadlessRunner::Options options() const override
    {
        cocos2d::HeadlessRunner::Options small;
        small.width = 320;
        small.height = 180;
        return small;
    }

    void SetUp() override
    {
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        const char* resources = std::getenv("KITCHEN_RESOURCES");
        ASSERT_TRUE(resources && std::filesystem::is_directory(resources))
            << "no built content at KITCHEN_RESOURCES (target content)";
        m_resources = resources;
        cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
        files->setDefaultResourceRootPath(m_resources);
        std::vector<std::string> paths;
        for (const char* name : {"1280x720", "1280x720/publish", "sd", "sd/uiPanels"})
            paths.push_back(m_resources + "/" + name);
        files->setSearchPaths(paths);
        resetGameUtilsCachesForTesting();
        cocos2d::CCTextureCache::purgeSharedTextureCache();

        ASSERT_EQ(
            0, PKMaterialManager::getInstance()->loadData(contentPath("data/Material/MaterialInfo.s3db").c_str(), 1));
        ASSERT_EQ(0, PKFoodManager::getInstance()->loadData(contentPath("data/Food/FoodInfo.s3db").c_str(), 1));
        ASSERT_EQ(0,
                  PKCookingWareManager::getInstance()->loadData(
                      contentPath("data/CookingWare/CookingWareInfo.s3db").c_str(), 1));
        cocos2d::CCSpriteFrameCache* frames = cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache();
        frames->addSpriteFramesWithFile("GamingRes.plist");
        frames->addSpriteFramesWithFile("PublicRes.plist");

        auto kit = std::make_unique<kitchen::sound::RecordingSoundKit>();
        m_kit = kit.get();
        kitchen::sound::SoundKit::setShared(std::move(kit));
        setSoundEngineFatalHandler([](const std::string& reason) { ADD_FAILURE() << "sound: " << reason; });
        ASSERT_TRUE(startSoundEngine(builtSoundFolder().c_str()));
        PKGameSound* sound = PKGameSound::getInstance();
        for (const char* bank : {"gaming_scenes.bnk", "cw_public.bnk", "customer.bnk"}) sound->loadBank(bank);
        sound->registerGameObject(93003, "ak_object_game_cw_pub");

        m_scene = cocos2d::CCScene::create();
        m_stage = cocos2d::CCLayer::create();
        m_scene->addChild(m_stage);
        cocos2d::CCDirector::sharedDirector()->runWithScene(m_scene);
        ASSERT_EQ(runFrames(1), 1u);
        m_kit->log().clear();
    }

    void TearDown() override
    {
        // The session ends as a shutdown ends it: the scenes first (their nodes reach the
        // services), then every service, so the next test finds none of this one's state.
        if (glReady()) cocos2d::CCDirector::sharedDirector()->releaseScenes();
        AppDelegate::purgeServices();
        HeadlessFixture::TearDown();
        PKGameSound::purge();
        kitchen::sound::SoundKit::setShared(nullptr);
        setSoundEngineFatalHandler(nullptr);
        setSoundBasePath("");
        PKArmatureFileRegistry::unloadAll();
        PKCookingWareManager::purge();
        PKFoodManager::purge();
        PKMaterialManager::purge();
        // The content root as it was before the test: a later test that looks for a file
        // the content also has must not find the content's.
        cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
        files->setDefaultResourceRootPath("");
        files->setSearchPaths({});
        resetGameUtilsCachesForTesting();
    }

    // The layer of the running scene.
    cocos2d::CCLayer* stage() const { return m_stage; }
    // Every (event, game object) posted since the last clear.
    std::vector<std::pair<unsigned, long long>> posts() const
    {
        std::vector<std::pair<unsigned, long long>> out;
        for (const auto& p : m_kit->log().posts()) out.emplace_back(p.first, static_cast<long long>(p.second));
        return out;
    }
    // Whether the event was posted on the object since the last clear.
    bool posted(unsigned event, long long object) const
    {
        for (const auto& p : posts())
            if (p.first == event && p.second == object) return true;
        return false;
    }
    void clearPosts() { m_kit->log().clear(); }
    // Runs frames until `seconds` of game time have passed (60 frames a second).
    void runSeconds(float seconds) { runFrames(static_cast<unsigned long>(seconds * 60.f + 0.5f)); }

    std::string m_resources;
    kitchen::sound::RecordingSoundKit* m_kit = nullptr;
    cocos2d::CCScene* m_scene = nullptr;
    cocos2d::CCLayer* m_stage = nullptr;
};
