#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "director/CCDirector.h"
#include "gl_test_support.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

namespace {

// Records every delivery into a shared log, in order.
class TextureReceiver : public CCObject {
public:
    struct Call {
        std::string name;
        CCObject* texture;
    };
    TextureReceiver(std::vector<Call>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void loaded(CCObject* texture) { m_log->push_back({m_name, texture}); }

private:
    std::vector<Call>* m_log;
    std::string m_name;
};

class TextureCacheTest : public gl_test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        CCTextureCache::purgeSharedTextureCache();
        m_a = writePng("a.png", {255, 0, 0, 255});
        m_b = writePng("b.png", {0, 255, 0, 255});
        m_corrupt = m_dir.path("corrupt.png");
        std::ofstream(m_corrupt, std::ios::binary) << "\x89PNG\r\n\x1a\nthis is not a png";
    }
    void TearDown() override
    {
        for (TextureReceiver* r : m_receivers) r->release();
        m_receivers.clear();
        // The cache unschedules itself from the director's scheduler, so it goes first.
        CCTextureCache::purgeSharedTextureCache();
        CCDirector::purgeSharedDirector();
        GLTest::TearDown();
    }

    std::string writePng(const std::string& name, const std::vector<unsigned char>& rgba)
    {
        CCImage image;
        EXPECT_TRUE(image.initWithRawData(rgba.data(), (int)rgba.size(), 1, 1));
        std::string path = m_dir.path(name);
        EXPECT_TRUE(image.saveToFile(path.c_str(), false));
        return path;
    }

    TextureReceiver* receiver(const std::string& name)
    {
        m_receivers.push_back(new TextureReceiver(&m_log, name));
        return m_receivers.back();
    }

    void request(const std::string& path, const std::string& name)
    {
        CCTextureCache::sharedTextureCache()->addImageAsync(path.c_str(), receiver(name),
                                                            callfuncO_selector(TextureReceiver::loaded));
    }

    // One frame of the director's scheduler: where async results are delivered.
    static void frame() { CCDirector::sharedDirector()->getScheduler()->update(1.f / 60); }
    // Frames until every request was delivered; a freshly scheduled timer primes on its
    // first tick, so that takes two.
    static int deliver()
    {
        int n = 0;
        while (CCTextureCache::sharedTextureCache()->pendingAsyncCount() > 0 && n < 10) {
            frame();
            ++n;
        }
        return n;
    }

    gl_test::TempDir m_dir;
    std::string m_a, m_b, m_corrupt;
    std::vector<TextureReceiver::Call> m_log;
    std::vector<TextureReceiver*> m_receivers;
};

TEST_F(TextureCacheTest, AsyncLoadsCallBackOncePerRequestOnTheMainThread)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    request(m_a, "a");
    request(m_dir.path("missing.png"), "missing");
    request(m_a, "a again");
    request(m_corrupt, "corrupt");
    request(m_b, "b");
    EXPECT_EQ(cache->pendingAsyncCount(), 5u);
    EXPECT_EQ(m_receivers[0]->retainCount(), 2u) << "the target is kept alive until its callback";
    const std::string requested[] = {m_a, m_b, m_corrupt, m_dir.path("missing.png")};
    for (const std::string& path : requested) EXPECT_TRUE(cache->isLoadingAsync(path.c_str())) << path;
    EXPECT_FALSE(cache->isLoadingAsync(m_dir.path("other.png").c_str()));
    EXPECT_FALSE(cache->isLoadingAsync(nullptr));
    EXPECT_FALSE(cache->isLoadingAsync(""));

    ASSERT_TRUE(cache->waitForAsyncDecodes(30.f));
    EXPECT_TRUE(m_log.empty()) << "decoded images wait for a frame boundary";
    EXPECT_EQ(deliver(), 2);

    ASSERT_EQ(m_log.size(), 5u);
    std::vector<std::string> order;
    for (const auto& call : m_log) order.push_back(call.name);
    EXPECT_EQ(order, (std::vector<std::string> {"a", "missing", "a again", "corrupt", "b"}));
    ASSERT_NE(m_log[0].texture, nullptr);
    EXPECT_EQ(m_log[1].texture, nullptr);
    EXPECT_EQ(m_log[2].texture, m_log[0].texture) << "a duplicate request shares the texture";
    EXPECT_EQ(m_log[3].texture, nullptr);
    ASSERT_NE(m_log[4].texture, nullptr);
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), m_log[0].texture);
    EXPECT_EQ(cache->textureForKey(m_b.c_str()), m_log[4].texture);
    EXPECT_EQ(static_cast<CCTexture2D*>(m_log[4].texture)->getPixelsWide(), 1u);
    EXPECT_EQ(m_receivers[0]->retainCount(), 1u);
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
    // Delivered, failures too: a caller may ask again.
    for (const std::string& path : requested) EXPECT_FALSE(cache->isLoadingAsync(path.c_str())) << path;

    frame();
    frame();
    EXPECT_EQ(m_log.size(), 5u) << "no second callback";
    EXPECT_FALSE(CCDirector::sharedDirector()->getScheduler()->isScheduledForTarget(
        schedule_selector(CCTextureCache::addImageAsyncCallBack), cache));

    // Already cached: still delivered at the next frame, never from inside addImageAsync.
    request(m_a, "cached");
    EXPECT_EQ(m_log.size(), 5u);
    EXPECT_TRUE(cache->isLoadingAsync(m_a.c_str()));
    ASSERT_TRUE(cache->waitForAsyncDecodes(30.f));
    EXPECT_EQ(deliver(), 2);
    ASSERT_EQ(m_log.size(), 6u);
    EXPECT_EQ(m_log[5].texture, m_log[0].texture);
}

