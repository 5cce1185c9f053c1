/*
 * Builds a skeletal figure from loaded armature data, then poses and draws it. init() looks up the
 * data by name, creates the bones with parents first, applies the first key of the first movement
 * and measures the result. After that each tick advances the animation and then updates the bones
 * from the root list downwards. The bones live in two structures: a parent tree that starts at
 * m_pTopBoneList and drives updating, and the flat child list of this node, which decides drawing
 * order. m_pBoneDic finds them by name, so names must be unique within an armature.
 */
#include "cocostudio/armature/CCArmature.h"

#include "cocostudio/armature/animation/CCTween.h"
#include "cocostudio/armature/display/CCSkin.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "director/CCDirectorRenderer.h"

namespace cocos2d {
namespace extension {

CCArmature* CCArmature::create() { return create(nullptr, nullptr); }

CCArmature* CCArmature::create(const char* name) { return create(name, nullptr); }

CCArmature* CCArmature::create(const char* name, CCBone* parentBone)
{
    auto* armature = new CCArmature();
    if (armature->init(name, parentBone)) {
        armature->autorelease();
        return armature;
    }
    // A failed init may already have allocated the animation and containers; the destructor
    // releases whatever was set.
    delete armature;
    return nullptr;
}

CCArmature::CCArmature()
{
    // drawBone uses this pair only once m_bBlendFuncSet is true; until then a skin's own blend
    // function applies.
    m_sBlendFunc.src = CC_BLEND_SRC;
    m_sBlendFunc.dst = CC_BLEND_DST;
}

CCArmature::~CCArmature()
{
    // Never leave the scheduler a dangling target, even when removed without cleanup.
    unscheduleUpdate();
    if (m_pAnimation) m_pAnimation->stop();
    if (m_pBoneDic) {
        // A bone retained elsewhere can outlive the armature, so its back pointer is cleared
        // before the references are dropped.
        for (CCDictElement* e : m_pBoneDic->elements()) static_cast<CCBone*>(e->getObject())->setArmature(nullptr);
    }
    CC_SAFE_RELEASE(m_pBoneDic);
    CC_SAFE_RELEASE(m_pTopBoneList);
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pArmatureData);
}

bool CCArmature::init() { return init(nullptr, nullptr); }

bool CCArmature::init(const char* name, CCBone* parentBone)
{
    m_pParentBone = parentBone;
    return init(name);
}

bool CCArmature::init(const char* name)
{
    if (!CCNodeRGBA::init()) return false;
    // A non-null m_pBoneDic marks the armature as initialised; a second call returns false and
    // leaves the existing bones in place.
    if (m_pBoneDic) {
        CCLOG("CCArmature: '%s' is already initialised", m_strName.c_str());
        return false;
    }
    // These three come from new without autorelease, so the armature owns them and the destructor
    // gives them back.
    m_pAnimation = new CCArmatureAnimation();
    m_pAnimation->init(this);
    m_pBoneDic = new CCDictionary();
    m_pTopBoneList = new CCArray();

    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    if (name && *name) {
        CCArmatureData* armatureData = manager->getArmatureData(name);
        if (!armatureData) {
            CCLOG("CCArmature: no armature data named '%s' is loaded (add its .ExportJson file first)", name);
            return false;
        }
        m_strName = name;
        // This must come before the createBone calls, which read m_pArmatureData unchecked.
        setArmatureData(armatureData);

        CCAnimationData* animationData = manager->getAnimationData(name);
        if (!animationData) {
            CCLOG("CCArmature: armature '%s' has no animation data; it keeps its bind pose", name);
            animationData = CCAnimationData::create();
            animationData->name = name;
        }
        m_pAnimation->setAnimationData(animationData);

        // The dictionary's order does not matter: createBone makes missing parents first and
        // returns bones that already exist.
        for (CCDictElement* element : armatureData->boneDataDic.elements()) createBone(element->getStrKey());

        // Until something plays, every bone shows the first key of the first movement.
        CCMovementData* firstMovement = animationData->movementNames.empty()
            ? nullptr
            : animationData->getMovement(animationData->movementNames[0].c_str());
        for (CCDictElement* element : m_pBoneDic->elements()) {
            auto* bone = static_cast<CCBone*>(element->getObject());
            // Display 0 is the fallback for bones the first movement has no key for; a key found
            // below overrides it.
            if (bone->getDisplayCount() > 0) bone->changeDisplayByIndex(0, false);
            CCMovementBoneData* track
                = firstMovement ? firstMovement->getMovementBoneData(bone->getName().c_str()) : nullptr;
            CCFrameData* first = track ? track->getFrameData(0) : nullptr;
            if (!first) continue;
            // The key is copied into the bone's tween data, and the bone is marked dirty so that
            // updateBones() below works out its transform from it.
            bone->getTweenData()->copy(first);
            bone->changeDisplayByIndex(first->displayIndex, false);
            bone->updateZOrder();
            bone->setTransformDirty(true);
        }
    } else {
        m_strName = "new_armature";
        CCArmatureData* armatureData = CCArmatureData::create();
        armatureData->name = m_strName;
        armatureData->dataVersion = VERSION_COLOR_READING;
        setArmatureData(armatureData);
        CCAnimationData* animationData = CCAnimationData::create();
        animationData->name = m_strName;
        m_pAnimation->setAnimationData(animationData);
    }

    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Pose first, measure second: updateOffsetPoint() reads the bounding boxes of the bones'
    // displays, which depend on the updated transforms.
    updateBones();
    updateOffsetPoint();
    return true;
}

void CCArmature::setAnimation(CCArmatureAnimation* animation)
{
    // Null is ignored because update() calls m_pAnimation without a check.
    if (animation == m_pAnimation || !animation) return;
    animation->retain();
    CC_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = animation;
}

void CCArmature::setArmatureData(CCArmatureData* armatureData)
{
    if (armatureData == m_pArmatureData) return;
    // Retaining first keeps the new data alive should the old data hold its last reference.
    CC_SAFE_RETAIN(armatureData);
    CC_SAFE_RELEASE(m_pArmatureData);
    m_pArmatureData = armatureData;
}

// ---- bones ----

CCBone* CCArmature::createBone(const char* boneName)
{
    // Works recursively up the parent chain: asking for a hand whose parent is an arm creates the
    // arm first, then attaches the hand. A later request for the arm returns the bone made here.
    if (CCBone* existing = getBone(boneName)) return existing;
    std::string name = boneName;
    // m_creating holds the names on the current recursion path, which breaks cycles. If a and b
    // name each other as parent, creating a asks for b, which asks for a and gets null; b becomes
    // a root and a its child.
    if (m_creating.count(name)) {
        CCLOG("CCArmature: armature '%s': bone '%s' is its own ancestor; made a root bone", m_strName.c_str(),
              boneName);
        return nullptr;
    }
    CCBoneData* boneData = m_pArmatureData->getBoneData(boneName);
    if (!boneData) return nullptr;

    m_creating.insert(name);
    CCBone* parent = nullptr;
    if (!boneData->parentName.empty()) {
        if (m_pArmatureData->getBoneData(boneData->parentName.c_str())) {
            parent = createBone(boneData->parentName.c_str());
        } else {
            CCLOG("CCArmature: armature '%s': bone '%s' names an unknown parent '%s'; made a root bone",
                  m_strName.c_str(), boneName, boneData->parentName.c_str());
        }
    }
    CCBone* bone = CCBone::create(boneName);
    addBone(bone, parent ? parent->getName().c_str() : "");
    bone->setBoneData(boneData);
    bone->getDisplayManager()->changeDisplayByIndex(-1, false);
    // The name is marked only while its ancestors are being created; from here on getBone() finds
    // the bone instead.
    m_creating.erase(name);
    return bone;
}

void CCArmature::addBone(CCBone* bone, const char* parentName)
{
    if (!bone) return;
    // A second bone with the same name would replace the first in m_pBoneDic while the first
    // stayed in the tree, so it is refused.
    if (m_pBoneDic->objectForKey(bone->getName())) {
        CCLOG("CCArmature: armature '%s' already has a bone named '%s'", m_strName.c_str(), bone->getName().c_str());
        return;
    }
    if (parentName && *parentName) {
        if (CCBone* parent = getBone(parentName)) {
            // A bone goes either under a parent or into m_pTopBoneList, not both; otherwise it
            // could be reached twice in one update.
            parent->addChildBone(bone);
        } else {
            CCLOG("CCArmature: armature '%s': no parent bone '%s' for '%s'; made a root bone", m_strName.c_str(),
                  parentName, bone->getName().c_str());
            m_pTopBoneList->addObject(bone);
        }
    } else {
        m_pTopBoneList->addObject(bone);
    }
    bone->setArmature(this);
    m_pBoneDic->setObject(bone, bone->getName());
    // Bones become direct children of the armature whatever their bone parent, so z order is
    // compared across the whole figure.
    addChild(bone, bone->getZOrder());
    // A bone added later has missed earlier colour and opacity changes, so it takes the armature's
    // current values now.
    bone->updateDisplayedColor(_displayedColor);
    bone->updateDisplayedOpacity(_displayedOpacity);
}

CCBone* CCArmature::getBone(const char* name) const
{
    if (!name || !m_pBoneDic) return nullptr;
    return static_cast<CCBone*>(m_pBoneDic->objectForKey(std::string(name)));
}

void CCArmature::changeBoneParent(CCBone* bone, const char* parentName)
{
    // The pointer is compared as well as the name, so a bone of another armature with the same
    // name is left alone.
    if (!bone || getBone(bone->getName().c_str()) != bone) return;
    if (CCBone* oldParent = bone->getParentBone()) {
        // m_pBoneDic still holds the bone, so leaving its old parent's list does not delete it.
        oldParent->getChildBones()->removeObject(bone);
        bone->setParentBone(nullptr);
    } else {
        m_pTopBoneList->removeObject(bone);
    }
    CCBone* parent = parentName && *parentName ? getBone(parentName) : nullptr;
    // An empty or unknown name, or the bone's own, turns it into a root.
    if (parent && parent != bone) {
        parent->addChildBone(bone);
    } else {
        m_pTopBoneList->addObject(bone);
    }
    bone->setTransformDirty(true);
}

void CCArmature::removeBone(CCBone* bone, bool recursion)
{
    if (!bone || getBone(bone->getName().c_str()) != bone) return;
    // The steps below drop the armature's references one after another; this one keeps the bone
    // valid until the last of them.
    bone->retain();
    // The loop removes entries from the bone's own child list, so it walks a copy.
    CCArray* children = CCArray::createWithArray(bone->getChildBones());
    for (CCObject* o : *children) {
        auto* child = static_cast<CCBone*>(o);
        if (recursion) {
            removeBone(child, true);
        } else {
            // Without recursion the children stay in the armature: they become roots and keep
            // their entries in m_pBoneDic.
            bone->getChildBones()->removeObject(child);
            child->setParentBone(nullptr);
            m_pTopBoneList->addObject(child);
        }
    }
    if (CCBone* parent = bone->getParentBone()) {
        parent->getChildBones()->removeObject(bone);
        bone->setParentBone(nullptr);
    }
    m_pTopBoneList->removeObject(bone);
    m_pBoneDic->removeObjectForKey(bone->getName());
    bone->setArmature(nullptr);
    removeChild(bone, true);
    bone->release();
}

CCBone* CCArmature::getBoneAtPoint(float x, float y)
{
    CCArray* children = getChildren();
    if (!children) return nullptr;
    // Sorting brings the array into drawing order, so the backward walk meets the frontmost bone
    // first. The point is passed on unconverted to the display manager.
    sortAllChildren();
    for (int i = (int)children->count() - 1; i >= 0; --i) {
        auto* bone = dynamic_cast<CCBone*>(children->objectAtIndex((unsigned int)i));
        if (bone && bone->isVisible() && bone->getDisplayManager()->containPoint(x, y)) return bone;
    }
    return nullptr;
}

// ---- geometry ----

CCRect CCArmature::getBoundingBoxInArmatureSpace()
{
    CCRect box = CCRectZero;
    bool first = true;
    CCArray* children = getChildren();
    if (!children) return box;
    for (CCObject* o : *children) {
        auto* bone = dynamic_cast<CCBone*>(o);
        if (!bone || !bone->isVisible() || !bone->getDisplayRenderNode()) continue;
        CCRect r = bone->getDisplayManager()->getBoundingBox();
        if (r.size.width == 0 && r.size.height == 0) continue;
        // The first box is taken as it is, because a union with the zero rect would pull in the
        // origin: a 5 x 5 box at (10, 10) would grow to 15 x 15 at (0, 0).
        if (first) {
            box = r;
            first = false;
        } else {
            box = box.unionWithRect(r);
        }
    }
    return box;
}

CCRect CCArmature::boundingBox()
{
    // The box is in the armature's own space; the node transform takes it to the parent's.
    return CCRectApplyAffineTransform(getBoundingBoxInArmatureSpace(), nodeToParentTransform());
}

void CCArmature::updateOffsetPoint()
{
    CCRect rect = getBoundingBoxInArmatureSpace();
    // Chooses the anchor so that the armature's origin stays the pivot. A box at (-40, -10) of
    // size 100 x 200 gives offset (40, 10) and anchor (0.4, 0.05), which setAnchorPoint() turns
    // into 100 * 0.4 - 40 = 0 and 200 * 0.05 - 10 = 0. The offset must be stored first, since
    // setContentSize() already uses it.
    m_obOffsetPoint = CCPoint(-rect.origin.x, -rect.origin.y);
    setContentSize(rect.size);
    if (rect.size.width != 0 && rect.size.height != 0) {
        setAnchorPoint(CCPoint(m_obOffsetPoint.x / rect.size.width, m_obOffsetPoint.y / rect.size.height));
    } else {
        // An empty box would mean dividing by zero, so the old anchor is kept and only its point
        // values are recomputed.
        setAnchorPoint(m_obAnchorPoint);
    }
}

void CCArmature::setAnchorPoint(const CCPoint& point)
{
    m_obAnchorPoint = point;
    // Subtracting the offset converts from the box's corner to armature space. With the 100 x 200
    // box at (-40, -10), an anchor of (0.5, 0.5) gives (10, 90).
    m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * point.x - m_obOffsetPoint.x,
                                      m_obContentSize.height * point.y - m_obOffsetPoint.y);
    // This one stays relative to the box's corner, without the offset.
    m_obRealAnchorPointInPoints = CCPoint(m_obContentSize.width * point.x, m_obContentSize.height * point.y);
    setDirtyTransform();
}

