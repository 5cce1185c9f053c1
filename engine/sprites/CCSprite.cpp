/*
 * Implements a textured quad that either draws itself or, when it belongs to a batch node, only
 * prepares vertices for that node to draw. Texture, rectangle, flips and colour all end up in
 * m_sQuad, which is rebuilt when one of them changes. On its own, a sprite keeps local vertices
 * and submits them in draw. In a batch, setters mark the sprite and its descendants dirty, and
 * updateTransform later bakes the transforms into the vertices, parents before children. Most
 * branches depend on m_pobBatchNode, so it must be right before texture or geometry is touched.
 */
#include "sprites/CCSprite.h"

#include <cstring>
#include <utility>

#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCAnimationCache.h"
#include "sprites/CCSpriteBatchNode.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

// Gives the quad and the batch transform defined contents even before one of the init methods has
// run.
CCSprite::CCSprite()
{
    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    m_transformToBatch = CCAffineTransformIdentity;
}

// Only the texture is released, because setBatchNode stores the batch node without retaining it.
CCSprite::~CCSprite() { CC_SAFE_RELEASE(m_pobTexture); }

namespace {

// Shared by the create functions: a sprite whose init succeeds is autoreleased, so the caller must
// retain it or add it to a parent to keep it. If init fails, the sprite is deleted and the caller
// gets null.
template <typename Init>
CCSprite* makeSprite(Init init)
{
    auto* sprite = new CCSprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

} // namespace

CCSprite* CCSprite::create()
{
    return makeSprite([](CCSprite* s) { return s->init(); });
}

CCSprite* CCSprite::create(const char* pszFileName)
{
    return makeSprite([&](CCSprite* s) { return s->initWithFile(pszFileName); });
}

CCSprite* CCSprite::create(const char* pszFileName, const CCRect& rect)
{
    return makeSprite([&](CCSprite* s) { return s->initWithFile(pszFileName, rect); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture)
{
    return makeSprite([&](CCSprite* s) { return s->initWithTexture(pTexture); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return makeSprite([&](CCSprite* s) { return s->initWithTexture(pTexture, rect); });
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    return makeSprite([&](CCSprite* s) { return s->initWithSpriteFrame(pSpriteFrame); });
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    return makeSprite([&](CCSprite* s) { return s->initWithSpriteFrameName(pszSpriteFrameName); });
}

// Uses the overload that accepts a null texture, so this makes a valid, empty sprite of zero size.
// The one-argument overload would fail, since it needs a texture to take the size from.
bool CCSprite::init() { return initWithTexture(nullptr, CCRectZero); }

bool CCSprite::initWithTexture(CCTexture2D* pTexture)
{
    if (!pTexture) {
        CCLOG("CCSprite: initWithTexture with a null texture");
        return false;
    }
    CCRect rect;
    rect.size = pTexture->getContentSize();
    return initWithTexture(pTexture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return initWithTexture(pTexture, rect, false);
}

// The other init methods end up here. It can run on a sprite that was used before, so it resets
// the state first and then applies texture and rectangle, in that order, because the texture
// coordinates are computed from the texture's size.
bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated)
{
    if (!CCNodeRGBA::init()) {
        return false;
    }
    // Cleared first because the calls below, from setAnchorPoint to setTextureRect, take another
    // path for a batched sprite.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bOpacityModifyRGB = true;
    m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    m_obUnflippedOffsetPositionFromCenter = CCPointZero;
    m_bHasChildren = false;

    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    // White leaves the texture's colours unchanged. If the blend choice below turns off
    // m_bOpacityModifyRGB, updateColor overwrites this with the node's displayed colour.
    const ccColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;

    // The program is looked up at the first draw when no GL context exists yet.
    CCSpriteRenderer::assignDefaultProgram(this);

    // updateBlendFunc only acts on a change, so start from "no texture".
    CC_SAFE_RELEASE_NULL(m_pobTexture);
    setTexture(pTexture);
    // With a null texture setTexture sees no change and returns early, so the blend function has
    // to be chosen here.
    if (!pTexture) {
        updateBlendFunc();
    }
    // Passing the rectangle's own size as the untrimmed size means nothing counts as trimmed, so
    // the quad starts at the node's origin.
    setTextureRect(rect, rotated, rect.size);
    // Besides clearing the pointer, this resets the atlas index and the hidden flag and rebuilds
    // the local vertices.
    setBatchNode(nullptr);
    return true;
}

bool CCSprite::initWithFile(const char* pszFilename)
{
    // A null or empty name never reaches the texture cache and ends in the same failure as an
    // image that cannot be loaded.
    CCTexture2D* texture
        = pszFilename && *pszFilename ? CCTextureCache::sharedTextureCache()->addImage(pszFilename) : nullptr;
    if (!texture) {
        CCLOG("CCSprite: cannot load image '%s'", pszFilename ? pszFilename : "");
        return false;
    }
    CCRect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithFile(const char* pszFilename, const CCRect& rect)
{
    CCTexture2D* texture
        = pszFilename && *pszFilename ? CCTextureCache::sharedTextureCache()->addImage(pszFilename) : nullptr;
    if (!texture) {
        CCLOG("CCSprite: cannot load image '%s'", pszFilename ? pszFilename : "");
        return false;
    }
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame) {
        CCLOG("CCSprite: initWithSpriteFrame with a null frame");
        return false;
    }
    // The first call sets up the sprite with the plain rectangle and a zero offset.
    // setDisplayFrame must follow, since it adds the frame's rotation, trim offset and original
    // size, which initWithTexture would otherwise reset.
    bool ok = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    setDisplayFrame(pSpriteFrame);
    return ok;
}

bool CCSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    if (!pszSpriteFrameName) {
        return false;
    }
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName);
    // If the lookup gives null, initWithSpriteFrame logs it and returns false.
    return initWithSpriteFrame(frame);
}

// ---- texture and geometry ----

void CCSprite::setTexture(CCTexture2D* texture)
{
    // Null is ignored in batch mode and a foreign texture is refused, so the sprite cannot drift
    // away from the texture its quad is drawn with.
    if (m_pobBatchNode) {
        // A batched sprite always draws with its batch node's texture.
        if (texture && texture != m_pobBatchNode->getTexture()) {
            CCLOG("CCSprite: a batched sprite must use its batch node's texture");
            return;
        }
        if (texture && m_pobTexture != texture) {
            texture->retain();
            CC_SAFE_RELEASE(m_pobTexture);
            m_pobTexture = texture;
        }
        return;
    }
    // Setting the same texture again does nothing, which also leaves a blend function chosen by
    // the caller in place. A real change picks the blend function anew.
    if (m_pobTexture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        updateBlendFunc();
    }
}

void CCSprite::updateBlendFunc()
{
    if (m_pobBatchNode) {
        return;
    }
    // The blend function and the opacity flag have to change together. With GL_SRC_ALPHA the
    // blending itself multiplies colour by alpha, so updateColor must not do it too, or faded
    // sprites would turn too dark. With premultiplied textures updateColor has to do that scaling.
    if (!m_pobTexture || !m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    } else {
        m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
        setOpacityModifyRGB(true);
    }
}

void CCSprite::setTextureRect(const CCRect& rect) { setTextureRect(rect, false, rect.size); }

// Order matters: the rotation flag is read by setTextureCoords, and the offset below needs both
// the new content size and the new rectangle. untrimmedSize is the size of the image before
// transparent borders were cut off, and it becomes the node's content size.
void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // The stored offset is that of the unflipped image, measured between centres, so a flip only
    // changes its sign. Working on a copy keeps repeated flips from adding up.
    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY) {
        relativeOffset.y = -relativeOffset.y;
    }
    // Turns the centre offset into the lower left corner of the quad. With content 100 wide, a
    // rectangle 60 wide and an offset of 5, x is 5 + 20 = 25; flipped it is -5 + 20 = 15, the
    // mirrored position.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // A batched quad needs the transform, so it waits for updateTransform. An unbatched one is
    // finished now, because draw submits it as it is.
    if (m_pobBatchNode) {
        setDirty(true);
    } else {
        setLocalQuadVertices();
    }
}

// Vertices are in the node's own space with z at 0, without position, rotation or scale;
// updateTransform is the counterpart that includes them for batches.
void CCSprite::setLocalQuadVertices()
{
    float x1 = m_obOffsetPosition.x;
    float y1 = m_obOffsetPosition.y;
    float x2 = x1 + m_obRect.size.width;
    float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
}

void CCSprite::setVertexRect(const CCRect& rect) { m_obRect = rect; }

void CCSprite::setTextureCoords(CCRect rect)
{
    rect = CC_RECT_POINTS_TO_PIXELS(rect);
    // A batched sprite's coordinates must be relative to the batch node's texture, as that is the
    // one bound when its quad is drawn.
    CCTexture2D* tex = m_pobBatchNode ? m_pobBatchNode->getTexture() : m_pobTexture;
    if (!tex) {
        return;
    }
    float atlasWidth = (float)tex->getPixelsWide();
    float atlasHeight = (float)tex->getPixelsHigh();
    // Keeps the old coordinates rather than dividing by zero.
    if (atlasWidth <= 0 || atlasHeight <= 0) {
        return;
    }

    float left, right, top, bottom;
    // The sprite's x axis runs along the atlas's vertical axis here, so flipX swaps top and
    // bottom, and flipY swaps left and right. For a 30 x 40 pixel rectangle at (10, 20) in a 100 x
    // 200 atlas, left is 0.1, right (10 + 40) / 100 = 0.5, top 0.1 and bottom (20 + 30) / 200 =
    // 0.25.
    if (m_bRectRotated) {
        // Stored turned clockwise: the region is h x w in the atlas.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        if (m_bFlipX) {
            std::swap(top, bottom);
        }
        if (m_bFlipY) {
            std::swap(left, right);
        }
        m_sQuad.bl.texCoords = tex2(left, top);
        m_sQuad.br.texCoords = tex2(left, bottom);
        m_sQuad.tl.texCoords = tex2(right, top);
        m_sQuad.tr.texCoords = tex2(right, bottom);
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) {
            std::swap(left, right);
        }
        if (m_bFlipY) {
            std::swap(top, bottom);
        }
        // The vertical coordinate grows downwards in the image while the node's y axis grows
        // upwards, so the bottom corners take the larger value.
        m_sQuad.bl.texCoords = tex2(left, bottom);
        m_sQuad.br.texCoords = tex2(right, bottom);
        m_sQuad.tl.texCoords = tex2(left, top);
        m_sQuad.tr.texCoords = tex2(right, top);
    }
}

