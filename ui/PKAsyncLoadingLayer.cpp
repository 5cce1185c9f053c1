/*
 * Loads a queue of textures, armatures and sprite sheets one item at a time and tells a target how
 * far it has come. The add methods fill m_queue, startLoading opens it, and loadNext hands over
 * the item at m_loadedCount if m_ready is set. Both engine callbacks end in resourceLoaded, which
 * counts the item and sets m_ready again, so at most one request is out. After the last one the
 * sprite-frame lists are parsed, and reportFinished delivers the closing 100 and lets go of the
 * target.
 */
#include "ui/PKAsyncLoadingLayer.h"

#include "base/ccMacros.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "director/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTextureCache.h"
#include "scheduler/CCScheduler.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;
using cocos2d::extension::CCArmatureDataManager;

PKAsyncLoadingLayer::PKAsyncLoadingLayer(CCObject* progressTarget, SEL_PKProgress progressSelector)
    : m_progressTarget(progressTarget), m_progressSelector(progressSelector)
{
    // Held until the final report or the destructor, whichever comes first; both clear the
    // pointer, so it is released once.
    if (m_progressTarget) m_progressTarget->retain();
}

PKAsyncLoadingLayer::~PKAsyncLoadingLayer()
{
    // A layer destroyed before its final report keeps no timer that could still call the
    // target, and gives the target back.
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    CC_SAFE_RELEASE_NULL(m_progressTarget);
}

bool PKAsyncLoadingLayer::fileExists(const char* path)
{
    // A null or empty name stops here, before the path is resolved.
    if (!path || !*path) return false;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    return files->isFileExist(files->fullPathForFilename(path));
}

bool PKAsyncLoadingLayer::addTexture(const char* path)
{
    if (!fileExists(path)) return false;
    m_queue.push_back({PKAsyncResource::kTexture, path, ""});
    return true;
}

bool PKAsyncLoadingLayer::addArmature(const char* path)
{
    if (!fileExists(path)) return false;
    m_queue.push_back({PKAsyncResource::kArmature, path, ""});
    return true;
}

bool PKAsyncLoadingLayer::addSpriteFrames(const char* texturePath, const char* plistPath)
{
    if (!fileExists(texturePath) || !fileExists(plistPath)) return false;
    m_queue.push_back({PKAsyncResource::kSpriteFrames, texturePath, plistPath});
    return true;
}

void PKAsyncLoadingLayer::startLoading()
{
    m_started = true;
    if (m_queue.empty()) {
        m_done = true;
        report(100);
        if (m_progressTarget) m_progressTarget->release();
        m_progressTarget = nullptr;
        m_progressSelector = nullptr;
        return;
    }
    m_done = false;
    m_ready = true;
}

void PKAsyncLoadingLayer::loadNext(float dt)
{
    if (!m_started || !m_ready) return;
    // With one request out at a time, the count of finished items is also the index of the next
    // one.
    if (m_loadedCount >= (int)m_queue.size()) return;
    m_ready = false;
    // Copied: the engine may call back synchronously and the queue may grow meanwhile.
    PKAsyncResource item = m_queue[(size_t)m_loadedCount];
    switch (item.kind) {
    case PKAsyncResource::kSpriteFrames:
        // The list waits here, as its frames need the image, which is only now being requested.
        m_pendingPlists.push_back(item.plist);
        CCTextureCache::sharedTextureCache()->addImageAsync(
            item.path.c_str(), this, callfuncO_selector(PKAsyncLoadingLayer::onResourceLoaded));
        break;
    case PKAsyncResource::kArmature:
        // Recorded so that the next loading scene unloads it.
        PKArmatureFileRegistry::addFile(item.path);
        CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfoAsync(
            item.path.c_str(), this, schedule_selector(PKAsyncLoadingLayer::onArmatureLoaded));
        break;
    default:
        CCTextureCache::sharedTextureCache()->addImageAsync(
            item.path.c_str(), this, callfuncO_selector(PKAsyncLoadingLayer::onResourceLoaded));
        break;
    }
}

void PKAsyncLoadingLayer::onResourceLoaded(CCObject* texture) { resourceLoaded(); }

void PKAsyncLoadingLayer::onArmatureLoaded(float progress) { resourceLoaded(); }

void PKAsyncLoadingLayer::resourceLoaded()
{
    m_ready = true;
    m_loadedCount += 1;
    int total = (int)m_queue.size();
    int percent;
    if (m_loadedCount < total) {
        // Integer division rounds down, so 1 of 3 reports 33 and 199 of 200 reports 99; 100 is
        // left to the final report.
        percent = m_loadedCount * 100 / total;
    } else {
        // Set before the lists are parsed and before the target hears 100, so isDone() can be true
        // a moment earlier.
        m_done = true;
        // Property lists parse on this thread: all at once, after every image is cached.
        for (const std::string& plist : m_pendingPlists)
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plist.c_str());
        m_pendingPlists.clear();
        percent = 100;
    }
    if (!m_progressTarget || !m_progressSelector) return;
    if (percent > 99) {
        // On the director's scheduler, not paused: the layer is not in the running scene yet.
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(PKAsyncLoadingLayer::reportFinished), this, 0.01f, 0, 0.01f, false);
    } else {
        report(percent);
    }
}

void PKAsyncLoadingLayer::reportFinished(float dt)
{
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(PKAsyncLoadingLayer::reportFinished), this);
    // Moved to locals and cleared before the call: the callback may destroy this layer, whose
    // destructor must not release the target again. The target is released last so that it
    // outlives its own callback.
    CCObject* target = m_progressTarget;
    SEL_PKProgress selector = m_progressSelector;
    m_progressTarget = nullptr;
    m_progressSelector = nullptr;
    if (target && selector) (target->*selector)(100);
    if (target) target->release();
}

void PKAsyncLoadingLayer::report(int percent)
{
    if (m_progressTarget && m_progressSelector) (m_progressTarget->*m_progressSelector)(percent);
}

void PKAsyncLoadingLayer::unloadResources()
{
    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    // Only the caches change; m_queue and m_loadedCount keep their values. For a sheet both the
    // frames and the image have to go, each under its own file name.
    for (const PKAsyncResource& item : m_queue) {
        switch (item.kind) {
        case PKAsyncResource::kSpriteFrames:
            CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(item.plist.c_str());
            textures->removeTextureForKey(item.path.c_str());
            break;
        case PKAsyncResource::kArmature:
            CCArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(item.path.c_str());
            break;
        default:
            textures->removeTextureForKey(item.path.c_str());
            break;
        }
    }
}
