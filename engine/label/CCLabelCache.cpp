#include "label/CCLabelCache.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "base/CCGeometry.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

namespace {

// 2 MB of pictures to start with (a screenful of dialog labels), growing to 16 MB (a few
// hundred) when that fills up with pictures in use.
const int kFirstWidth = 1024;
const int kFirstHeight = 512;
const int kLargestWidth = 2048;
const int kLargestHeight = 2048;
// Room for a text that grows by a character or two.
const int kSlackX = 24;
const int kSlackY = 4;
// A full texture starts over only once its pictures have been drawn this many times each on
// average; otherwise labels that do not fit draw their layers (no repainting every frame).
const unsigned int kUsesPerSlotBeforeReset = 30;

unsigned int g_generation = 1;
bool g_enabled = true;

CCLabelCache*& sharedSlot()
{
    static CCLabelCache* s = nullptr;
    return s;
}

} // namespace

CCLabelCache* CCLabelCache::sharedLabelCache()
{
    CCLabelCache*& s = sharedSlot();
    if (!s) s = new CCLabelCache();
    return s;
}

void CCLabelCache::purgeSharedLabelCache()
{
    CCLabelCache*& s = sharedSlot();
    delete s;
    s = nullptr;
    ++g_generation;
}

unsigned int CCLabelCache::generation() { return g_generation; }

void CCLabelCache::setEnabled(bool enabled) { g_enabled = enabled; }

bool CCLabelCache::isEnabled() { return g_enabled; }

CCLabelCache::~CCLabelCache()
{
    if (m_texture) m_texture->release();
}

bool CCLabelCache::ensureTexture()
{
    if (m_texture) return true;
    if (!CCSpriteRenderer::hasCurrentContext()) return false;
    const int maxSize = CCTexture2D::maxTextureSize();
    return makeTexture(std::min(kFirstWidth, maxSize), std::min(kFirstHeight, maxSize));
}

bool CCLabelCache::makeTexture(int width, int height)
{
    // Left undefined: every slot is written whole, its transparent border included, before
    // anything samples it (and memory is only taken for the slots in use).
    auto* texture = new CCTexture2D();
    if (!texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, (unsigned)width, (unsigned)height,
                               CCSize((float)width, (float)height))) {
        texture->release();
        return false;
    }
    texture->setHasPremultipliedAlpha(true);
    if (m_texture) {
        // Queued quads still sample the old texture.
        CCQuadBatcher::flush();
        m_texture->release();
    }
    m_texture = texture;
    m_width = width;
    m_height = height;
    reset();
    return true;
}

void CCLabelCache::reset()
{
    // Queued quads may sample slots that are about to be given to other labels.
    CCQuadBatcher::flush();
    m_cursorX = m_shelfY = m_shelfHeight = 0;
    m_slotsSinceReset = m_usesSinceReset = 0;
    m_full = false;
    ++g_generation;
}

bool CCLabelCache::allocate(int width, int height, Slot& out)
{
    // A transparent texel around each slot, so a scaled label samples nothing of its
    // neighbours.
    const int maxSize = CCTexture2D::maxTextureSize();
    const int largerW = std::min({m_width * 2, kLargestWidth, maxSize});
    const int largerH = std::min({m_height * 2, kLargestHeight, maxSize});
    const bool canGrow = largerW > m_width || largerH > m_height;
    if (width + 2 > m_width || height + 2 > m_height) {
        if (!canGrow || !makeTexture(largerW, largerH)) return false;
        return allocate(width, height, out);
    }
    const int capacityW = std::min(width + kSlackX, m_width - 2), capacityH = std::min(height + kSlackY, m_height - 2);
    const int w = capacityW + 2, h = capacityH + 2;
    if (m_cursorX + w > m_width) {
        m_shelfY += m_shelfHeight;
        m_shelfHeight = 0;
        m_cursorX = 0;
    }
    if (m_shelfY + h > m_height) {
        const bool inUse = m_usesSinceReset < m_slotsSinceReset * kUsesPerSlotBeforeReset;
        // Pictures in use that do not fit: a larger texture (all repainted) while there is one.
        if (inUse && canGrow) {
            if (!makeTexture(largerW, largerH)) return false;
            return allocate(width, height, out);
        }
        if (inUse) {
            m_full = true;
            return false;
        }
        reset();
    }
    out.x = m_cursorX + 1;
    out.y = m_shelfY + 1;
    out.capacityW = capacityW;
    out.capacityH = capacityH;
    out.generation = g_generation;
    m_cursorX += w;
    m_shelfHeight = std::max(m_shelfHeight, h);
    ++m_slotsSinceReset;
    return true;
}

bool CCLabelCache::store(const uint8_t* rgba, int width, int height, Slot& slot)
{
    if (!rgba || width <= 0 || height <= 0 || !ensureTexture()) return false;
    if (!isValid(slot) || width > slot.capacityW || height > slot.capacityH) {
        if (!allocate(width, height, slot)) {
            slot = Slot();
            return false;
        }
    }
    // The whole slot and its border are written, so nothing of an older picture stays
    // around this one. GL rows go up from the slot's bottom; the picture's rows come from
    // the top.
    const int w = slot.capacityW + 2, h = slot.capacityH + 2;
    m_rows.assign((size_t)w * h * 4, 0);
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba + (size_t)(height - 1 - y) * width * 4, (size_t)width * 4,
                    &m_rows[((size_t)(y + 1) * w + 1) * 4]);
    upload(slot.x - 1, slot.y - 1, w, h);
    slot.width = width;
    slot.height = height;
    return true;
}

bool CCLabelCache::update(const uint8_t* rgba, int width, int height, int x0, int y0, int x1, int y1, Slot& slot)
{
    if (!rgba || !m_texture || !isValid(slot) || slot.height != height || width <= 0 || width > slot.capacityW)
        return false;
    // Columns a narrower picture gives up are cleared, so filtering finds a transparent edge.
    const int sent = std::max(width, slot.width);
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, sent), y1 = std::min(y1, height);
    slot.width = width;
    if (x0 >= x1 || y0 >= y1) return true;
    const int w = x1 - x0, h = y1 - y0, kept = std::max(0, std::min(x1, width) - x0);
    // The picture's row y1 - 1 is the lowest of the part, and the first GL row.
    m_rows.assign((size_t)w * h * 4, 0);
    for (int row = 0; row < h; ++row)
        std::copy_n(rgba + ((size_t)(y1 - 1 - row) * width + x0) * 4, (size_t)kept * 4, &m_rows[(size_t)row * w * 4]);
    upload(slot.x + x0, slot.y + height - y1, w, h);
    return true;
}

void CCLabelCache::upload(int x, int y, int w, int h)
{
    // Queued quads sample other slots: a slot is one label's until the texture starts over,
    // and starting over draws what is queued first.
    ccGLBindTexture2DForUpdate(m_texture->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_rows.data());
}

} // namespace cocos2d
