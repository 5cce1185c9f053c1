#pragma once

#include <string>

#include "base/CCGeometry.h"
#include "base/CCObject.h"

namespace cocos2d {

class CCTexture2D;

// A region of a texture plus how it sits in the untrimmed image: the rect (in the atlas,
// y down), whether it is stored turned 90 degrees clockwise, the offset of its centre from
// the untrimmed centre (y up) and the untrimmed size. A frame made from a file name loads
// its texture on first use, so sheets can be described before their images are read.
class CCSpriteFrame : public CCObject {
public:
    CCSpriteFrame() = default;
    ~CCSpriteFrame() override;

    static CCSpriteFrame* create(const char* pszFilename, const CCRect& rect);
    static CCSpriteFrame* create(const char* pszFilename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                 const CCSize& originalSize);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);

    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    bool initWithTextureFilename(const char* filename, const CCRect& rect);
    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated, const CCPoint& offset,
                         const CCSize& originalSize);
    bool initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                 const CCSize& originalSize);

    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& rectInPixels);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool bRotated) { m_bRotated = bRotated; }
    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect);
    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& offsetInPixels);
    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const CCSize& sizeInPixels) { m_obOriginalSizeInPixels = sizeInPixels; }
    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const CCSize& sizeInPoints) { m_obOriginalSize = sizeInPoints; }
    const CCPoint& getOffset() const { return m_obOffset; }
    void setOffset(const CCPoint& offsets);

    // Null when the frame was made from a file that cannot be loaded.
    CCTexture2D* getTexture();
    void setTexture(CCTexture2D* pobTexture);
    // File name the frame was made from; empty for frames made from a texture.
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
    CCRect m_obRectInPixels;
    bool m_bRotated = false;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    CCTexture2D* m_pobTexture = nullptr;
    std::string m_strTextureFilename;
};

} // namespace cocos2d
