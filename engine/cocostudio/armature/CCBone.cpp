/*
 * Combines a bone's tweened values, its bind pose and its own node settings into one transform in
 * armature space, and passes colour and display changes on to the shown display. Setters store a
 * value and mark the bone dirty; update() does the work from the parent down to the children. A
 * parent's world values and matrix must therefore be finished before its children read them, and
 * its dirty flag stays set until they have. Key frame values come from m_pTweenData, which belongs
 * to the tween and is only borrowed here. init() has to run before most other calls, since they
 * use the tween, the display manager and the child list unchecked.
 */
#include "cocostudio/armature/CCBone.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCTween.h"
#include "cocostudio/armature/display/CCDisplayFactory.h"
#include "cocostudio/armature/utils/CCTransformHelp.h"

namespace cocos2d {
namespace extension {

CCBone* CCBone::create() { return create(nullptr); }

CCBone* CCBone::create(const char* name)
{
    auto* bone = new CCBone();
    if (bone->init(name)) {
        // The reference from new goes to the autorelease pool, so a caller that keeps the bone
        // must retain it or add it to something that does.
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

CCBone::CCBone() : m_tWorldTransform(CCAffineTransformIdentity)
{
    // These are the same defaults that setBlendFunc() compares against, so a new bone overrides
    // nothing.
    m_sBlendFunc.src = CC_BLEND_SRC;
    m_sBlendFunc.dst = CC_BLEND_DST;
}

CCBone::~CCBone()
{
    // A child retained elsewhere can outlive this bone, and its weak parent pointer would dangle
    // if it were not cleared.
    if (m_pChildBones) {
        for (CCObject* o : *m_pChildBones) static_cast<CCBone*>(o)->m_pParentBone = nullptr;
    }
    CC_SAFE_RELEASE(m_pChildBones);
    CC_SAFE_RELEASE(m_pBoneData);
    CC_SAFE_RELEASE(m_pTween);
    CC_SAFE_RELEASE(m_pDisplayManager);
    CC_SAFE_RELEASE(m_pWorldInfo);
}

bool CCBone::init() { return init(nullptr); }

bool CCBone::init(const char* name)
{
    if (!CCNodeRGBA::init()) return false;
    m_strName = name ? name : "";
    // Colour and opacity of the armature reach the bone; the bone passes them on itself.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    CC_SAFE_RELEASE(m_pTween);
    m_pTween = new CCTween();
    m_pTween->init(this);
    // Borrowed from the tween: it has to be fetched again whenever the tween is replaced, and it
    // is not released in the destructor.
    m_pTweenData = m_pTween->getTweenData();
    CC_SAFE_RELEASE(m_pDisplayManager);
    m_pDisplayManager = new CCDisplayManager();
    m_pDisplayManager->init(this);
    CC_SAFE_RELEASE(m_pWorldInfo);
    m_pWorldInfo = new CCBaseData();
    CC_SAFE_RELEASE(m_pChildBones);
    m_pChildBones = new CCArray();
    return true;
}

// Null is ignored. Passing the data already in use keeps the reference but still resets the name,
// the z-order and the display list.
void CCBone::setBoneData(CCBoneData* boneData)
{
    if (!boneData) return;
    if (boneData != m_pBoneData) {
        boneData->retain();
        CC_SAFE_RELEASE(m_pBoneData);
        m_pBoneData = boneData;
    }
    m_strName = boneData->name;
    setZOrder(boneData->zOrder);
    m_pDisplayManager->initDisplayList(boneData);
    markDirty();
}

void CCBone::setArmature(CCArmature* armature)
{
    m_pArmature = armature;
    // The tween receives the animation the armature has at this moment, so the armature needs its
    // animation before its bones are attached.
    m_pTween->setAnimation(armature ? armature->getAnimation() : nullptr);
}

void CCBone::setChildArmature(CCArmature* childArmature) { m_pChildArmature = childArmature; }

float CCBone::getDataVersion() const
{
    if (m_pArmature && m_pArmature->getArmatureData()) return m_pArmature->getArmatureData()->dataVersion;
    // Without armature data the bone counts as version 1.1, which is above VERSION_COMBINED, so
    // key frames are then added to the bind pose.
    return VERSION_COLOR_READING;
}

// ---- displays ----

void CCBone::addDisplay(CCDisplayData* displayData, int index) { m_pDisplayManager->addDisplay(displayData, index); }

void CCBone::addDisplay(CCNode* display, int index) { m_pDisplayManager->addDisplay(display, index); }

void CCBone::removeDisplay(int index) { m_pDisplayManager->removeDisplay(index); }

void CCBone::changeDisplayByIndex(int index, bool force) { m_pDisplayManager->changeDisplayByIndex(index, force); }

void CCBone::changeDisplayByName(const char* name, bool force) { m_pDisplayManager->changeDisplayByName(name, force); }

unsigned int CCBone::getDisplayCount() const { return m_pDisplayManager->getDisplayCount(); }

CCNode* CCBone::getDisplayRenderNode() { return m_pDisplayManager->getDisplayRenderNode(); }

DisplayType CCBone::getDisplayRenderNodeType() { return m_pDisplayManager->getDisplayRenderNodeType(); }

// ---- hierarchy ----

void CCBone::addChildBone(CCBone* child)
{
    if (!child || child == this) return;
    // A bone has at most one parent: moving it means removing it from the old one first.
    if (child->m_pParentBone) {
        CCLOG("CCBone: bone '%s' already has the parent bone '%s'", child->getName().c_str(),
              child->m_pParentBone->getName().c_str());
        return;
    }
    if (!m_pChildBones->containsObject(child)) {
        m_pChildBones->addObject(child);
        child->setParentBone(this);
    }
}

// Only direct children are accepted. With recursion the whole subtree is taken apart link by link;
// without it the removed bone keeps its own children.
void CCBone::removeChildBone(CCBone* bone, bool recursion)
{
    if (!bone || !m_pChildBones->containsObject(bone)) return;
    if (recursion) {
        // Iterates over a copy, because each recursive call removes an entry from the original
        // list.
        CCArray* children = CCArray::createWithArray(bone->m_pChildBones);
        for (CCObject* o : *children) bone->removeChildBone(static_cast<CCBone*>(o), recursion);
    }
    bone->setParentBone(nullptr);
    bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    // Comes last, as the list may hold the final reference to the bone.
    m_pChildBones->removeObject(bone);
}

void CCBone::removeFromParent(bool recursion)
{
    if (m_pParentBone) m_pParentBone->removeChildBone(this, recursion);
}

// Sets only the upward link; addChildBone() and removeChildBone() keep the child lists in step
// with it.
void CCBone::setParentBone(CCBone* parent)
{
    m_pParentBone = parent;
    markDirty();
}

// ---- transform ----

void CCBone::update(float delta)
{
    // The parent's flag is still set here because it updates its children before clearing it. That
    // is how a change reaches all descendants in one tick.
    if (m_pParentBone && m_pParentBone->isTransformDirty()) m_bBoneTransformDirty = true;

    if (m_bBoneTransformDirty) {
        // The world info first collects the local values and is then converted in place to
        // armature space.
        CCBaseData& w = *m_pWorldInfo;
        w.x = m_pTweenData->x;
        w.y = m_pTweenData->y;
        w.scaleX = m_pTweenData->scaleX;
        w.scaleY = m_pTweenData->scaleY;
        w.skewX = m_pTweenData->skewX;
        w.skewY = m_pTweenData->skewY;
        // Scales are offsets around 1, so one of the two ones is taken off: a bind scale of 2 with
        // a key frame scale of 1.5 gives 1.5 + 2 - 1 = 2.5, and a key frame scale of 1 leaves the
        // bind scale as it is.
        if (m_pBoneData && getDataVersion() >= VERSION_COMBINED) {
            w.x += m_pBoneData->x;
            w.y += m_pBoneData->y;
            w.skewX += m_pBoneData->skewX;
            w.skewY += m_pBoneData->skewY;
            w.scaleX += m_pBoneData->scaleX - 1;
            w.scaleY += m_pBoneData->scaleY - 1;
        }
        w.x += m_obPosition.x;
        w.y += m_obPosition.y;
        w.scaleX *= m_fScaleX;
        w.scaleY *= m_fScaleY;
        // Node angles are in degrees, world info in radians. Rotation enters the two skews with
        // opposite signs: 90 on both axes adds about 1.57 to skewX and takes 1.57 from skewY.
        w.skewX += CC_DEGREES_TO_RADIANS(m_fSkewX + m_fRotationX);
        w.skewY += CC_DEGREES_TO_RADIANS(m_fSkewY - m_fRotationY);
        if (m_pParentBone) applyParentTransform(m_pParentBone);
        CCTransformHelp::nodeToMatrix(w, m_tWorldTransform);
    }

    if (m_bColorDirty) updateColor();
    // Runs on clean ticks too, so the display still receives the elapsed time; the flag tells it
    // whether the transform changed.
    CCDisplayFactory::updateDisplay(this, delta, m_bBoneTransformDirty);

    for (unsigned int i = 0; i < m_pChildBones->count(); ++i) {
        static_cast<CCBone*>(m_pChildBones->objectAtIndex(i))->update(delta);
    }
    m_bBoneTransformDirty = false;
}

void CCBone::applyParentTransform(CCBone* parent)
{
    // The parent's matrix moves the position, while scales and skews are combined one by one. With
    // a parent at (100, 0) and a matrix that only doubles, a child at (10, 5) lands on (120, 10).
    const CCAffineTransform& m = parent->m_tWorldTransform;
    const CCBaseData& p = *parent->m_pWorldInfo;
    CCBaseData& w = *m_pWorldInfo;
    // Both coordinates are saved first, since w.x is overwritten before w.y is computed from it.
    float x = w.x;
    float y = w.y;
    w.x = x * m.a + y * m.c + p.x;
    w.y = x * m.b + y * m.d + p.y;
    w.scaleX *= p.scaleX;
    w.scaleY *= p.scaleY;
    w.skewX += p.skewX;
    w.skewY += p.skewY;
}

CCAffineTransform CCBone::nodeToWorldTransform()
{
    if (!m_pArmature) return m_tWorldTransform;
    // The bone's matrix applies first, then the armature's. A bone without an armature returns its
    // armature-space matrix alone.
    return CCAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToWorldTransform());
}

void CCBone::setPosition(const CCPoint& position)
{
    CCNodeRGBA::setPosition(position);
    // The world matrix keeps its old value until the next update(); the same holds for the scale,
    // rotation and skew setters below.
    markDirty();
}

void CCBone::setScaleX(float scaleX)
{
    CCNodeRGBA::setScaleX(scaleX);
    markDirty();
}

void CCBone::setScaleY(float scaleY)
{
    CCNodeRGBA::setScaleY(scaleY);
    markDirty();
}

void CCBone::setScale(float scale)
{
    CCNodeRGBA::setScale(scale);
    markDirty();
}

void CCBone::setScale(float scaleX, float scaleY)
{
    CCNodeRGBA::setScale(scaleX, scaleY);
    markDirty();
}

void CCBone::setRotation(float rotation)
{
    CCNodeRGBA::setRotation(rotation);
    markDirty();
}

void CCBone::setRotationX(float rotationX)
{
    CCNodeRGBA::setRotationX(rotationX);
    markDirty();
}

void CCBone::setRotationY(float rotationY)
{
    CCNodeRGBA::setRotationY(rotationY);
    markDirty();
}

void CCBone::setSkewX(float skewX)
{
    CCNodeRGBA::setSkewX(skewX);
    markDirty();
}

void CCBone::setSkewY(float skewY)
{
    CCNodeRGBA::setSkewY(skewY);
    markDirty();
}

// ---- colour, order, blending ----

void CCBone::updateDisplayedColor(const ccColor3B& parentColor)
{
    // The base class must compute the displayed colour first, because updateColor() reads it.
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCBone::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCBone::updateColor()
{
    m_bColorDirty = false;
    CCNode* display = m_pDisplayManager ? m_pDisplayManager->getDisplayRenderNode() : nullptr;
    if (!display) return;
    ccColor3B color = _displayedColor;
    GLubyte opacity = _displayedOpacity;
    if (m_pTweenData && m_pTweenData->isUseColorInfo) {
        auto mul = [](int a, int b) {
            // 255 is neutral: 200 tinted by 128 gives 25600 / 255 = 100. The clamp keeps a tint
            // outside 0..255 from wrapping in the byte, so 300 ends as 255 and not 44.
            int v = a * b / 255;
            return (GLubyte)(v < 0 ? 0 : (v > 255 ? 255 : v));
        };
        color.r = mul(color.r, m_pTweenData->r);
        color.g = mul(color.g, m_pTweenData->g);
        color.b = mul(color.b, m_pTweenData->b);
        opacity = mul(opacity, m_pTweenData->a);
    }
    display->updateDisplayedColor(color);
    display->updateDisplayedOpacity(opacity);
}

void CCBone::updateZOrder()
{
    int z = m_pTweenData->zOrder;
    // With a bind z of 3 and a key frame z of 2 the bone is drawn at 5; in data older than 0.3 the
    // key frame's 2 stands alone.
    if (m_pBoneData && getDataVersion() >= VERSION_COMBINED) z += m_pBoneData->zOrder;
    setZOrder(z);
}

void CCBone::setZOrder(int zOrder)
{
    // Key frames often repeat the same z, and skipping those calls spares the armature a reorder
    // of its children.
    if (m_nZOrder != zOrder) CCNodeRGBA::setZOrder(zOrder);
}

void CCBone::setBlendFunc(const ccBlendFunc& blendFunc)
{
    m_sBlendFunc = blendFunc;
    // Setting the default function clears the flag again, which hands blending back to the sprite.
    m_bBlendDirty = !(blendFunc.src == CC_BLEND_SRC && blendFunc.dst == CC_BLEND_DST);
}

} // namespace extension
} // namespace cocos2d
