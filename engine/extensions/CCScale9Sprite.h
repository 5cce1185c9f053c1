#pragma once

#include "base/CCGeometry.h"
#include "base/ccTypes.h"
#include "nodes/CCNodeRGBA.h"

#ifndef NS_CC_EXT_BEGIN
#define NS_CC_EXT_BEGIN \
    namespace cocos2d { \
    namespace extension {
#define NS_CC_EXT_END \
    }                 \
    }
#define USING_NS_CC_EXT using namespace cocos2d::extension
#endif

namespace cocos2d {
class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;
} // namespace cocos2d

namespace cocos2d::extension {

// A nine-slice sprite: the image (a file, a rectangle of it or a sprite frame, rotated
// frames included) is cut by the cap insets into corners that keep their size, edges that
// stretch along one axis and a centre that stretches along both, so the node can take any
// content size. Cap insets are the centre rectangle in the image (points, from its top-left
// corner); a zero rectangle means the middle third. When the content size is smaller than
// the two corners together, the corners shrink to fit.
//
// Colour and opacity cascade to children by default; the slices follow the displayed
// colour and opacity. The slices are drawn as nine quads of one texture (one batch).
// Creating from a missing image or unknown frame logs and returns null.
class CCScale9Sprite : public CCNodeRGBA {
public:
    CCScale9Sprite();
    ~CCScale9Sprite() override;

    static CCScale9Sprite* create();
    static CCScale9Sprite* create(const char* file, CCRect rect, CCRect capInsets);
    static CCScale9Sprite* create(CCRect capInsets, const char* file);
    static CCScale9Sprite* create(const char* file, CCRect rect);
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);

    bool init() override;
    virtual bool initWithFile(const char* file, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect);
    virtual bool initWithFile(CCRect capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    // The batch node only lends its texture.
    virtual bool initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets);
    virtual bool initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets);
    bool updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets);

    // A new (autoreleased) nine-slice sprite of the same image with other cap insets.
    CCScale9Sprite* resizableSpriteWithCapInsets(CCRect capInsets);

    // Another image: the content size stays (an empty sprite takes the image's size), the
    // cap insets go back to the middle third.
    virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);

    void setContentSize(const CCSize& size) override;
    void draw() override;

    // Size of the source image rectangle.
    CCSize getOriginalSize() const { return m_originalSize; }
    CCSize getPreferredSize() { return m_preferredSize; }
    void setPreferredSize(CCSize preferredSize);
    CCRect getCapInsets() { return m_capInsets; }
    void setCapInsets(CCRect capInsets);
    float getInsetLeft() { return m_insetLeft; }
    float getInsetTop() { return m_insetTop; }
    float getInsetRight() { return m_insetRight; }
    float getInsetBottom() { return m_insetBottom; }
    void setInsetLeft(float insetLeft);
    void setInsetTop(float insetTop);
    void setInsetRight(float insetRight);
    void setInsetBottom(float insetBottom);

    // CCRGBAProtocol
    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    CCTexture2D* getTexture() { return m_pTexture; }
    // The nine quads in node space (tl, tc, tr, ml, c, mr, bl, bc, br), after a layout.
    const ccV3F_C4B_T2F_Quad* getQuads();

protected:
    bool setImage(CCTexture2D* texture, const CCRect& rect, bool rotated);
    void updateCapInset();
    void updatePositions();
    void updateColors();
    ccTex2F texCoordAt(float lx, float ly) const;

    CCTexture2D* m_pTexture = nullptr;
    CCRect m_spriteRect;
    bool m_bSpriteFrameRotated = false;
    CCSize m_originalSize;
    CCSize m_preferredSize;
    CCRect m_capInsets;
    CCRect m_capInsetsInternal;
    float m_insetLeft = 0.f;
    float m_insetTop = 0.f;
    float m_insetRight = 0.f;
    float m_insetBottom = 0.f;
    bool m_bOpacityModifyRGB = false;
    bool m_positionsAreDirty = true;
    bool m_bNodeInitialized = false;
    ccBlendFunc m_blendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    ccV3F_C4B_T2F_Quad m_quads[9];
};

} // namespace cocos2d::extension