// ---- batch mode ----

void CCSprite::setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode)
{
    m_pobBatchNode = pobSpriteBatchNode;
    // On leaving a batch the vertices may still be in the batch node's space, or collapsed if the
    // sprite was hidden, so they are rebuilt in local space for draw.
    if (!m_pobBatchNode) {
        m_uAtlasIndex = CCSpriteIndexNotInitialized;
        m_bRecursiveDirty = false;
        setDirty(false);
        m_bShouldBeHidden = false;
        setLocalQuadVertices();
    } else {
        // The identity is a placeholder; the dirty flags make the next updateTransform compute the
        // real transform and vertices.
        m_transformToBatch = CCAffineTransformIdentity;
        m_bRecursiveDirty = true;
        setDirty(true);
    }
}

void CCSprite::updateTransform()
{
    if (!m_pobBatchNode) {
        return;
    }
    if (isDirty()) {
        // Stays null when the parent is the batch node itself, whose space is the target space, so
        // no further transform has to be combined.
        auto* parentSprite = m_pParent != (CCNode*)m_pobBatchNode ? dynamic_cast<CCSprite*>(m_pParent) : nullptr;
        // A batched quad keeps its slot, so hiding means collapsing it to a single point that
        // covers no pixels. m_bShouldBeHidden passes this on to child sprites, which may
        // themselves be marked visible.
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = vertex3(0, 0, 0);
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            if (!parentSprite) {
                m_transformToBatch = nodeToParentTransform();
            } else {
                // The child's own transform is applied first, then the parent's. The parent's
                // matrix is already current, because updateTransform handles a sprite before it
                // descends to the children.
                m_transformToBatch = CCAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }
            const CCAffineTransform& t = m_transformToBatch;
            float x1 = m_obOffsetPosition.x;
            float y1 = m_obOffsetPosition.y;
            float x2 = x1 + m_obRect.size.width;
            float y2 = y1 + m_obRect.size.height;
            // Applies the affine matrix to one corner: with a = d = 2, b = c = 0, tx = 10 and ty =
            // 5, the point (3, 4) becomes (16, 13).
            auto apply = [&t](float x, float y) { return CCPoint(t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty); };
            CCPoint bl = apply(x1, y1), br = apply(x2, y1), tr = apply(x2, y2), tl = apply(x1, y2);
            m_sQuad.bl.vertices = vertex3(bl.x, bl.y, m_fVertexZ);
            m_sQuad.br.vertices = vertex3(br.x, br.y, m_fVertexZ);
            m_sQuad.tl.vertices = vertex3(tl.x, tl.y, m_fVertexZ);
            m_sQuad.tr.vertices = vertex3(tr.x, tr.y, m_fVertexZ);
        }
        // Clearing this flag lets setDirtyTransformInBatch react again; while it is set, further
        // setters return early.
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    // Runs even if this sprite was clean, since a child can have changed on its own.
    if (m_bHasChildren && m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            if (auto* child = dynamic_cast<CCSprite*>(o)) {
                child->updateTransform();
            }
        }
    }
}

