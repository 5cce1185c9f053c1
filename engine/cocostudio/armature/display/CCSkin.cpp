/*
 * Places a sprite on a bone. The sprite's own transform is its offset on the bone, and the bone's
 * transform is chained after it to reach armature space; the world transform adds the armature's
 * node on top. The armature draws the skin by mapping the four quad corners through that chain,
 * while the ordinary draw() does nothing once a bone is set. Without a bone, the transforms and
 * draw() act as in a plain sprite.
 */
#include "cocostudio/armature/display/CCSkin.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {
namespace extension {

CCSkin::CCSkin() : m_tArmatureTransform(CCAffineTransformIdentity) {}

CCSkin* CCSkin::create()
{
    auto* skin = new CCSkin();
    if (skin->init()) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

CCSkin* CCSkin::create(const char* pszFileName)
{
    auto* skin = new CCSkin();
    if (skin->initWithFile(pszFileName)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

CCSkin* CCSkin::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    auto* skin = new CCSkin();
    if (skin->initWithSpriteFrameName(pszSpriteFrameName)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

bool CCSkin::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    if (!CCSprite::initWithSpriteFrameName(pszSpriteFrameName)) return false;
    // Stored only once the base class has succeeded, so a failed init leaves the name as it was.
    m_strDisplayName = pszSpriteFrameName ? pszSpriteFrameName : "";
    return true;
}

bool CCSkin::initWithFile(const char* pszFilename)
{
    if (!CCSprite::initWithFile(pszFilename)) return false;
    m_strDisplayName = pszFilename ? pszFilename : "";
    return true;
}

void CCSkin::setSkinData(const CCBaseData& data)
{
    m_sSkinData.copy(&data);
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    // Skews come in radians, the sprite takes degrees, and skewY changes sign: skewX = 0.5 with
    // skewY = -0.5 gives two equal angles, a plain rotation.
    setRotationX(CC_RADIANS_TO_DEGREES(data.skewX));
    setRotationY(CC_RADIANS_TO_DEGREES(-data.skewY));
    setPosition(CCPoint(data.x, data.y));
    updateArmatureTransform();
}

CCAffineTransform CCSkin::getNodeToArmatureTransform()
{
    CCAffineTransform local = CCSprite::nodeToParentTransform();
    if (!m_pBone) return local;
    // The left transform applies first: skin to bone, then bone to armature. Swapped, the bone's
    // rotation and scale would no longer act on the skin's offset.
    return CCAffineTransformConcat(local, m_pBone->nodeToArmatureTransform());
}

void CCSkin::updateArmatureTransform() { m_tArmatureTransform = getNodeToArmatureTransform(); }

void CCSkin::updateTransform()
{
    if (m_pobBatchNode) {
        CCSprite::updateTransform();
        return;
    }
    updateArmatureTransform();
}

CCAffineTransform CCSkin::nodeToWorldTransform()
{
    if (!m_pBone || !m_pBone->getArmature()) return CCSprite::nodeToWorldTransform();
    return CCAffineTransformConcat(getNodeToArmatureTransform(), m_pBone->getArmature()->nodeToWorldTransform());
}

CCAffineTransform CCSkin::nodeToWorldTransformAR()
{
    CCAffineTransform t = nodeToWorldTransform();
    // Shifts the origin from the bottom left corner to the anchor point.
    return CCAffineTransformTranslate(t, m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y);
}

CCRect CCSkin::getArmatureBoundingBox()
{
    CCRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, getNodeToArmatureTransform());
}

void CCSkin::drawInArmature(const ccBlendFunc& blend)
{
    if (!m_pobTexture || !m_bVisible) return;
    updateArmatureTransform();
    const CCAffineTransform& t = m_tArmatureTransform;
    // A copy, since m_sQuad must stay in skin space: corners written back would be transformed
    // again at the next draw.
    ccV3F_C4B_T2F_Quad quad = m_sQuad;
    auto apply = [&t](ccV3F_C4B_T2F& v) {
        float x = v.vertices.x, y = v.vertices.y;
        v.vertices.x = t.a * x + t.c * y + t.tx;
        v.vertices.y = t.b * x + t.d * y + t.ty;
        v.vertices.z = 0;
    };
    apply(quad.bl);
    apply(quad.br);
    apply(quad.tl);
    apply(quad.tr);
    CCSpriteRenderer::drawQuads(this, m_pobTexture, blend, &quad, 1);
}

void CCSkin::draw()
{
    // A bone's skin is drawn by its armature, in armature space.
    if (m_pBone) return;
    CCSprite::draw();
}

} // namespace extension
} // namespace cocos2d