void CCArmature::setContentSize(const CCSize& size)
{
    m_obContentSize = size;
    // The anchor is stored as a fraction, so its point values have to follow the new size.
    setAnchorPoint(m_obAnchorPoint);
}

// ---- ticking ----

void CCArmature::update(float dt)
{
    // Event handlers (delivered by the animation's tick, before the bones take the new
    // pose) may remove the armature; finish the tick first.
    retain();
    m_pAnimation->update(dt);
    for (unsigned int i = 0; i < m_pTopBoneList->count(); ++i) {
        // Only roots are updated here, after the animation has moved on, so that they start from
        // the new pose.
        static_cast<CCBone*>(m_pTopBoneList->objectAtIndex(i))->update(dt);
    }
    m_bArmatureTransformDirty = false;
    release();
}

void CCArmature::updateBones()
{
    if (!m_pTopBoneList) return;
    for (unsigned int i = 0; i < m_pTopBoneList->count(); ++i) {
        // A step of 0 recomputes the pose without advancing the animation.
        static_cast<CCBone*>(m_pTopBoneList->objectAtIndex(i))->update(0);
    }
}

void CCArmature::onEnter()
{
    CCNodeRGBA::onEnter();
    // Ticking is tied to being on stage: onExit() takes the armature off the scheduler again, so
    // it stands still until it next enters.
    scheduleUpdate();
}

