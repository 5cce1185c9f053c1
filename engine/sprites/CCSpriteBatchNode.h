#pragma once

#include <vector>

#include "base/ccTypes.h"
#include "nodes/CCNode.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

class CCSprite;
class CCTexture2D;

#define kDefaultSpriteBatchCapacity 29

// Draws all its sprite descendants (children, their sprite children, ...) with one
// submission to the quad batcher. Every descendant must be a CCSprite using the batch
// node's texture; the batch node's blend function and program apply to all of them.
// Descendants are not visited: each frame the batch node refreshes the quads of the dirty
// ones in its own space and draws them in z order (negative z below the parent sprite).
// There is no separate texture atlas object: each sprite keeps its own quad.
class CCSpriteBatchNode : public CCNode, public CCTextureProtocol {
public:
    CCSpriteBatchNode() = default;
    ~CCSpriteBatchNode() override;

    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex, unsigned int capacity);
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex)
    {
        return createWithTexture(tex, kDefaultSpriteBatchCapacity);
    }
    static CCSpriteBatchNode* create(const char* fileImage, unsigned int capacity);
    static CCSpriteBatchNode* create(const char* fileImage) { return create(fileImage, kDefaultSpriteBatchCapacity); }

    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);
    bool initWithFile(const char* fileImage, unsigned int capacity);
    bool init() override;

    // CCTextureProtocol
    CCTexture2D* getTexture() override { return m_pobTexture; }
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_blendFunc; }

    // Every batched sprite in draw order (autoreleased array).
    CCArray* getDescendants();

    // Only CCSprite children with this batch node's texture are accepted.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void reorderChild(CCNode* child, int zOrder) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChildAtIndex(unsigned int index, bool doCleanup);
    // Sorts the children and, recursively, the batched sprites' children.
    void sortAllChildren() override;
    void visit() override;
    void draw() override;

    // Joins a sprite (and its sprite descendants) to this batch node.
    void appendChild(CCSprite* sprite);
    // Detaches a sprite (and its descendants) from the batch; they go back to local quads.
    void removeSpriteFromAtlas(CCSprite* sprite);
    // Kept for callers of the engine API: ordering is recomputed at every draw anyway.
    void reorderBatch(bool reorder) { m_bReorderChildDirty = m_bReorderChildDirty || reorder; }

    // Number of quads submitted by the last draw (hidden sprites excluded).
    unsigned int getLastDrawnQuadCount() const { return (unsigned int)m_quads.size(); }

protected:
    void updateBlendFunc();
    bool acceptsChild(CCNode* child);
    void collectQuads(CCSprite* sprite);
    void collectDescendants(CCSprite* sprite, CCArray* out);

    CCTexture2D* m_pobTexture = nullptr;
    ccBlendFunc m_blendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    std::vector<ccV3F_C4B_T2F_Quad> m_quads;
};

} // namespace cocos2d
