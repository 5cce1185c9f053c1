/*
 * Turns a tree of sprites into one list of quads and hands it to the renderer in a single call. A
 * new child passes a type and texture check, goes to the base node, and then joins the batch
 * together with its sprite descendants; removal undoes that link before the base node lets go.
 * Each frame runs from visit() to draw(), which refreshes the sprites' quads and then copies them
 * in draw order into m_quads. That vector is rebuilt at every draw and is kept in between only for
 * the quad count.
 */
#include "sprites/CCSpriteBatchNode.h"

#include "base/CCArray.h"
#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "renderer/kmGL.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

CCSpriteBatchNode::~CCSpriteBatchNode()
{
    // Children outlive us only if someone else holds them; they must not point back here.
    if (m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            if (auto* sprite = dynamic_cast<CCSprite*>(o)) {
                removeSpriteFromAtlas(sprite);
            }
        }
    }
    CC_SAFE_RELEASE(m_pobTexture);
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    auto* batch = new CCSpriteBatchNode();
    if (batch->initWithTexture(tex, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    auto* batch = new CCSpriteBatchNode();
    if (batch->initWithFile(fileImage, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

// capacity only reserves room in m_quads, which can still grow past it: with 29 reserved, a 30th
// quad makes the vector reallocate. A null texture is refused before the base init runs.
bool CCSpriteBatchNode::initWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    if (!tex) {
        CCLOG("CCSpriteBatchNode: null texture");
        return false;
    }
    if (!CCNode::init()) {
        return false;
    }
    m_blendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    setTexture(tex);
    m_quads.reserve(capacity);
    CCSpriteRenderer::assignDefaultProgram(this);
    return true;
}

bool CCSpriteBatchNode::initWithFile(const char* fileImage, unsigned int capacity)
{
    CCTexture2D* texture
        = fileImage && *fileImage ? CCTextureCache::sharedTextureCache()->addImage(fileImage) : nullptr;
    if (!texture) {
        CCLOG("CCSpriteBatchNode: cannot load image '%s'", fileImage ? fileImage : "");
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool CCSpriteBatchNode::init()
{
    auto* texture = new CCTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

// A change of texture also replaces the blend function, so a custom one has to be set after the
// texture, not before it.
void CCSpriteBatchNode::setTexture(CCTexture2D* texture)
{
    if (m_pobTexture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        updateBlendFunc();
    }
}

void CCSpriteBatchNode::updateBlendFunc()
{
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha()) {
        m_blendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    } else {
        // Colours not yet multiplied by alpha are scaled while blending: at alpha 0.25 the result
        // is a quarter of the sprite plus three quarters of the background.
        m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

bool CCSpriteBatchNode::acceptsChild(CCNode* child)
{
    auto* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite) {
        CCLOG("CCSpriteBatchNode: only CCSprite children are supported");
        return false;
    }
    CCTexture2D* texture = sprite->getTexture();
    // A sprite without a texture passes, because appendChild() gives it this node's texture.
    if (texture && texture != m_pobTexture) {
        CCLOG("CCSpriteBatchNode: a child sprite must use the batch node's texture");
        return false;
    }
    return true;
}

void CCSpriteBatchNode::addChild(CCNode* child)
{
    if (child) {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder)
{
    if (child) {
        addChild(child, zOrder, child->getTag());
    }
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag)
{
    if (!child || !acceptsChild(child)) {
        return;
    }
    CCNode::addChild(child, zOrder, tag);
    // The child joins the batch only if the base class really took it, which its parent pointer
    // shows. The static cast relies on acceptsChild() having checked the type.
    if (child->getParent() == this) {
        appendChild(static_cast<CCSprite*>(child));
    }
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child || !m_pChildren || !m_pChildren->containsObject(child)) {
        return;
    }
    CCNode::reorderChild(child, zOrder);
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup)
{
    if (!child || !m_pChildren || !m_pChildren->containsObject(child)) {
        return;
    }
    // The batch link is cut while the children array still holds the sprite, since the base call
    // may release its last reference.
    if (auto* sprite = dynamic_cast<CCSprite*>(child)) {
        removeSpriteFromAtlas(sprite);
    }
    CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup)
{
    if (m_pChildren && index < m_pChildren->count()) {
        removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
    }
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            if (auto* sprite = dynamic_cast<CCSprite*>(o)) {
                removeSpriteFromAtlas(sprite);
            }
        }
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    m_quads.clear();
}

// Recursion carries the batch pointer down to sprites nested at any depth. A nested node that is
// no CCSprite ends its branch, and nothing below it joins.
void CCSpriteBatchNode::appendChild(CCSprite* sprite)
{
    if (!sprite->getTexture()) {
        sprite->setTexture(m_pobTexture);
    }
    sprite->setBatchNode(this);
    if (CCArray* children = sprite->getChildren()) {
        for (CCObject* o : *children) {
            if (auto* child = dynamic_cast<CCSprite*>(o)) {
                appendChild(child);
            }
        }
    }
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite)
{
    sprite->setBatchNode(nullptr);
    if (CCArray* children = sprite->getChildren()) {
        for (CCObject* o : *children) {
            if (auto* child = dynamic_cast<CCSprite*>(o)) {
                removeSpriteFromAtlas(child);
            }
        }
    }
}

void CCSpriteBatchNode::sortAllChildren()
{
    CCNode::sortAllChildren();
    if (m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            static_cast<CCNode*>(o)->sortAllChildren();
        }
    }
}

// Walks the subtree in draw order: children with negative z, the sprite itself, then the rest.
// Children at z -2, -1, 0 and 3 give the order -2, -1, sprite, 0, 3. Sorting has to come first,
// because the first loop stops at the first z of 0 or more and the last loop goes on from there.
void CCSpriteBatchNode::collectQuads(CCSprite* sprite)
{
    sprite->sortAllChildren();
    CCArray* children = sprite->getChildren();
    unsigned int count = children ? children->count() : 0;
    unsigned int i = 0;
    for (; i < count; ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getZOrder() >= 0) {
            break;
        }
        if (auto* childSprite = dynamic_cast<CCSprite*>(child)) {
            collectQuads(childSprite);
        }
    }
    // Only this sprite's own quad is left out. Its children are still walked, and each is judged
    // by its own flag.
    if (!sprite->isHiddenInBatch()) {
        m_quads.push_back(sprite->quadRef());
    }
    for (; i < count; ++i) {
        if (auto* childSprite = dynamic_cast<CCSprite*>(children->objectAtIndex(i))) {
            collectQuads(childSprite);
        }
    }
}

// Uses the same order as collectQuads() but lists hidden sprites too, so the array can be longer
// than the list of drawn quads.
void CCSpriteBatchNode::collectDescendants(CCSprite* sprite, CCArray* out)
{
    sprite->sortAllChildren();
    CCArray* children = sprite->getChildren();
    unsigned int count = children ? children->count() : 0;
    unsigned int i = 0;
    for (; i < count; ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getZOrder() >= 0) {
            break;
        }
        if (auto* childSprite = dynamic_cast<CCSprite*>(child)) {
            collectDescendants(childSprite, out);
        }
    }
    out->addObject(sprite);
    for (; i < count; ++i) {
        if (auto* childSprite = dynamic_cast<CCSprite*>(children->objectAtIndex(i))) {
            collectDescendants(childSprite, out);
        }
    }
}

CCArray* CCSpriteBatchNode::getDescendants()
{
    CCArray* out = CCArray::create();
    sortAllChildren();
    if (m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            collectDescendants(static_cast<CCSprite*>(o), out);
        }
    }
    return out;
}

void CCSpriteBatchNode::visit()
{
    // Children are not visited: their quads are drawn here, in one go.
    if (!m_bVisible) {
        return;
    }
    kmGLPushMatrix();
    sortAllChildren();
    transform();
    draw();
    kmGLPopMatrix();
}

void CCSpriteBatchNode::draw()
{
    // Cleared before the early return, so a node with nothing to draw reports 0 quads rather than
    // the count of an earlier frame.
    m_quads.clear();
    if (!m_pChildren || m_pChildren->count() == 0 || !m_pobTexture) {
        return;
    }
    for (CCObject* o : *m_pChildren) {
        // All quads are refreshed before any is collected, because updateTransform() also sets the
        // hidden flag that collectQuads() reads.
        static_cast<CCSprite*>(o)->updateTransform();
    }
    for (CCObject* o : *m_pChildren) {
        collectQuads(static_cast<CCSprite*>(o));
    }
    CCSpriteRenderer::drawQuads(this, m_pobTexture, m_blendFunc, m_quads.data(), (unsigned int)m_quads.size());
}

} // namespace cocos2d
