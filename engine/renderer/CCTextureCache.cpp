/*
 * Keeps loaded textures in a dictionary under their full file paths, so that repeated requests for
 * a file share one texture. A synchronous load decodes and creates the texture on the calling
 * thread. An asynchronous one goes through a request queue to a single worker, which decodes
 * pixels only; a scheduled callback then turns the results into textures and calls the targets in
 * request order. The mutex guards both queues, the quit flag and the count of unfinished requests.
 * The dictionary, the in-flight counts and the pending count are used without it, so they belong
 * to the main thread.
 */
#include "renderer/CCTextureCache.h"
#include "base/CCLogPriority.h"

#include <chrono>
#include <vector>

#include "director/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTexture2D.h"
#include "scheduler/CCScheduler.h"

namespace cocos2d {

namespace {
CCTextureCache* s_sharedTextureCache = nullptr;
}

CCTextureCache::CCTextureCache() : m_pTextures(new CCDictionary()) {}

CCTextureCache::~CCTextureCache()
{
    // The worker must be joined first: the queues below are emptied without the mutex. A decode in
    // progress is waited for.
    stopWorker();
    setDeliveryScheduled(false);
    // Each target was retained when its request was made; undelivered requests give that reference
    // back without calling the selector.
    for (AsyncResult& r : m_results) CC_SAFE_RELEASE(r.request.target);
    for (AsyncRequest& r : m_requests) CC_SAFE_RELEASE(r.target);
    m_results.clear();
    // Destroying unrun work also destroys what its function captured, which is how
    // CCTextureBandLoader learns that a queued job was dropped.
    m_requests.clear();
    CC_SAFE_RELEASE(m_pTextures);
}

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (!s_sharedTextureCache) s_sharedTextureCache = new CCTextureCache();
    return s_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache()
{
    if (!s_sharedTextureCache) return;
    // The scheduler holds the cache while it delivers: stop that, or it outlives the purge.
    s_sharedTextureCache->setDeliveryScheduled(false);
    // Emptied explicitly, so the textures leave the cache even if someone else still holds a
    // reference to it.
    s_sharedTextureCache->removeAllTextures();
    CC_SAFE_RELEASE_NULL(s_sharedTextureCache);
}

const char* CCTextureCache::description()
{
    std::snprintf(m_description, sizeof(m_description), "<CCTextureCache | Number of textures = %u>",
                  m_pTextures->count());
    return m_description;
}

CCDictionary* CCTextureCache::snapshotTextures()
{
    // The dictionary is a copy but the textures in it are shared. While it lives it holds
    // references, so removeUnusedTextures finds nothing unused among them.
    CCDictionary* copy = CCDictionary::create();
    for (CCDictElement* e : m_pTextures->elements()) copy->setObject(e->getObject(), e->getStrKey());
    return copy;
}

std::string CCTextureCache::keyForPath(const char* path)
{
    return CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

CCTexture2D* CCTextureCache::textureFromImage(CCImage* image, const std::string& key)
{
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(image)) {
        CCLOG("CCTextureCache: cannot create a texture for '%s'", key.c_str());
        texture->release();
        return nullptr;
    }
    m_pTextures->setObject(texture, key);
    // The dictionary's reference is now the only one, the state removeUnusedTextures looks for.
    // Callers get a borrowed pointer and must retain the texture to keep it beyond its time in the
    // cache.
    texture->release();
    cocos2d::CCLogDebug("CCTextureCache: loaded texture %s (%u x %u)", key.c_str(), texture->getPixelsWide(),
                        texture->getPixelsHigh());
    return texture;
}

void CCTextureCache::dropTexture(const std::string& key)
{
    cocos2d::CCLogDebug("CCTextureCache: dropped texture %s", key.c_str());
    m_pTextures->removeObjectForKey(key);
}

CCTexture2D* CCTextureCache::addImage(const char* fileimage)
{
    if (!fileimage || !*fileimage) {
        CCLOG("CCTextureCache: addImage with an empty path");
        return nullptr;
    }
    std::string key = keyForPath(fileimage);
    if (CCTexture2D* cached = (CCTexture2D*)m_pTextures->objectForKey(key)) return cached;

    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageFileThreadSafe(key.c_str()))
        texture = textureFromImage(image, key);
    else
        CCLOG("CCTextureCache: cannot load '%s'", fileimage);
    image->release();
    return texture;
}