// Descends to the child sprites because their vertices are built from this sprite's transform and
// go stale along with it.
void CCSprite::setDirtyRecursively(bool bValue)
{
    m_bRecursiveDirty = bValue;
    setDirty(bValue);
    if (m_bHasChildren && m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            if (auto* child = dynamic_cast<CCSprite*>(o)) {
                child->setDirtyRecursively(true);
            }
        }
    }
}

void CCSprite::setDirtyTransformInBatch()
{
    // Several setters between two updates cost one walk through the children, as the first one
    // sets the flag. The test uses m_bRecursiveDirty and not the plain dirty flag, since
    // setTextureRect sets the latter without marking any children.
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren) {
            setDirtyRecursively(true);
        }
    }
}

void CCSprite::setReorderChildDirtyRecursively()
{
    // The batch node sorts each sprite's children before it collects the quads, so marking
    // this sprite is enough.
    m_bReorderChildDirty = true;
}

// ---- CCNode overrides ----

void CCSprite::setPosition(const CCPoint& pos)
{
    // This pattern repeats in the setters below: the base class stores the value, then a batched
    // sprite is marked. Without the mark, the baked vertices would stay where they were until
    // something else made the sprite dirty.
    CCNodeRGBA::setPosition(pos);
    setDirtyTransformInBatch();
}

