/*
 * Checks how PNG files become textures in the shared cache: decoded in the background and
 * delivered by callback, loaded at once, or uploaded a band of rows at a time. A request or a
 * loader step queues work, waitForAsyncDecodes lets the decoding finish, and a scheduler update
 * hands the results over, so the tests run frames by hand. The band tests also draw the texture
 * and compare its pixels with the generated picture. The cache and the director are shared by the
 * whole process, so the fixture purges them to keep tests apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "director/CCDirector.h"
#include "gl_test_support.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureBandLoader.h"
#include "renderer/CCTextureCache.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

namespace {

// Records every delivery into a shared log, in order.
class TextureReceiver : public CCObject {
public:
    // The texture is a bare pointer, not retained: it may be dereferenced only while the cache or
    // another owner holds the object, and null records a failed load.
    struct Call {
        std::string name;
        CCObject* texture;
    };
    // The log is borrowed and must outlive the receiver; the fixture releases its receivers in
    // TearDown, before its members are destroyed.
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
        // An ASSERT in the base SetUp returns from that function alone, so without this check the
        // set-up here would carry on with no GL context.
        if (HasFatalFailure()) return;
        // Starts from an empty cache, so the counts and byte totals the tests expect hold.
        CCTextureCache::purgeSharedTextureCache();
        m_a = writePng("a.png", {255, 0, 0, 255});
        m_b = writePng("b.png", {0, 255, 0, 255});
        m_corrupt = m_dir.path("corrupt.png");
        // A valid PNG signature followed by text: the file looks like a PNG but cannot be decoded.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test reads it.
        std::ofstream(m_corrupt, std::ios::binary) << "\x89PNG\r\n\x1a\nthis is not a png";
    }
    void TearDown() override
    {
        // Balances the reference from new in receiver(). Requests hold references of their own, so
        // this is fine with one still pending. After a failed set-up the vector is empty and
        // nothing happens.
        for (TextureReceiver* r : m_receivers) r->release();
        m_receivers.clear();
        // The cache unschedules itself from the director's scheduler, so it goes first.
        CCTextureCache::purgeSharedTextureCache();
        CCDirector::purgeSharedDirector();
        GLTest::TearDown();
    }

    // Writes a 1x1 picture from four RGBA bytes and returns its path. It checks with EXPECT
    // because ASSERT works only in functions that return void.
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
        // Each request gets its own receiver, so the index in m_receivers follows the order of
        // requests and retainCount() can be read per request.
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
        // The cap of 10 frames ends the loop when a request is never delivered; the callers that
        // expect 2 then fail instead of hanging. With nothing pending the result is 0.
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
    // Both requests for m_a count, and so does the missing file: the number is of requests, not of
    // distinct files.
    EXPECT_EQ(cache->pendingAsyncCount(), 5u);
    // One reference from new and one taken by the request.
    EXPECT_EQ(m_receivers[0]->retainCount(), 2u) << "the target is kept alive until its callback";
    const std::string requested[] = {m_a, m_b, m_corrupt, m_dir.path("missing.png")};
    for (const std::string& path : requested) EXPECT_TRUE(cache->isLoadingAsync(path.c_str())) << path;
    EXPECT_FALSE(cache->isLoadingAsync(m_dir.path("other.png").c_str()));
    EXPECT_FALSE(cache->isLoadingAsync(nullptr));
    EXPECT_FALSE(cache->isLoadingAsync(""));

    // Waits for the decoding only. The log must still be empty afterwards, because delivery needs
    // a frame.
    ASSERT_TRUE(cache->waitForAsyncDecodes(30.f));
    EXPECT_TRUE(m_log.empty()) << "decoded images wait for a frame boundary";
    EXPECT_EQ(deliver(), 2);

    ASSERT_EQ(m_log.size(), 5u);
    std::vector<std::string> order;
    for (const auto& call : m_log) order.push_back(call.name);
    // Delivery follows the order of requests, and a failure keeps its place: "missing" is reported
    // second although it has no picture to decode.
    EXPECT_EQ(order, (std::vector<std::string> {"a", "missing", "a again", "corrupt", "b"}));
    ASSERT_NE(m_log[0].texture, nullptr);
    EXPECT_EQ(m_log[1].texture, nullptr);
    EXPECT_EQ(m_log[2].texture, m_log[0].texture) << "a duplicate request shares the texture";
    EXPECT_EQ(m_log[3].texture, nullptr);
    ASSERT_NE(m_log[4].texture, nullptr);
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), m_log[0].texture);
    EXPECT_EQ(cache->textureForKey(m_b.c_str()), m_log[4].texture);
    EXPECT_EQ(static_cast<CCTexture2D*>(m_log[4].texture)->getPixelsWide(), 1u);
    // The request's reference is given back after the callback, leaving the one from new.
    EXPECT_EQ(m_receivers[0]->retainCount(), 1u);
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
    // Delivered, failures too: a caller may ask again.
    for (const std::string& path : requested) EXPECT_FALSE(cache->isLoadingAsync(path.c_str())) << path;

    frame();
    frame();
    EXPECT_EQ(m_log.size(), 5u) << "no second callback";
    // The delivery timer is removed once nothing is pending. That is why the later request for a
    // cached file needs two frames again: it schedules a new timer, which primes first.
    EXPECT_FALSE(CCDirector::sharedDirector()->getScheduler()->isScheduledForTarget(
        schedule_selector(CCTextureCache::addImageAsyncCallBack), cache));

    // Already cached: still delivered at the next frame, never from inside addImageAsync.
    request(m_a, "cached");
    EXPECT_EQ(m_log.size(), 5u);
    // A cached file still counts as loading until its callback has run.
    EXPECT_TRUE(cache->isLoadingAsync(m_a.c_str()));
    ASSERT_TRUE(cache->waitForAsyncDecodes(30.f));
    EXPECT_EQ(deliver(), 2);
    ASSERT_EQ(m_log.size(), 6u);
    EXPECT_EQ(m_log[5].texture, m_log[0].texture);
}

TEST_F(TextureCacheTest, PurgeDropsPendingRequestsWithoutCallbacks)
{
    // Four requests for each file, alternating from m_b, so duplicates are pending when the cache
    // goes.
    for (int i = 0; i < 8; ++i) request(i % 2 ? m_a : m_b, "pending");
    TextureReceiver* first = m_receivers[0];
    CCTextureCache::purgeSharedTextureCache();
    // Checked before any frame runs: the purge itself must give back the reference held by the
    // request.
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
    // A second load of the same path returns the same object, not a new texture.
    EXPECT_EQ(cache->addImage(m_a.c_str()), a);
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), a);
    EXPECT_TRUE(a->hasPremultipliedAlpha()) << "PNG with alpha";
    EXPECT_EQ(cache->addImage(m_dir.path("missing.png").c_str()), nullptr);
    EXPECT_EQ(cache->addImage(m_corrupt.c_str()), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    // A failed load leaves no entry behind, so a later call can try the file again.
    EXPECT_EQ(cache->textureForKey(m_corrupt.c_str()), nullptr);

    CCTexture2D* b = cache->addImage(m_b.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(cache->snapshotTextures()->count(), 2u);
    // The counts matter for removeUnusedTextures below: a reference left in the pool would make b
    // look used.
    CCPoolManager::sharedPoolManager()->pop(); // the snapshot holds references too
    cache->dumpCachedTextureInfo();
    EXPECT_EQ(cache->totalTextureBytes(), 2u * 3u) << "two 1x1 opaque PNGs, kept without alpha (RGB888)";

    // Only textures someone else holds survive removeUnusedTextures.
    a->retain();
    // Here a has two references, the cache's and the test's, while b has the cache's alone and is
    // dropped. One 1x1 RGB888 texture stays, hence 3 bytes.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), a);
    EXPECT_EQ(cache->textureForKey(m_b.c_str()), nullptr);
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(cache->totalTextureBytes(), 3u);

    // The reload keeps the same CCTexture2D object, so pointers held by others stay valid.
    EXPECT_TRUE(cache->reloadTexture(m_a.c_str()));
    EXPECT_EQ(cache->textureForKey(m_a.c_str()), a);
    EXPECT_NE(a->getName(), 0u);

    // Drops the cache's reference; the one from retain() above keeps a alive for the count check
    // and is released after it.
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
    // A key already in use returns the texture stored under it.
    EXPECT_EQ(cache->addUIImage(image, "generated:key"), keyed);
    // Without a key there is no entry to share, so the same image gives a separate texture.
    CCTexture2D* loose = cache->addUIImage(image, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_NE(loose, keyed);
    // The textures do not need the image once they are made, so the reference from new ends here.
    image->release();
    cache->removeTextureForKey("generated:key");
    EXPECT_EQ(cache->textureForKey("generated:key"), nullptr);

    cache->addImage(m_b.c_str());
    cache->removeAllTextures();
    EXPECT_EQ(cache->snapshotTextures()->count(), 0u);
}

// Pictures loaded a band of rows at a time, as the map loads its part pictures ahead.
class TextureBandLoaderTest : public TextureCacheTest {
protected:
    // Both sides fit in the 256-pixel view, so the picture can be drawn at 1:1 and read back
    // whole.
    static constexpr int kW = 200, kH = 240;
    // A limit in pixels, not rows: 200 * 16 = 3200 pixels is 16 rows, and 240 / 16 gives 15 bands.
    static constexpr int kBandPixels = kW * 16; // 15 bands

    // RGBA colour of a pixel of picture `seed`; a translucent row when asked.
    static std::vector<int> colour(int x, int y, int seed, int translucentRow)
    {
        // Red steps by 5 from one row to the next, more than the tolerance of 1, so a band placed
        // one row off shows up: with seed 3, row 15 is 78 and row 16 is 83. Green gives the column
        // and blue depends on the seed. A translucentRow of -1 matches no row.
        int a = y == translucentRow ? 128 : 255;
        return {(y * 5 + seed) % 256, x % 256, (100 + seed) % 256, a};
    }

    std::string writePicture(const std::string& name, int seed, int translucentRow = -1)
    {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int c : colour(x, y, seed, translucentRow)) rgba.push_back((unsigned char)c);
        return writePng(name, rgba, kW, kH);
    }

    // Takes the picture's size. Declaring this overload hides the two-argument writePng of the
    // base class inside this fixture.
    std::string writePng(const std::string& name, const std::vector<unsigned char>& rgba, int w, int h)
    {
        CCImage image;
        EXPECT_TRUE(image.initWithRawData(rgba.data(), (int)rgba.size(), w, h));
        std::string path = m_dir.path(name);
        EXPECT_TRUE(image.saveToFile(path.c_str(), false));
        return path;
    }

    // Steps as frames do, each after the loader thread finished what it was given; the steps
    // taken.
    static int load(CCTextureBandLoader* loader)
    {
        // Starts at 1 because the step() that returns true ends the loop before the increment. A
        // loader done on its first step gives 1, and the cap of 500 stops one that never finishes.
        int steps = 1;
        while (!loader->step() && steps < 500) {
            // Waiting before the frame makes sure a band queued by step() is decoded when that
            // frame delivers results.
            EXPECT_TRUE(CCTextureCache::sharedTextureCache()->waitForAsyncDecodes(30.f));
            frame();
            ++steps;
        }
        return steps;
    }

    // The texture drawn at 1:1 with its top row at the top of the view: the pixels of some
    // rows match the picture (premultiplied where translucent).
    void expectPicture(CCTexture2D* texture, int seed, int translucentRow = -1)
    {
        ASSERT_NE(texture, nullptr);
        clear(0, 0, 0, 0);
        // The projection has y = 0 at the bottom, so a bottom edge at 256 - 240 = 16 puts the top
        // row at the top of the view, and pixel(x, y) reads picture row y directly.
        texture->drawInRect(CCRect(0, gl_test::kViewSize - kH, kW, kH));
        // The first and last rows, the two rows on either side of the first band boundary, and one
        // from the middle.
        for (int y : {0, 15, 16, 100, kH - 1}) {
            for (int x : {0, 77, kW - 1}) {
                std::vector<int> want = colour(x, y, seed, translucentRow);
                // Premultiplies colour but not alpha, rounding down. For alpha 128 and seed 3,
                // blue is 103 and becomes (103 * 129) >> 8 = 51.
                if (want[3] != 255)
                    for (int c = 0; c < 3; ++c) want[c] = (want[c] * (want[3] + 1)) >> 8;
                EXPECT_TRUE(gl_test::colorNear(pixel(x, y), want, 1)) << "row " << y << ", column " << x;
            }
        }
    }
};

TEST_F(TextureBandLoaderTest, BandsMakeTheTextureAddImageMakes)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    struct Case {
        const char* name;
        int translucentRow;
        CCTexture2DPixelFormat format;
        bool opaque;
    } cases[] = {
        {"opaque.png", -1, kCCTexture2DPixelFormat_RGB888, true},
        // Found translucent in the last band, after the other rows went up without alpha.
        {"last row translucent.png", kH - 1, kCCTexture2DPixelFormat_RGBA8888, false},
        {"first row translucent.png", 0, kCCTexture2DPixelFormat_RGBA8888, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writePicture(c.name, 3, c.translucentRow);
        CCTextureBandLoader* loader = CCTextureBandLoader::create(path.c_str(), kBandPixels);
        ASSERT_NE(loader, nullptr);
        EXPECT_FALSE(loader->isDone());
        EXPECT_GE(loader->getStepsLeft(), 15);
        // At least 15, not exactly 15, because a step may also pass without uploading a band.
        EXPECT_GE(load(loader), 15) << "a band a step";
        ASSERT_TRUE(loader->isDone());
        CCTexture2D* texture = loader->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(cache->textureForKey(path.c_str()), texture) << "complete, it is cached under its file";
        EXPECT_EQ(loader->getStepsLeft(), 0);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->isOpaque(), c.opaque);
        EXPECT_TRUE(texture->hasPremultipliedAlpha());
        EXPECT_EQ(texture->getPixelsWide(), (unsigned)kW);
        EXPECT_EQ(texture->getPixelsHigh(), (unsigned)kH);
        expectPicture(texture, 3, c.translucentRow);

        // The first path is already cached, so addImage would just return the banded texture. A
        // copy under another name forces a whole load to compare with.
        std::string copy = m_dir.path(std::string("copy of ") + c.name);
        std::filesystem::copy_file(path, copy);
        CCTexture2D* whole = cache->addImage(copy.c_str());
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->getPixelFormat(), texture->getPixelFormat());
        EXPECT_EQ(whole->isOpaque(), texture->isOpaque());
        EXPECT_EQ(whole->hasPremultipliedAlpha(), texture->hasPremultipliedAlpha());
    }

    // A texture let go lends its storage to the next picture of its size and format.
    std::string first = m_dir.path("opaque.png");
    CCTexture2D* old = cache->textureForKey(first.c_str());
    ASSERT_NE(old, nullptr);
    // Keeps the texture alive once the cache lets go of it, until the new loader has been given
    // it.
    old->retain();
    cache->removeTextureForKey(first.c_str());
    const GLuint name = old->getName();
    // A different seed changes red and blue, so pixels left over from the old picture would fail
    // the comparison.
    std::string next = writePicture("next.png", 40);
    CCTextureBandLoader* reuse = CCTextureBandLoader::create(next.c_str(), kBandPixels, old);
    // The texture is still used below, so from here it relies on the reference the loader took in
    // create().
    old->release();
    load(reuse);
    EXPECT_EQ(reuse->getTexture(), old);
    EXPECT_EQ(old->getName(), name) << "the same GL storage";
    expectPicture(old, 40);

    // A picture already cached is complete at once, the storage offered left alone.
    CCTextureBandLoader* cached = CCTextureBandLoader::create(next.c_str(), kBandPixels);
    EXPECT_TRUE(cached->isDone());
    EXPECT_EQ(cached->getTexture(), old);
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
}

TEST_F(TextureBandLoaderTest, ALoadFinishesAtOnceFailsCleanlyAndOutlivesItsJobs)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // Finished with a band on its way to the loader thread and rows not uploaded yet.
    std::string path = writePicture("now.png", 9, 50);
    CCTextureBandLoader* now = CCTextureBandLoader::create(path.c_str(), kBandPixels);
    now->step();
    ASSERT_TRUE(cache->waitForAsyncDecodes(30.f));
    now->step();
    // No frame ran between the two steps, so the first band, decoded but not delivered, and the
    // next one are both pending.
    EXPECT_EQ(cache->pendingAsyncCount(), 2u);
    EXPECT_EQ(now->getTexture(), nullptr);
    // Returns the complete texture within the call, with no frame run.
    CCTexture2D* texture = now->finish();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(now->isDone());
    EXPECT_EQ(cache->textureForKey(path.c_str()), texture);
    expectPicture(texture, 9, 50);
    // The two jobs queued before finish() still end and are delivered afterwards; they must leave
    // the finished texture as it is.
    ASSERT_TRUE(cache->waitForAsyncDecodes(30.f));
    deliver();
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
    EXPECT_EQ(now->finish(), texture);

    // Let go of with a band queued, or with the cache purged under it.
    CCTextureBandLoader* dropped = CCTextureBandLoader::create(writePicture("dropped.png", 1).c_str(), kBandPixels);
    // The pop below drains the pool that owns the new loader. This reference carries it through,
    // so the later release() lets go of it with a band still queued.
    dropped->retain();
    CCPoolManager::sharedPoolManager()->pop();
    dropped->step();
    dropped->release();
    ASSERT_TRUE(cache->waitForAsyncDecodes(30.f));
    deliver();
    std::string purgedPath = writePicture("purged.png", 2);
    CCTextureBandLoader* purged = CCTextureBandLoader::create(purgedPath.c_str(), kBandPixels);
    purged->retain();
    purged->step();
    // From here cache no longer points to the shared cache, so the rest of the test calls
    // sharedTextureCache() again. The loader must finish through the new one.
    CCTextureCache::purgeSharedTextureCache();
    load(purged);
    ASSERT_TRUE(purged->isDone());
    expectPicture(purged->getTexture(), 2);
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(purgedPath.c_str()), purged->getTexture());
    purged->release();

    // Missing, corrupt and cut-off files: done with no texture, nothing cached, a log line.
    std::string cut = m_dir.path("cut.png");
    {
        std::vector<unsigned char> noise;
        // The product wraps as unsigned 32-bit and its top byte is kept, giving scattered but
        // repeatable values: 0, 158, 60 for i = 0, 1, 2.
        for (int i = 0; i < kW * kH * 4; ++i) noise.push_back((unsigned char)(i * 2654435761u >> 24));
        std::string whole = writePng("noise.png", noise, kW, kH);
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Half of the bytes keep the start of a valid PNG while its data ends early, so the
        // failure comes during decoding. The temporary stream closes here, before the loop opens
        // the file.
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    for (const std::string& bad : {m_dir.path("missing.png"), m_corrupt, cut}) {
        // Each bad file goes through finish() and through stepping, since both have to end in the
        // same state.
        for (bool atOnce : {false, true}) {
            SCOPED_TRACE(bad + (atOnce ? " at once" : " in bands"));
            CCTextureCache::sharedTextureCache()->removeTextureForKey(bad.c_str());
            CCTextureBandLoader* loader = CCTextureBandLoader::create(bad.c_str(), kBandPixels);
            if (atOnce) {
                EXPECT_EQ(loader->finish(), nullptr);
            } else {
                load(loader);
            }
            // Also proves that load() stopped because the loader was done and not at its cap of
            // steps.
            EXPECT_TRUE(loader->isDone());
            EXPECT_EQ(loader->getTexture(), nullptr);
            EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(bad.c_str()), nullptr);
        }
    }
}

} // namespace
