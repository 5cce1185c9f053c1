#include "renderer/CCTextureBandLoader.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

// The decode, shared with the loader thread's jobs: the decoder runs under the mutex, on the
// loader thread a band at a time or on the main thread to finish; what the main thread needs
// to upload is published through the atomics.
struct CCTextureBandLoader::Decoding {
    explicit Decoding(std::string fullPath) : decoder(std::move(fullPath)) {}

    void decode(int rows)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (abandoned.load() || decoder.isDone() || decoder.hasFailed()) return;
        decoder.decodeRows(rows);
        const CCImage::Pixels& pixels = decoder.getPixels();
        if (decoder.hasFailed()) {
            failed.store(true);
        } else if (decoder.getRows()) {
            width = pixels.width;
            height = pixels.height;
            hasAlpha = pixels.hasAlpha;
            premultiplied = pixels.premultiplied;
            bitsPerComponent = pixels.bitsPerComponent;
            data = decoder.getRows();
            transparent.store(!decoder.areDecodedRowsOpaque());
            decodedRows.store(decoder.getDecodedRows(), std::memory_order_release);
        }
        ended.store(decoder.isDone() || decoder.hasFailed(), std::memory_order_release);
    }

    std::mutex mutex;
    CCImage::RowDecoder decoder;
    // Written before decodedRows is published, read after it.
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    bool premultiplied = false;
    int bitsPerComponent = 8;
    const unsigned char* data = nullptr;

    std::atomic<int> decodedRows {0};
    std::atomic<bool> ended {false};
    std::atomic<bool> failed {false};
    std::atomic<bool> transparent {false};
    std::atomic<bool> queued {false}; // a job is on its way
    std::atomic<bool> abandoned {false};
};

CCTextureBandLoader* CCTextureBandLoader::create(const char* path, int pixelsPerBand, CCTexture2D* storage)
{
    if (!path || !*path) return nullptr;
    auto* loader = new CCTextureBandLoader();
    loader->m_path = path;
    loader->m_pixelsPerBand = std::max(1, pixelsPerBand);
    if (CCTexture2D* cached = CCTextureCache::sharedTextureCache()->textureForKey(path)) {
        loader->m_texture = cached;
        cached->retain();
        loader->m_done = true;
    } else {
        loader->m_decoding = std::make_shared<Decoding>(CCFileUtils::sharedFileUtils()->fullPathForFilename(path));
        loader->m_texture = storage;
        CC_SAFE_RETAIN(storage);
    }
    loader->autorelease();
    return loader;
}

CCTextureBandLoader::~CCTextureBandLoader()
{
    // A job still queued finds nothing to do.
    if (m_decoding) m_decoding->abandoned.store(true);
    CC_SAFE_RELEASE(m_texture);
}

// Before the header is read, for a picture of the usual size: 1024 x 1024.
int CCTextureBandLoader::rowsPerBand(int width) const
{
    return std::max(1, m_pixelsPerBand / std::max(1, width > 0 ? width : 1024));
}

int CCTextureBandLoader::getStepsLeft() const
{
    if (m_done) return 0;
    const Decoding& d = *m_decoding;
    const bool started = d.decodedRows.load() > 0;
    const int height = started ? d.height : 1024;
    const int rowsPerBand = this->rowsPerBand(started ? d.width : 0);
    const int decodeLeft = (height - d.decodedRows.load() + rowsPerBand - 1) / rowsPerBand;
    const int uploadLeft = (height - m_uploadedRows + rowsPerBand - 1) / rowsPerBand;
    // Decodes and uploads overlap: a band decoded in one step is uploaded in the next.
    return std::max(decodeLeft, uploadLeft) + 1;
}

void CCTextureBandLoader::queueBands(int bands)
{
    std::shared_ptr<Decoding> decoding = m_decoding;
    const int rows = bands * rowsPerBand(decoding->decodedRows.load() > 0 ? decoding->width : 0);
    decoding->queued.store(true);
    // The flag clears when the job has run, or when it is dropped unrun (a purged cache).
    std::shared_ptr<void> ticket(nullptr, [decoding](void*) { decoding->queued.store(false); });
    CCTextureCache::sharedTextureCache()->runOnLoaderThread([decoding, rows, ticket] { decoding->decode(rows); });
}

bool CCTextureBandLoader::step(int bands)
{
    if (m_done) return true;
    bands = std::max(1, bands);
    Decoding& d = *m_decoding;
    const bool ended = d.ended.load(std::memory_order_acquire);
    const int decoded = d.decodedRows.load(std::memory_order_acquire);
    if (d.failed.load()) {
        complete();
        return true;
    }
    if (decoded > m_uploadedRows) uploadRows(decoded, std::min(decoded, m_uploadedRows + bands * rowsPerBand(d.width)));
    if (!ended && !d.queued.load()) queueBands(bands);
    if (ended && m_uploadedRows == d.height) complete();
    return m_done;
}

CCTexture2D* CCTextureBandLoader::finish()
{
    if (m_done) return getTexture();
    m_decoding->decode(INT_MAX);
    const int decoded = m_decoding->decodedRows.load(std::memory_order_acquire);
    if (!m_decoding->failed.load()) uploadRows(decoded, decoded);
    complete();
    return getTexture();
}

// Rows [uploaded, upTo) of the decodedRows the loader thread has published.
bool CCTextureBandLoader::uploadRows(int decodedRows, int upTo)
{
    Decoding& d = *m_decoding;
    const bool transparent = d.transparent.load();
    if (m_hasStorage && transparent && m_assumedOpaque) {
        // The picture is not opaque after all: storage in the format for that (it may keep
        // alpha now), and the rows again, from the top.
        m_hasStorage = false;
        m_uploadedRows = 0;
        upTo = decodedRows;
    }
    if (!m_hasStorage) {
        if (!m_texture) m_texture = new CCTexture2D();
        m_assumedOpaque = !transparent;
        m_hasStorage = true;
        if (!m_texture->initForImage((unsigned)d.width, (unsigned)d.height, d.hasAlpha, m_assumedOpaque,
                                     d.premultiplied, d.bitsPerComponent)) {
            CCLOG("CCTextureBandLoader: cannot make a %d x %d texture for '%s'", d.width, d.height, m_path.c_str());
            d.failed.store(true);
            return false;
        }
    }
    if (upTo <= m_uploadedRows) return true;
    const size_t rowBytes = (size_t)d.width * (d.hasAlpha ? 4 : 3);
    if (!m_texture->updateRows((unsigned)m_uploadedRows, (unsigned)(upTo - m_uploadedRows),
                               d.data + rowBytes * (size_t)m_uploadedRows, d.hasAlpha)) {
        d.failed.store(true);
        return false;
    }
    m_uploadedRows = upTo;
    return true;
}

void CCTextureBandLoader::complete()
{
    m_done = true;
    if (m_decoding->failed.load() || m_uploadedRows < m_decoding->height) {
        CCLOG("CCTextureBandLoader: cannot load '%s'", m_path.c_str());
        CC_SAFE_RELEASE_NULL(m_texture);
    } else if (CCTexture2D* cached = CCTextureCache::sharedTextureCache()->addTexture(m_texture, m_path.c_str());
               cached != m_texture) {
        // Someone loaded the file meanwhile: theirs is the one everybody shares.
        cached->retain();
        m_texture->release();
        m_texture = cached;
    }
    m_decoding->abandoned.store(true);
    m_decoding.reset();
}

} // namespace cocos2d