void CCSprite::setRotation(float fRotation)
{
    CCNodeRGBA::setRotation(fRotation);
    setDirtyTransformInBatch();
}

void CCSprite::setRotationX(float fRotationX)
{
    CCNodeRGBA::setRotationX(fRotationX);
    setDirtyTransformInBatch();
}

void CCSprite::setRotationY(float fRotationY)
{
    CCNodeRGBA::setRotationY(fRotationY);
    setDirtyTransformInBatch();
}

void CCSprite::setSkewX(float sx)
{
    CCNodeRGBA::setSkewX(sx);
    setDirtyTransformInBatch();
}

void CCSprite::setSkewY(float sy)
{
    CCNodeRGBA::setSkewY(sy);
    setDirtyTransformInBatch();
}

void CCSprite::setScaleX(float fScaleX)
{
    CCNodeRGBA::setScaleX(fScaleX);
    setDirtyTransformInBatch();
}

void CCSprite::setScaleY(float fScaleY)
{
    CCNodeRGBA::setScaleY(fScaleY);
    setDirtyTransformInBatch();
}

void CCSprite::setScale(float fScale)
{
    CCNodeRGBA::setScale(fScale);
    setDirtyTransformInBatch();
}

void CCSprite::setScale(float fScaleX, float fScaleY)
{
    CCNodeRGBA::setScale(fScaleX, fScaleY);
    setDirtyTransformInBatch();
}