TEST_F(TextureCacheTest, PurgeDropsPendingRequestsWithoutCallbacks)
{
    for (int i = 0; i < 8; ++i) request(i % 2 ? m_a : m_b, "pending");
    TextureReceiver* first = m_receivers[0];
    CCTextureCache::purgeSharedTextureCache();
    EXPECT_EQ(first->retainCount(), 1u);
    frame();
    frame();
    EXPECT_TRUE(m_log.empty());

    // A fresh cache starts a fresh worker.
    request(m_a, "after purge");
    ASSERT_TRUE(CCTextureCache::sharedTextureCache()->waitForAsyncDecodes(30.f));
    EXPECT_EQ(deliver(), 2);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].texture, nullptr);
}

TEST_F(TextureCacheTest, SynchronousLoadsAreSharedAndRemovable)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* a = cache->addImage(m_a.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache->addImage(m_a.c_str()), a);
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), a);
    EXPECT_TRUE(a->hasPremultipliedAlpha()) << "PNG with alpha";
    EXPECT_EQ(cache->addImage(m_dir.path("missing.png").c_str()), nullptr);
    EXPECT_EQ(cache->addImage(m_corrupt.c_str()), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->textureForKey(m_corrupt.c_str()), nullptr);

    CCTexture2D* b = cache->addImage(m_b.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(cache->snapshotTextures()->count(), 2u);
    CCPoolManager::sharedPoolManager()->pop(); // the snapshot holds references too
    cache->dumpCachedTextureInfo();
    EXPECT_EQ(cache->totalTextureBytes(), 2u * 3u) << "two 1x1 opaque PNGs, kept without alpha (RGB888)";

    // Only textures someone else holds survive removeUnusedTextures.
    a->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), a);
    EXPECT_EQ(cache->textureForKey(m_b.c_str()), nullptr);
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(cache->totalTextureBytes(), 3u);

    EXPECT_TRUE(cache->reloadTexture(m_a.c_str()));
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), a);
    EXPECT_NE(a->getName(), 0u);

    cache->removeTexture(a);
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), nullptr);
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();

    // Images added under a key of the caller's choice.
    CCImage* image = new CCImage();
    const unsigned char px[4] = {1, 2, 3, 255};
    ASSERT_TRUE(image->initWithRawData(px, 4, 1, 1));
    CCTexture2D* keyed = cache->addUIImage(image, "generated:key");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache->textureForKey("generated:key"), keyed);
    EXPECT_EQ(cache->addUIImage(image, "generated:key"), keyed);
    CCTexture2D* loose = cache->addUIImage(image, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_NE(loose, keyed);
    image->release();
    cache->removeTextureForKey("generated:key");
    EXPECT_EQ(cache->textureForKey("generated:key"), nullptr);

    cache->addImage(m_b.c_str());
    cache->removeAllTextures();
    EXPECT_EQ(cache->snapshotTextures()->count(), 0u);
}

} // namespace
