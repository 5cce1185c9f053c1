#pragma once

#include "base/CCAffineTransform.h"
#include "base/ccTypes.h"
#include "nodes/CCNodeRGBA.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;

#define CCSpriteIndexNotInitialized 0xffffffff

// A textured quad. The quad covers the texture rect placed at its offset inside the
// untrimmed content size, so trimmed sheet frames keep their anchor. Alone, the quad is in
// local space and draw() hands it, moved to world space, to the quad batcher (consecutive
// sprites sharing texture, shader and blending become one draw call). Inside a
// CCSpriteBatchNode the quad is kept in the batch node's space instead and the batch node
// draws it; the sprite then does not draw itself.
class CCSprite : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCSprite();
    ~CCSprite() override;

    static CCSprite* create();
    static CCSprite* create(const char* pszFileName);
    static CCSprite* create(const char* pszFileName, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* pTexture);
    static CCSprite* createWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    static CCSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    bool init() override;
    virtual bool initWithTexture(CCTexture2D* pTexture);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const CCRect& rect);

    // CCTextureProtocol
    void setTexture(CCTexture2D* texture) override;
    CCTexture2D* getTexture() override { return m_pobTexture; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    // CCNode: transform changes mark the quad dirty when batched.
    void setScaleX(float fScaleX) override;
    void setScaleY(float fScaleY) override;
    void setScale(float fScale) override;
    void setScale(float fScaleX, float fScaleY) override;
    void setPosition(const CCPoint& pos) override;
    using CCNode::setPosition;
    void setRotation(float fRotation) override;
    void setRotationX(float fRotationX) override;
    void setRotationY(float fRotationY) override;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setVertexZ(float fVertexZ) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void ignoreAnchorPointForPosition(bool value) override;
    void setVisible(bool bVisible) override;
    void addChild(CCNode* pChild) override;
    void addChild(CCNode* pChild, int zOrder) override;
    void addChild(CCNode* pChild, int zOrder, int tag) override;
    void removeChild(CCNode* pChild, bool bCleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    void reorderChild(CCNode* pChild, int zOrder) override;
    void draw() override;

    // CCRGBAProtocol
    void setColor(const ccColor3B& color3) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    // True for textures with premultiplied alpha: opacity then scales the RGB as well.
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    // Batched sprites: recomputes the quad in batch space when dirty, then the children's.
    virtual void updateTransform();
    virtual CCSpriteBatchNode* getBatchNode() { return m_pobBatchNode; }
    virtual void setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode);

    // rect is in points, in the texture (y down). untrimmedSize becomes the content size.
    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect);

    virtual void setDisplayFrame(CCSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* pFrame);
    // A new autoreleased frame describing what is shown now.
    virtual CCSpriteFrame* displayFrame();
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool bDirty) { m_bDirty = bDirty; }
    // Vertices are local (alone) or in batch-node space (batched).
    ccV3F_C4B_T2F_Quad getQuad() const { return m_sQuad; }
    // Stable view of the quad for the batch node.
    const ccV3F_C4B_T2F_Quad& quadRef() const { return m_sQuad; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    const CCRect& getTextureRect() const { return m_obRect; }
    // Lower-left corner of the quad in local space.
    const CCPoint& getOffsetPosition() const { return m_obOffsetPosition; }
    // True when the sprite or a batched ancestor sprite is hidden (set by updateTransform).
    bool isHiddenInBatch() const { return m_bShouldBeHidden; }

    bool isFlipX() const { return m_bFlipX; }
    void setFlipX(bool bFlipX);
    bool isFlipY() const { return m_bFlipY; }
    void setFlipY(bool bFlipY);

protected:
    void updateColor();
    virtual void setTextureCoords(CCRect rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool bValue);
    // Marks this sprite and its batched descendants for a new quad.
    void setDirtyTransformInBatch();
    void setLocalQuadVertices();

    CCSpriteBatchNode* m_pobBatchNode = nullptr; // weak: the batch node owns us
    unsigned int m_uAtlasIndex = CCSpriteIndexNotInitialized;
    bool m_bDirty = false;
    bool m_bRecursiveDirty = false;
    bool m_bHasChildren = false;
    bool m_bShouldBeHidden = false;
    CCAffineTransform m_transformToBatch;

    ccBlendFunc m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    CCTexture2D* m_pobTexture = nullptr;

    CCRect m_obRect;
    bool m_bRectRotated = false;
    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    ccV3F_C4B_T2F_Quad m_sQuad;

    bool m_bOpacityModifyRGB = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
};

} // namespace cocos2d