void CCSprite::setVertexZ(float fVertexZ)
{
    // In a batch this value is written into the z of each vertex, so a change needs new vertices.
    CCNodeRGBA::setVertexZ(fVertexZ);
    setDirtyTransformInBatch();
}

void CCSprite::setAnchorPoint(const CCPoint& anchor)
{
    CCNodeRGBA::setAnchorPoint(anchor);
    setDirtyTransformInBatch();
}

void CCSprite::ignoreAnchorPointForPosition(bool value)
{
    // Refused before the base class is called, so the node's setting remains unchanged.
    if (m_pobBatchNode) {
        CCLOG("CCSprite: ignoreAnchorPointForPosition is not supported for batched sprites");
        return;
    }
    CCNodeRGBA::ignoreAnchorPointForPosition(value);
}

void CCSprite::setVisible(bool bVisible)
{
    // Visibility is part of the baked vertices too, and marking the descendants lets them collapse
    // or reappear with this sprite.
    CCNodeRGBA::setVisible(bVisible);
    setDirtyTransformInBatch();
}

void CCSprite::addChild(CCNode* pChild)
{
    if (pChild) {
        addChild(pChild, pChild->getZOrder(), pChild->getTag());
    }
}

void CCSprite::addChild(CCNode* pChild, int zOrder)
{
    if (pChild) {
        addChild(pChild, zOrder, pChild->getTag());
    }
}

void CCSprite::addChild(CCNode* pChild, int zOrder, int tag)
{
    if (!pChild) {
        return;
    }
    // Set only in batch mode, so further down it also tells whether the child has to be registered
    // with the batch node.
    CCSprite* childSprite = nullptr;
    if (m_pobBatchNode) {
        childSprite = dynamic_cast<CCSprite*>(pChild);
        if (!childSprite) {
            CCLOG("CCSprite: a batched sprite only takes sprite children");
            return;
        }
        // A child without a texture is accepted. These checks come before the base call, so a
        // refused child leaves the node tree untouched.
        if (childSprite->getTexture() && childSprite->getTexture() != m_pobBatchNode->getTexture()) {
            CCLOG("CCSprite: a batched sprite's children must use the batch node's texture");
            return;
        }
    }
    CCNodeRGBA::addChild(pChild, zOrder, tag);
    // The base class may decline the child; then it must not reach the batch node or turn on
    // m_bHasChildren.
    if (pChild->getParent() != this) {
        return;
    }
    if (childSprite) {
        m_pobBatchNode->appendChild(childSprite);
    }
    m_bHasChildren = true;
}

void CCSprite::removeChild(CCNode* pChild, bool bCleanup)
{
    // The atlas entry goes first, while the child is still attached to this sprite. The parent
    // test keeps a node that belongs elsewhere from losing its quad.
    if (m_pobBatchNode && pChild && pChild->getParent() == this) {
        if (auto* childSprite = dynamic_cast<CCSprite*>(pChild)) {
            m_pobBatchNode->removeSpriteFromAtlas(childSprite);
        }
    }
    CCNodeRGBA::removeChild(pChild, bCleanup);
    // Taken from the real count, because the base call may have removed nothing or other children
    // may remain.
    m_bHasChildren = getChildrenCount() > 0;
}

void CCSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    // Has to come before the base call, which empties the list this loop walks through.
    if (m_pobBatchNode && m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            if (auto* childSprite = dynamic_cast<CCSprite*>(o)) {
                m_pobBatchNode->removeSpriteFromAtlas(childSprite);
            }
        }
    }
    CCNodeRGBA::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void CCSprite::reorderChild(CCNode* pChild, int zOrder)
{
    // No early return on an unchanged z: CCNode::setZOrder stores the new z before it
    // asks the parent to reorder.
    if (!pChild) {
        return;
    }
    CCNodeRGBA::reorderChild(pChild, zOrder);
    if (m_pobBatchNode) {
        setReorderChildDirtyRecursively();
    }
}

// ---- flips and frames ----

