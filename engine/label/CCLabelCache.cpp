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

// A page keeps this share of its rows (its top) for its own labels that outgrow their slots.
const int kReserveShare = 16;
// Room for a text that grows by a character or two.
const int kSlackX = 24;
const int kSlackY = 4;
// A full page starts over only once its pictures have been drawn this many times each on
// average; otherwise labels that do not fit go to another page or draw their layers (no
// repainting every frame).
const unsigned int kUsesPerSlotBeforeReset = 30;

unsigned int g_labelGeneration = 1;
bool g_enabled = true;

CCLabelCache*& labelCacheSlot()
{
    static CCLabelCache* s = nullptr;
    return s;
}

} // namespace

CCLabelCache* CCLabelCache::sharedLabelCache()
{
    CCLabelCache*& s = labelCacheSlot();
    if (!s) s = new CCLabelCache();
    return s;
}

void CCLabelCache::purgeSharedLabelCache()
{
    CCLabelCache*& s = labelCacheSlot();
    delete s;
    s = nullptr;
    ++g_labelGeneration;
}

unsigned int CCLabelCache::generation() { return g_labelGeneration; }

void CCLabelCache::setEnabled(bool enabled) { g_enabled = enabled; }

bool CCLabelCache::isEnabled() { return g_enabled; }

CCLabelCache::~CCLabelCache()
{
    for (Page& page : m_pages)
        if (page.texture) page.texture->release();
}

bool CCLabelCache::Page::mayStartOver() const { return usesSinceReset >= slotsSinceReset * kUsesPerSlotBeforeReset; }

bool CCLabelCache::isValid(const Slot& slot) const
{
    return slot.generation != 0 && slot.page >= 0 && slot.page < (int)m_pages.size()
        && m_pages[(size_t)slot.page].generation == slot.generation;
}

void CCLabelCache::noteUse(const Slot& slot)
{
    if (slot.page >= 0 && slot.page < (int)m_pages.size()) ++m_pages[(size_t)slot.page].usesSinceReset;
}

CCTexture2D* CCLabelCache::texture(int page) const
{
    return page >= 0 && page < (int)m_pages.size() ? m_pages[(size_t)page].texture : nullptr;
}

int CCLabelCache::width(int page) const
{
    return page >= 0 && page < (int)m_pages.size() ? m_pages[(size_t)page].width : 0;
}

int CCLabelCache::height(int page) const
{
    return page >= 0 && page < (int)m_pages.size() ? m_pages[(size_t)page].height : 0;
}

unsigned long CCLabelCache::totalBytes() const
{
    unsigned long bytes = 0;
    for (const Page& page : m_pages) bytes += (unsigned long)page.width * (unsigned long)page.height * 4;
    return bytes;
}

CCTexture2D* CCLabelCache::newPageTexture(int width, int height)
{
    // Left undefined: every slot is written whole, its transparent border included, before
    // anything samples it (and memory is only taken for the slots in use).
    auto* texture = new CCTexture2D();
    if (!texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, (unsigned)width, (unsigned)height,
                               CCSize((float)width, (float)height))) {
        texture->release();
        return nullptr;
    }
    texture->setHasPremultipliedAlpha(true);
    return texture;
}

void CCLabelCache::replaceTexture(Page& page, CCTexture2D* texture, int width, int height)
{
    if (page.texture) {
        // Queued quads still sample the old texture, with texture coordinates of its size.
        CCQuadBatcher::flush();
        page.texture->release();
    }
    page.texture = texture;
    page.width = width;
    page.height = height;
}

bool CCLabelCache::makeTexture(Page& page, int width, int height)
{
    CCTexture2D* texture = newPageTexture(width, height);
    if (!texture) return false;
    replaceTexture(page, texture, width, height);
    reset(page);
    return true;
}

bool CCLabelCache::grow(Page& page, int width, int height)
{
    CCTexture2D* texture = newPageTexture(width, height);
    if (!texture) return false;
    if (!copyTexels(*page.texture, *texture, page.width, page.height)) {
        // Without the copy the pictures are painted again.
        replaceTexture(page, texture, width, height);
        reset(page);
        return true;
    }
    // The slots keep their texels. Shelves go on across the wider page; what lies right of the
    // finished shelves stays unused.
    replaceTexture(page, texture, width, height);
    m_full = false;
    return true;
}

bool CCLabelCache::copyTexels(CCTexture2D& from, CCTexture2D& to, int width, int height)
{
    // Whatever a flush draws next must see the texels where they were.
    CCQuadBatcher::flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    while (glGetError() != GL_NO_ERROR) {}
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from.getName(), 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        ccGLBindTexture2DForUpdate(to.getName());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        ok = glGetError() == GL_NO_ERROR;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
    glDeleteFramebuffers(1, &framebuffer);
    return ok;
}

