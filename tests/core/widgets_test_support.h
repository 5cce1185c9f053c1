#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/PKArmatureFileRegistry.h"
#include "core/PKGameSound.h"
#include "core/PKKeyHandler.h"
#include "core/PKLocalization.h"
#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/sound/RecordingSoundKit.h"
#include "sprites/CCSpriteFrameCache.h"
#include "renderer/CCTextureCache.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"

// A headless screen with the built resources on the search paths, the interface sheet
// loaded, a running empty scene, the recording sound kit behind PKGameSound and a fresh
// back-key stack. Touch helpers take GL points (y up).
class WidgetsFixture : public HeadlessFixture {
protected:
    void SetUp() override
    {
        const char* res = std::getenv("KITCHEN_RESOURCES");
        ASSERT_NE(res, nullptr) << "no built content at KITCHEN_RESOURCES (target content)";
        resources = res;
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths(
            {resources + "/1280x720", resources + "/sd", resources + "/sd/uiPanels", resources});
        cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("PublicRes.plist");

        auto kitOwner = std::make_unique<kitchen::sound::RecordingSoundKit>();
        kit = kitOwner.get();
        kitchen::sound::SoundKit::setShared(std::move(kitOwner));
        setSoundEngineFatalHandler([](const std::string&) {});
        startSoundEngine((resources + "/sound_ios/").c_str());
        PKGameSound::getInstance();
        kit->log().clear();

        PKKeyHandler::purge();
        scene = cocos2d::CCScene::create();
        cocos2d::CCDirector::sharedDirector()->runWithScene(scene);
        runFrames(1);
    }

    void TearDown() override
    {
        PKKeyHandler::purge();
        PKGameSound::purge();
        // Texts are read through this test's search paths.
        purgeLocalizedStrings();
        // Frames and textures belong to this test's GL context: let them go with it.
        PKArmatureFileRegistry::unloadAll();
        cocos2d::extension::CCArmatureDataManager::purge();
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        cocos2d::CCTextureCache::purgeSharedTextureCache();
        kitchen::sound::SoundKit::setShared(nullptr);
        setSoundEngineFatalHandler(nullptr);
        HeadlessFixture::TearDown();
    }

    // Posts of one event since the log was last cleared.
    int postsOf(unsigned int event) const
    {
        int n = 0;
        for (const auto& p : kit->log().posts()) n += p.first == event ? 1 : 0;
        return n;
    }

    float screenHeight() const { return cocos2d::CCDirector::sharedDirector()->getVisibleSize().height; }
    void down(float x, float y) { touchDown(x, screenHeight() - y); }
    void move(float x, float y) { touchMove(x, screenHeight() - y); }
    void up(float x, float y) { touchUp(x, screenHeight() - y); }
    void cancel(float x, float y)
    {
        cocos2d::InputEvent e;
        e.type = cocos2d::InputEventType::TouchCancel;
        e.x = x;
        e.y = screenHeight() - y;
        runner().send(e);
    }
    // Frames of a duration at 60 per second.
    static unsigned long framesOf(float seconds) { return static_cast<unsigned long>(seconds * 60.0f + 0.5f); }

    std::string resources;
    kitchen::sound::RecordingSoundKit* kit = nullptr;
    cocos2d::CCScene* scene = nullptr;
};

// A callback target that logs what reaches it. Counts live instances so tests can tell a
// deleted target was not called (the log outlives it).
class CallLog : public cocos2d::CCObject {
public:
    explicit CallLog(std::vector<std::string>* log) : m_log(log) {}

    void onClick(cocos2d::CCObject* sender) { m_log->push_back("click"); if (m_onClick) m_onClick(sender); }
    void onPhase(cocos2d::CCTouch*, int phase) { m_log->push_back("phase " + std::to_string(phase)); }
    void onMask(cocos2d::CCObject*) { m_log->push_back("mask"); }

    std::function<void(cocos2d::CCObject*)> m_onClick;

private:
    std::vector<std::string>* m_log;
};
