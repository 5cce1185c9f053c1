#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "base/CCDictionary.h"
#include "base/CCObject.h"
#include "platform/CCImage.h"

namespace cocos2d {

class CCTexture2D;

// Shared textures keyed by full path (or by the caller's key for addUIImage). The cache owns
// one reference to each texture. addImageAsync decodes on a single worker thread and
// delivers on the main thread from a selector scheduled on the director's scheduler: exactly
// one callback per request, with null when the file could not be loaded, in request order.
class CCTextureCache : public CCObject {
public:
    CCTextureCache();
    ~CCTextureCache() override;

    static CCTextureCache* sharedTextureCache();
    // Stops the worker thread; pending async requests are dropped without callbacks.
    static void purgeSharedTextureCache();

    const char* description();
    // Autoreleased copy of the key -> texture dictionary.
    CCDictionary* snapshotTextures();

    // Null (with a log line) when the file is missing or cannot be decoded.
    CCTexture2D* addImage(const char* fileimage);
    void addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector);
    // Without a key the texture is not cached (and returned autoreleased).
    CCTexture2D* addUIImage(CCImage* image, const char* key);
    // Caches a texture made elsewhere from the file at path, as addImage would have made it;
    // when the cache holds one for that file already, that one stays and is returned.
    CCTexture2D* addTexture(CCTexture2D* texture, const char* path);
    // Runs work on the loader thread after what was asked for before it. Headless frames
    // wait for it as for a decode; it is dropped, not run, when the cache is purged first.
    void runOnLoaderThread(std::function<void()> work);
    CCTexture2D* textureForKey(const char* key);
    // The key the cache holds this texture under (a full path for a file's image); empty
    // when the cache does not hold it.
    std::string keyForTexture(CCTexture2D* texture);
    // Decodes the file again into the existing texture object.
    bool reloadTexture(const char* fileName);
    void removeAllTextures();
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* textureKeyName);
    void dumpCachedTextureInfo();
    // Texture memory of every cached texture (pixels wide x high x bits per pixel).
    unsigned long totalTextureBytes();
    // GL contexts are never lost here; kept for callers.
    static void reloadAllTextures() {}

    // Delivers every finished async load (the scheduled selector; callable directly).
    void addImageAsyncCallBack(float dt);
    // Blocks until the worker has decoded every queued request (not delivered yet), or the
    // timeout passes. For tests and loading screens that must not spin.
    bool waitForAsyncDecodes(float timeoutSeconds = 10.f);
    // The same for the shared cache, when there is one (none made for it).
    static bool waitForSharedAsyncDecodes(float timeoutSeconds = 10.f);
    // Async requests not delivered yet.
    unsigned int pendingAsyncCount() const { return m_uAsyncPending; }
    // Whether an async request for the file is on its way (asked for, not delivered yet).
    bool isLoadingAsync(const char* path) const;

private:
    struct AsyncRequest {
        std::string key;
        CCObject* target = nullptr;
        SEL_CallFuncO selector = nullptr;
        bool decode = true;
        std::function<void()> work; // set for runOnLoaderThread: no image
    };
    struct AsyncResult {
        AsyncRequest request;
        bool ok = false;
        CCImage::Pixels pixels;
    };

    static std::string keyForPath(const char* path);
    CCTexture2D* textureFromImage(CCImage* image, const std::string& key);
    // Every texture leaves the cache here (logged at debug level, as every load is).
    void dropTexture(const std::string& key);
    void queueRequest(AsyncRequest request);
    void workerLoop();
    void startWorker();
    void stopWorker();
    void setDeliveryScheduled(bool scheduled);

    CCDictionary* m_pTextures;
    char m_description[64] = {0};

    // Worker state, guarded by m_mutex.
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_workCv;
    std::condition_variable m_doneCv;
    std::deque<AsyncRequest> m_requests;
    std::deque<AsyncResult> m_results;
    unsigned int m_uUndecoded = 0;
    bool m_bQuit = false;

    // Main thread only.
    unsigned int m_uAsyncPending = 0;
    std::unordered_map<std::string, int> m_inFlight;
    bool m_bDeliveryScheduled = false;
};

} // namespace cocos2d