void CCTextureCache::addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector)
{
    AsyncRequest request;
    // A missing path becomes an empty key and is still queued, so the target hears of the failure,
    // with a null texture, in its turn.
    request.key = path && *path ? keyForPath(path) : std::string();
    request.target = target;
    request.selector = selector;
    CC_SAFE_RETAIN(target);

    // Cached or already on its way: the worker only keeps the order, delivery finds the texture.
    int& inFlight = m_inFlight[request.key];
    // Only the first of several requests for an uncached file decodes. Three in a row see counts
    // 0, 1 and 2, so decode is true, false, false and the count ends at 3; each delivery takes one
    // off.
    request.decode = !request.key.empty() && inFlight == 0 && !m_pTextures->objectForKey(request.key);
    ++inFlight;
    queueRequest(std::move(request));
}

void CCTextureCache::runOnLoaderThread(std::function<void()> work)
{
    if (!work) return;
    AsyncRequest request;
    request.decode = false;
    request.work = std::move(work);
    queueRequest(std::move(request));
}

void CCTextureCache::queueRequest(AsyncRequest request)
{
    // Pending lasts until delivery, while m_uUndecoded lasts only until the worker is through. A
    // finished but undelivered request has left the second count but not the first, which keeps
    // the callback scheduled.
    ++m_uAsyncPending;
    // Has to come before the lock below, since startWorker takes the same non-recursive mutex.
    startWorker();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(std::move(request));
        ++m_uUndecoded;
    }
    m_workCv.notify_one();
    setDeliveryScheduled(true);
}

void CCTextureCache::addImageAsyncCallBack(float dt)
{
    std::deque<AsyncResult> ready;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping keeps the lock short and leaves it free during the callbacks, so a selector may
        // queue further requests. Results that arrive meanwhile wait for the next call.
        ready.swap(m_results);
    }
    for (AsyncResult& r : ready) {
        // The worker replaces finished work with an empty lambda rather than a null function, so
        // this test still recognises it.
        if (r.request.work) {
            // Work has no image to deliver; it is done once it reaches here.
            --m_uAsyncPending;
            continue;
        }
        const std::string& key = r.request.key;
        CCTexture2D* texture = key.empty() ? nullptr : (CCTexture2D*)m_pTextures->objectForKey(key);
        // A request that relied on an earlier one's decode finds no texture if that decode failed.
        // It then takes the addImage branch as well, which tries the file again on this thread.
        if (!texture && r.ok) {
            CCImage* image = new CCImage();
            if (image->initWithPixels(std::move(r.pixels))) texture = textureFromImage(image, key);
            image->release();
        } else if (!texture && !r.request.decode && !key.empty()) {
            // Was cached when asked for but removed since: load it now rather than fail.
            texture = addImage(key.c_str());
        }
        if (!texture) CCLOG("CCTextureCache: async load of '%s' failed", key.c_str());

        // The counts are settled before the selector runs, so a target asking isLoadingAsync from
        // its callback no longer sees this request. The entry is erased at zero because that
        // method tests only for its presence.
        auto it = m_inFlight.find(key);
        if (it != m_inFlight.end() && --it->second <= 0) m_inFlight.erase(it);
        --m_uAsyncPending;

        CCObject* target = r.request.target;
        if (target && r.request.selector) (target->*r.request.selector)(texture);
        CC_SAFE_RELEASE(target);
    }
    // Requests queued by the selectors above have raised the count again, and then delivery stays
    // scheduled.
    if (m_uAsyncPending == 0) setDeliveryScheduled(false);
}

bool CCTextureCache::isLoadingAsync(const char* path) const
{
    if (!path || !*path) return false;
    return m_inFlight.count(keyForPath(path)) > 0;
}