void CCSprite::setFlipX(bool bFlipX)
{
    if (m_bFlipX != bFlipX) {
        m_bFlipX = bFlipX;
        // Same rectangle and size, but the call redoes the texture coordinates and the trim
        // offset, both of which depend on the flip. Child nodes are not mirrored.
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void CCSprite::setFlipY(bool bFlipY)
{
    if (m_bFlipY != bFlipY) {
        m_bFlipY = bFlipY;
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void CCSprite::setDisplayFrame(CCSpriteFrame* pNewFrame)
{
    if (!pNewFrame) {
        CCLOG("CCSprite: setDisplayFrame with a null frame");
        return;
    }
    // Offset and texture must be in place before setTextureRect, which uses the offset for the
    // quad's position and the texture's size for the coordinates.
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffset();
    CCTexture2D* newTexture = pNewFrame->getTexture();
    if (newTexture != m_pobTexture) {
        setTexture(newTexture);
    }
    m_bRectRotated = pNewFrame->isRotated();
    setTextureRect(pNewFrame->getRect(), m_bRectRotated, pNewFrame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* pFrame)
{
    if (!pFrame) {
        return false;
    }
    CCRect r = pFrame->getRect();
    // Compares values, not frame objects, so two frames describing the same region with the same
    // offset both count as displayed.
    return r.equals(m_obRect) && pFrame->getTexture() == m_pobTexture
        && pFrame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame()
{
    // Builds a new frame from the current state on each call, so compare through isFrameDisplayed
    // rather than by pointer. The sprite works in points and hands the values over in pixels.
    return CCSpriteFrame::createWithTexture(m_pobTexture, CC_RECT_POINTS_TO_PIXELS(m_obRect), m_bRectRotated,
                                            CC_POINT_POINTS_TO_PIXELS(m_obUnflippedOffsetPositionFromCenter),
                                            CC_SIZE_POINTS_TO_PIXELS(m_obContentSize));
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    if (!animationName) {
        return;
    }
    CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    if (!animation) {
        CCLOG("CCSprite: animation '%s' not found", animationName);
        return;
    }
    CCArray* frames = animation->getFrames();
    // The negative test has to precede the cast to unsigned. With four frames, indexes 0 to 3 are
    // accepted.
    if (frameIndex < 0 || !frames || (unsigned int)frameIndex >= frames->count()) {
        CCLOG("CCSprite: animation '%s' has no frame %d", animationName, frameIndex);
        return;
    }
    // The cast relies on the animation's array holding CCAnimationFrame objects, the type both
    // cache parsers put there.
    auto* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex((unsigned int)frameIndex));
    setDisplayFrame(frame->getSpriteFrame());
}

// ---- colour ----

void CCSprite::updateColor()
{
    ccColor4B color4 = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    // Scales the colour by the opacity to match premultiplied textures: red 200 at opacity 128
    // becomes 200 * 128 / 255 = 100. The product is computed as int, so it does not overflow a
    // byte; alpha itself stays unscaled.
    if (m_bOpacityModifyRGB) {
        color4.r = (GLubyte)(color4.r * _displayedOpacity / 255);
        color4.g = (GLubyte)(color4.g * _displayedOpacity / 255);
        color4.b = (GLubyte)(color4.b * _displayedOpacity / 255);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color4;
}

void CCSprite::setOpacity(GLubyte opacity)
{
    // The base class updates the displayed value first; updateColor then copies it into the quad,
    // which would otherwise keep the old colour.
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCSprite::setColor(const ccColor3B& color3)
{
    CCNodeRGBA::setColor(color3);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool bValue)
{
    // updateBlendFunc calls this on every texture change, so the quad is recoloured only when the
    // flag really changes.
    if (m_bOpacityModifyRGB != bValue) {
        m_bOpacityModifyRGB = bValue;
        updateColor();
    }
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Handles a colour coming down from the parent: the base call combines it with the sprite's
    // own, and the quad needs the result.
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

// ---- drawing ----

void CCSprite::draw()
{
    // A batched sprite's quad is drawn by its batch node, so drawing here would show it twice.
    // Without a texture there is nothing to draw.
    if (m_pobBatchNode || !m_pobTexture) {
        return;
    }
    CCSpriteRenderer::drawQuads(this, m_pobTexture, m_sBlendFunc, &m_sQuad, 1);
}

} // namespace cocos2d