void CCArmature::onExit()
{
    CCNodeRGBA::onExit();
    unscheduleUpdate();
}

// ---- drawing ----

void CCArmature::visit()
{
    if (!m_bVisible) return;
    CCDirectorRenderer::pushMatrix();
    transform();
    // draw() walks the children in array order, so they must be sorted first. It draws the
    // children itself, which is why this override does not visit them separately.
    sortAllChildren();
    draw();
    CCDirectorRenderer::popMatrix();
}

void CCArmature::draw()
{
    CCArray* children = getChildren();
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCObject* o = children->objectAtIndex(i);
        // Bones are drawn through drawBone(); other nodes added to the armature are visited
        // normally, at their place in the z order.
        if (auto* bone = dynamic_cast<CCBone*>(o)) {
            drawBone(bone);
        } else {
            static_cast<CCNode*>(o)->visit();
        }
    }
}

void CCArmature::drawBone(CCBone* bone)
{
    if (!bone->isVisible()) return;
    CCDisplayManager* manager = bone->getDisplayManager();
    // The bone and its display manager each have a visibility switch, and both must be on.
    if (!manager->isVisible()) return;
    CCNode* display = manager->getDisplayRenderNode();
    if (!display) return;
    if (CCSkin* skin = manager->getRenderSkin()) {
        // The most specific setting wins: the bone's own blend function if it was changed, then
        // the armature's if one was set, then the skin's.
        ccBlendFunc blend
            = bone->isBlendDirty() ? bone->getBlendFunc() : (m_bBlendFuncSet ? m_sBlendFunc : skin->getBlendFunc());
        skin->drawInArmature(blend);
    } else {
        // Displays that are not skins draw themselves, so the blend choice above does not reach
        // them.
        display->visit();
    }
}

void CCArmature::setBlendFunc(ccBlendFunc blendFunc)
{
    m_sBlendFunc = blendFunc;
    // Records that a choice was made, so that even a value equal to the default overrides the
    // skins' own blend functions.
    m_bBlendFuncSet = true;
}

} // namespace extension
} // namespace cocos2d