bool CCTextureCache::waitForAsyncDecodes(float timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits for the worker only, work jobs included; false means the time ran out. The textures
    // still appear only when the callback runs, so a true result does not mean they are in the
    // cache.
    return m_doneCv.wait_for(lock, std::chrono::duration<float>(timeoutSeconds), [this] { return m_uUndecoded == 0; });
}

bool CCTextureCache::waitForSharedAsyncDecodes(float timeoutSeconds)
{
    return !s_sharedTextureCache || s_sharedTextureCache->waitForAsyncDecodes(timeoutSeconds);
}

void CCTextureCache::workerLoop()
{
    for (;;) {
        AsyncRequest request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_workCv.wait(lock, [this] { return m_bQuit || !m_requests.empty(); });
            // Quitting goes before the queue: requests still waiting are left for the destructor
            // to release.
            if (m_bQuit) return;
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        AsyncResult result;
        if (request.work) {
            request.work();
            // What the work holds goes here, on its own thread, not with the delivery.
            request.work = [] {};
        } else if (request.decode) {
            // Runs without the lock, so requests can be queued during a long decode. No GL call is
            // made here; the texture is created at delivery.
            result.ok = CCImage::decodeFile(request.key, result.pixels);
        }
        result.request = std::move(request);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_results.push_back(std::move(result));
            // Lowered under the same lock as the push, so a waiter that sees zero finds every
            // result already in the queue.
            --m_uUndecoded;
        }
        m_doneCv.notify_all();
    }
}

void CCTextureCache::startWorker()
{
    // Joinable means the thread exists. After stopWorker has joined it, a new one can start, which
    // is why the quit flag is cleared below.
    if (m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = false;
    }
    m_worker = std::thread([this] { workerLoop(); });
}

void CCTextureCache::stopWorker()
{
    if (!m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that the change cannot fall between the worker's test of the flag
        // and its going to sleep, where the notification would be missed.
        m_bQuit = true;
    }
    m_workCv.notify_all();
    m_worker.join();
}

void CCTextureCache::setDeliveryScheduled(bool scheduled)
{
    if (scheduled == m_bDeliveryScheduled) return;
    m_bDeliveryScheduled = scheduled;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    if (!scheduler) return;
    if (scheduled)
        scheduler->scheduleSelector(schedule_selector(CCTextureCache::addImageAsyncCallBack), this, 0, false);
    else
        scheduler->unscheduleSelector(schedule_selector(CCTextureCache::addImageAsyncCallBack), this);
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key)
{
    if (!image) {
        CCLOG("CCTextureCache: addUIImage without an image");
        return nullptr;
    }
    std::string forKey;
    if (key) {
        forKey = keyForPath(key);
        // A texture already under this key wins, and the image passed in is ignored.
        if (CCTexture2D* cached = (CCTexture2D*)m_pTextures->objectForKey(forKey)) return cached;
        return textureFromImage(image, forKey);
    }
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        CCLOG("CCTextureCache: couldn't add the image");
        return nullptr;
    }
    // Without a key the texture stays out of the cache, so the caller must retain it to keep it.
    texture->autorelease();
    return texture;
}

CCTexture2D* CCTextureCache::addTexture(CCTexture2D* texture, const char* path)
{
    if (!texture || !path || !*path) return nullptr;
    std::string key = keyForPath(path);
    // The result can differ from the texture passed in, which then stays uncached; callers must
    // compare the two. The caller's own reference is untouched either way.
    if (CCTexture2D* cached = (CCTexture2D*)m_pTextures->objectForKey(key)) return cached;
    m_pTextures->setObject(texture, key);
    cocos2d::CCLogDebug("CCTextureCache: loaded texture %s (%u x %u)", key.c_str(), texture->getPixelsWide(),
                        texture->getPixelsHigh());
    return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* key)
{
    if (!key) return nullptr;
    CCObject* found = m_pTextures->objectForKey(keyForPath(key));
    if (!found) found = m_pTextures->objectForKey(std::string(key));
    return (CCTexture2D*)found;
}

