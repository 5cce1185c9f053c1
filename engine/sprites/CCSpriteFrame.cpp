/*
 * Keeps a texture region in both pixels and points, and the rect and offset setters convert one
 * into the other. The short factories take a rect in points and turn it into pixels, the long ones
 * take pixels directly, and both end in the long initialisers. A frame is made with either a
 * texture or a file name, and in the second case getTexture() fetches the texture through the
 * texture cache when it is first asked for.
 */
#include "sprites/CCSpriteFrame.h"

#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

CCSpriteFrame::~CCSpriteFrame() { CC_SAFE_RELEASE(m_pobTexture); }

CCSpriteFrame* CCSpriteFrame::create(const char* pszFilename, const CCRect& rect)
{
    auto* frame = new CCSpriteFrame();
    if (frame->initWithTextureFilename(pszFilename, rect)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

CCSpriteFrame* CCSpriteFrame::create(const char* pszFilename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                     const CCSize& originalSize)
{
    auto* frame = new CCSpriteFrame();
    if (frame->initWithTextureFilename(pszFilename, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    auto* frame = new CCSpriteFrame();
    if (frame->initWithTexture(pobTexture, rect)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize)
{
    auto* frame = new CCSpriteFrame();
    if (frame->initWithTexture(pobTexture, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

// Treats the region as untrimmed: no rotation, zero offset and an original size equal to the rect.
// With a content scale factor of 2, a rect of 10 by 20 points is passed on as 20 by 40 pixels, and
// the long form derives the points from that again.
bool CCSpriteFrame::initWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    CCRect rectInPixels = CC_RECT_POINTS_TO_PIXELS(rect);
    return initWithTexture(pobTexture, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect)
{
    CCRect rectInPixels = CC_RECT_POINTS_TO_PIXELS(rect);
    return initWithTextureFilename(filename, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated, const CCPoint& offset,
                                    const CCSize& originalSize)
{
    setTexture(pobTexture);
    // Without a file name getTexture() returns just the texture held, null included, so a frame
    // initialised again does not fall back to its former file.
    m_strTextureFilename.clear();
    m_obRectInPixels = rect;
    m_obRect = CC_RECT_PIXELS_TO_POINTS(rect);
    m_obOffsetInPixels = offset;
    m_obOffset = CC_POINT_PIXELS_TO_POINTS(offset);
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = CC_SIZE_PIXELS_TO_POINTS(originalSize);
    m_bRotated = rotated;
    return true;
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize)
{
    // Checked before any member changes, so a failed call leaves the frame as it was.
    if (!filename || !*filename) {
        CCLOG("CCSpriteFrame: empty texture file name");
        return false;
    }
    // A texture left from earlier use would keep getTexture() from loading the new file, because
    // it loads only while none is held.
    CC_SAFE_RELEASE_NULL(m_pobTexture);
    m_strTextureFilename = filename;
    m_obRectInPixels = rect;
    m_obRect = CC_RECT_PIXELS_TO_POINTS(rect);
    m_obOffsetInPixels = offset;
    m_obOffset = CC_POINT_PIXELS_TO_POINTS(offset);
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = CC_SIZE_PIXELS_TO_POINTS(originalSize);
    m_bRotated = rotated;
    return true;
}

void CCSpriteFrame::setRect(const CCRect& rect)
{
    m_obRect = rect;
    m_obRectInPixels = CC_RECT_POINTS_TO_PIXELS(rect);
}

void CCSpriteFrame::setRectInPixels(const CCRect& rectInPixels)
{
    m_obRectInPixels = rectInPixels;
    m_obRect = CC_RECT_PIXELS_TO_POINTS(rectInPixels);
}

void CCSpriteFrame::setOffset(const CCPoint& offsets)
{
    m_obOffset = offsets;
    m_obOffsetInPixels = CC_POINT_POINTS_TO_PIXELS(offsets);
}

void CCSpriteFrame::setOffsetInPixels(const CCPoint& offsetInPixels)
{
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = CC_POINT_PIXELS_TO_POINTS(offsetInPixels);
}

void CCSpriteFrame::setTexture(CCTexture2D* pobTexture)
{
    if (m_pobTexture != pobTexture) {
        CC_SAFE_RETAIN(pobTexture);
        CC_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = pobTexture;
    }
}

CCTexture2D* CCSpriteFrame::getTexture()
{
    if (!m_pobTexture && !m_strTextureFilename.empty()) {
        // The cache logs when the file is missing; the frame stays usable for geometry.
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
        // A failed load stores null and is not remembered, so the next call asks the cache again.
        setTexture(texture);
    }
    return m_pobTexture;
}

// The caller owns the returned copy, which is not autoreleased.
CCObject* CCSpriteFrame::copyWithZone(CCZone* pZone)
{
    auto* copy = new CCSpriteFrame();
    if (m_strTextureFilename.empty()) {
        copy->initWithTexture(m_pobTexture, m_obRectInPixels, m_bRotated, m_obOffsetInPixels, m_obOriginalSizeInPixels);
    } else {
        copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                                      m_obOriginalSizeInPixels);
        // Has to follow the initialiser, which drops any texture. Passing on one that is already
        // loaded spares the copy a lookup, while null leaves it to load on first use.
        copy->setTexture(m_pobTexture);
    }
    return copy;
}

} // namespace cocos2d
