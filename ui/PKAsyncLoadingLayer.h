#pragma once

#include <string>
#include <vector>

#include "nodes/CCLayer.h"

// Receives loading progress, 0 to 100.
typedef void (cocos2d::CCObject::*SEL_PKProgress)(int);
#define pk_progress_selector(_SELECTOR) (SEL_PKProgress)(&_SELECTOR)

// One queued resource.
struct PKAsyncResource {
    enum Kind {
        kTexture = 1,      // an image
        kArmature = 2,     // a CocoStudio armature file (".ExportJson") with its sheets
        kSpriteFrames = 3, // an image with its sprite-frame list
    };
    int kind = kTexture;
    std::string path;  // as the caller named it (search-path relative)
    std::string plist; // kSpriteFrames only
};

// Base layer of the scenes that need many images before they show (the world map and the
// play screen). While such a scene is built inside a loading layer it queues its resources
// here; the loading layer then calls loadNext every frame and the loader hands one item at a
// time to the engine's asynchronous texture and armature loaders, reporting 0..100 to the
// progress target. Main thread only; the engine loaders call back on it.
class PKAsyncLoadingLayer : public cocos2d::CCLayer {
public:
    PKAsyncLoadingLayer(cocos2d::CCObject* progressTarget, SEL_PKProgress progressSelector);
    ~PKAsyncLoadingLayer() override;

    // False for a null name or a file the search paths do not find; nothing is queued then.
    bool addTexture(const char* path);
    bool addTexture(const std::string& path) { return addTexture(path.c_str()); }
    bool addArmature(const char* path);
    bool addArmature(const std::string& path) { return addArmature(path.c_str()); }
    // Both files must exist.
    bool addSpriteFrames(const char* texturePath, const char* plistPath);
    bool addSpriteFrames(const std::string& texturePath, const std::string& plistPath)
    {
        return addSpriteFrames(texturePath.c_str(), plistPath.c_str());
    }

    // Starts the work; an empty queue reports 100 at once.
    void startLoading();
    // Requests the next item when the previous one has come back.
    void loadNext(float dt);
    // Drops from the caches everything the queue names, loaded or not.
    void unloadResources();

    // Engine loader callbacks (texture and armature); all behave the same.
    void onResourceLoaded(cocos2d::CCObject* texture);
    void onArmatureLoaded(float progress);
    // Final report, a moment after the last item came back.
    void reportFinished(float dt);

    const std::vector<PKAsyncResource>& getQueue() const { return m_queue; }
    int getLoadedCount() const { return m_loadedCount; }
    bool isStarted() const { return m_started; }
    bool isDone() const { return m_done; }
    bool isReadyForNext() const { return m_ready; }

private:
    void resourceLoaded();
    void report(int percent);
    static bool fileExists(const char* path);

    std::vector<PKAsyncResource> m_queue;
    std::vector<std::string> m_pendingPlists;
    cocos2d::CCObject* m_progressTarget = nullptr;
    SEL_PKProgress m_progressSelector = nullptr;
    int m_loadedCount = 0;
    bool m_done = false;
    bool m_started = false;
    bool m_ready = false;
};