std::string CCTextureCache::keyForTexture(CCTexture2D* texture)
{
    if (!texture) return std::string();
    for (CCDictElement* e : m_pTextures->elements()) {
        if (e->getObject() == texture) return e->getStrKey();
    }
    return std::string();
}

bool CCTextureCache::reloadTexture(const char* fileName)
{
    if (!fileName || !*fileName) return false;
    std::string key = keyForPath(fileName);
    CCTexture2D* texture = (CCTexture2D*)m_pTextures->objectForKey(key);
    if (!texture) return addImage(fileName) != nullptr;
    CCImage* image = new CCImage();
    // Loads into the existing object, so everyone holding the texture sees the new picture. A file
    // that cannot be decoded stops the expression before the texture is touched.
    bool ok = image->initWithImageFileThreadSafe(key.c_str()) && texture->initWithImage(image);
    image->release();
    if (ok) cocos2d::CCLogDebug("CCTextureCache: loaded texture %s again", key.c_str());
    return ok;
}

void CCTextureCache::removeAllTextures()
{
    // Keys are copied first so that the dictionary is not changed while it is being walked.
    std::vector<std::string> keys;
    for (CCDictElement* e : m_pTextures->elements()) keys.emplace_back(e->getStrKey());
    for (const std::string& key : keys) dropTexture(key);
}

void CCTextureCache::removeUnusedTextures()
{
    std::vector<std::string> unused;
    for (CCDictElement* e : m_pTextures->elements()) {
        // A count of one is the cache's own reference.
        if (e->getObject()->retainCount() == 1) unused.emplace_back(e->getStrKey());
    }
    for (const std::string& key : unused) dropTexture(key);
}

void CCTextureCache::removeTexture(CCTexture2D* texture)
{
    if (!texture) return;
    // addTexture can put one texture under several keys, so all matches are collected.
    std::vector<std::string> keys;
    for (CCDictElement* e : m_pTextures->elements()) {
        if (e->getObject() == texture) keys.emplace_back(e->getStrKey());
    }
    for (const std::string& key : keys) dropTexture(key);
}

void CCTextureCache::removeTextureForKey(const char* textureKeyName)
{
    if (!textureKeyName) return;
    std::string key = keyForPath(textureKeyName);
    if (!m_pTextures->objectForKey(key)) key = textureKeyName;
    if (m_pTextures->objectForKey(key)) dropTexture(key);
}

namespace {
unsigned long textureBytes(CCTexture2D* tex)
{
    // Multiplying before dividing keeps formats under 8 bits from rounding to nothing: 256 x 256
    // at 4 bits is 262144 bits, or 32768 bytes. Mipmap levels are not counted.
    return (unsigned long)tex->getPixelsWide() * tex->getPixelsHigh() * tex->bitsPerPixelForFormat() / 8;
}
} // namespace

unsigned long CCTextureCache::totalTextureBytes()
{
    unsigned long total = 0;
    for (CCDictElement* e : m_pTextures->elements()) total += textureBytes((CCTexture2D*)e->getObject());
    return total;
}

void CCTextureCache::dumpCachedTextureInfo()
{
    unsigned int count = 0;
    unsigned long totalBytes = 0;
    for (CCDictElement* e : m_pTextures->elements()) {
        CCTexture2D* tex = (CCTexture2D*)e->getObject();
        unsigned long bytes = textureBytes(tex);
        // Summed in bytes, so the total does not gather the rounding of the KB printed per
        // texture.
        totalBytes += bytes;
        ++count;
        cocos2d::CCLogDebug("cocos2d: \"%s\" rc=%u id=%u %u x %u @ %u bpp => %lu KB", e->getStrKey(),
                            tex->retainCount(), tex->getName(), tex->getPixelsWide(), tex->getPixelsHigh(),
                            tex->bitsPerPixelForFormat(), bytes / 1024);
    }
    cocos2d::CCLogInfo("cocos2d: CCTextureCache dumpDebugInfo: %u textures, for %lu KB (%.2f MB)", count,
                       totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
}

} // namespace cocos2d