void CCLabelCache::reset(Page& page)
{
    // Queued quads may sample slots that are about to be given to other labels.
    CCQuadBatcher::flush();
    page.cursorX = page.shelfY = page.shelfHeight = 0;
    page.slotsSinceReset = page.usesSinceReset = 0;
    page.generation = ++g_labelGeneration;
    m_full = false;
}

bool CCLabelCache::cut(Page& page, int pageIndex, int width, int height, Slot& out, bool intoReserve)
{
    // A transparent texel around each slot, so a scaled label samples nothing of its
    // neighbours.
    if (width + 2 > page.width || height + 2 > page.height) return false;
    const int capacityW = std::min(width + kSlackX, page.width - 2);
    const int capacityH = std::min(height + kSlackY, page.height - 2);
    const int w = capacityW + 2, h = capacityH + 2;
    int x = page.cursorX, y = page.shelfY, shelfHeight = page.shelfHeight;
    if (x + w > page.width) {
        y += shelfHeight;
        shelfHeight = 0;
        x = 0;
    }
    // The top rows are kept for the page's own labels that outgrow their slots.
    if (y + h > page.height - (intoReserve ? 0 : page.height / kReserveShare)) return false;
    out.x = x + 1;
    out.y = y + 1;
    out.capacityW = capacityW;
    out.capacityH = capacityH;
    out.page = pageIndex;
    out.generation = page.generation;
    page.cursorX = x + w;
    page.shelfY = y;
    page.shelfHeight = std::max(shelfHeight, h);
    ++page.slotsSinceReset;
    return true;
}

bool CCLabelCache::allocate(int width, int height, Slot& out)
{
    const int largest = std::min(kPageSize, CCTexture2D::maxTextureSize());
    if (width + 2 > largest || height + 2 > largest) return false;
    if (m_pages.empty()) {
        m_pages.emplace_back();
        if (!makeTexture(m_pages.back(), std::min(kFirstWidth, largest), std::min(kFirstHeight, largest))) {
            m_pages.clear();
            return false;
        }
    }
    // A label that outgrew its slot (or whose page started over) stays on its page while
    // there is room: scenes draw their labels in the same order every frame, so labels drawn
    // one after another keep sharing pages and their quads keep batching.
    const size_t home = (size_t)out.page;
    if (out.generation != 0 && home < m_pages.size() && cut(m_pages[home], (int)home, width, height, out, true))
        return true;
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (cut(m_pages[i], (int)i, width, height, out)) return true;
    // No room: a page whose pictures have been drawn long enough starts over ...
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Page& page = m_pages[i];
        if (!page.mayStartOver() || width + 2 > page.width || height + 2 > page.height) continue;
        reset(page);
        return cut(page, (int)i, width, height, out);
    }
    // ... else the first page grows (its pictures kept) ...
    Page& first = m_pages.front();
    if (first.width < largest || first.height < largest) {
        if (!grow(first, std::min(first.width * 2, largest), std::min(first.height * 2, largest))) return false;
        return allocate(width, height, out);
    }
    // ... else pictures in use get another page, while there may be one.
    if (m_pages.size() < (size_t)kMaxPages) {
        m_pages.emplace_back();
        if (makeTexture(m_pages.back(), largest, largest))
            return cut(m_pages.back(), (int)m_pages.size() - 1, width, height, out);
        m_pages.pop_back();
    }
    m_full = true;
    return false;
}

bool CCLabelCache::store(const uint8_t* rgba, int width, int height, Slot& slot)
{
    if (!rgba || width <= 0 || height <= 0) return false;
    if (m_pages.empty() && !CCSpriteRenderer::hasCurrentContext()) return false;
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
    upload(m_pages[(size_t)slot.page], slot.x - 1, slot.y - 1, w, h);
    slot.width = width;
    slot.height = height;
    return true;
}

bool CCLabelCache::update(const uint8_t* rgba, int width, int height, int x0, int y0, int x1, int y1, Slot& slot)
{
    if (!rgba || !isValid(slot) || slot.height != height || width <= 0 || width > slot.capacityW) return false;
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
    upload(m_pages[(size_t)slot.page], slot.x + x0, slot.y + height - y1, w, h);
    return true;
}

void CCLabelCache::upload(const Page& page, int x, int y, int w, int h)
{
    // Queued quads sample other slots: a slot is one label's until its page starts over,
    // and starting over draws what is queued first.
    ccGLBindTexture2DForUpdate(page.texture->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_rows.data());
}

} // namespace cocos2d
