/*
 * Implements actions that take effect in a single update: showing, hiding, flipping, placing or
 * removing a node, and calling back into game code. A step calls update once with time 1, and each
 * kind does its work there on the current target. Copies are built level by level, each class
 * passing its new object down in a zone and then adding its own fields. Callback kinds retain the
 * object they call, and update leaves the choice of callback to execute.
 */
#include "actions/CCActionInstant.h"

#include <functional>

#include "actions/CCActionSupport.h"
#include "nodes/CCNode.h"

namespace cocos2d {

// ---------------------------------------------------------------------------------------
// CCActionInstant

CCObject* CCActionInstant::copyWithZone(CCZone* pZone)
{
    CCActionInstant* copy = actionCopyTarget<CCActionInstant>(pZone);
    CCZone zone(copy);
    CCFiniteTimeAction::copyWithZone(&zone);
    copy->m_fDuration = m_fDuration;
    return copy;
}

// The frame time is ignored, because the whole effect belongs to one update at the end position.
void CCActionInstant::step(float dt) { update(1.f); }

// Default for kinds without an opposite of their own: the reverse is an equal copy. That suits a
// visibility toggle, which undoes itself when run again.
CCFiniteTimeAction* CCActionInstant::reverse()
{
    CCObject* copy = this->copy();
    // copy() hands over a reference, so it is given to the autorelease pool and the caller gets an
    // object it does not own, as with the create methods.
    copy->autorelease();
    return static_cast<CCFiniteTimeAction*>(copy);
}

// ---------------------------------------------------------------------------------------
// Visibility

CCShow* CCShow::create() { return actionFinishCreate(new CCShow(), true); }

CCObject* CCShow::copyWithZone(CCZone* pZone) { return actionCopyAs<CCShow, CCActionInstant>(this, pZone); }

void CCShow::update(float time)
{
    if (m_pTarget) m_pTarget->setVisible(true);
}

// The opposite is fixed and does not restore the earlier state: a node that was already visible
// before the show is hidden by the reverse.
CCFiniteTimeAction* CCShow::reverse() { return CCHide::create(); }

CCHide* CCHide::create() { return actionFinishCreate(new CCHide(), true); }

CCObject* CCHide::copyWithZone(CCZone* pZone) { return actionCopyAs<CCHide, CCActionInstant>(this, pZone); }

void CCHide::update(float time)
{
    if (m_pTarget) m_pTarget->setVisible(false);
}

CCFiniteTimeAction* CCHide::reverse() { return CCShow::create(); }

CCToggleVisibility* CCToggleVisibility::create() { return actionFinishCreate(new CCToggleVisibility(), true); }

CCObject* CCToggleVisibility::copyWithZone(CCZone* pZone)
{
    return actionCopyAs<CCToggleVisibility, CCActionInstant>(this, pZone);
}

void CCToggleVisibility::update(float time)
{
    // The result depends on the node's state when the action runs, so running it twice leaves the
    // node as it was.
    if (m_pTarget) m_pTarget->setVisible(!m_pTarget->isVisible());
}

// ---------------------------------------------------------------------------------------
// CCRemoveSelf

CCRemoveSelf* CCRemoveSelf::create(bool isNeedCleanUp)
{
    CCRemoveSelf* action = new CCRemoveSelf();
    return actionFinishCreate(action, action->init(isNeedCleanUp));
}

bool CCRemoveSelf::init(bool isNeedCleanUp)
{
    m_bIsNeedCleanUp = isNeedCleanUp;
    return true;
}

CCObject* CCRemoveSelf::copyWithZone(CCZone* pZone)
{
    CCRemoveSelf* copy = actionCopyTarget<CCRemoveSelf>(pZone);
    CCZone zone(copy);
    CCActionInstant::copyWithZone(&zone);
    copy->init(m_bIsNeedCleanUp);
    return copy;
}

void CCRemoveSelf::update(float time)
{
    // Cleanup stops this very action; nothing of ours is touched after the call.
    if (CCNode* target = m_pTarget) target->removeFromParentAndCleanup(m_bIsNeedCleanUp);
}

// A removal cannot be undone from here, so the reverse is another removal with the same cleanup
// flag.
CCFiniteTimeAction* CCRemoveSelf::reverse() { return create(m_bIsNeedCleanUp); }

// ---------------------------------------------------------------------------------------
// Flips

CCFlipX* CCFlipX::create(bool x)
{
    CCFlipX* action = new CCFlipX();
    return actionFinishCreate(action, action->initWithFlipX(x));
}

bool CCFlipX::initWithFlipX(bool x)
{
    m_bFlipX = x;
    return true;
}

CCObject* CCFlipX::copyWithZone(CCZone* pZone)
{
    CCFlipX* copy = actionCopyTarget<CCFlipX>(pZone);
    CCZone zone(copy);
    CCActionInstant::copyWithZone(&zone);
    copy->initWithFlipX(m_bFlipX);
    return copy;
}

void CCFlipX::update(float time)
{
    // The cast gives null when there is no target or when the node cannot be flipped, and the
    // action then does nothing.
    if (CCFlipProtocol* flippable = dynamic_cast<CCFlipProtocol*>(m_pTarget)) flippable->setFlipX(m_bFlipX);
}

// Sets the opposite flag rather than the earlier one: the reverse of a flip to true sets false,
// even if the node was already flipped before.
CCFiniteTimeAction* CCFlipX::reverse() { return create(!m_bFlipX); }

CCFlipY* CCFlipY::create(bool y)
{
    CCFlipY* action = new CCFlipY();
    return actionFinishCreate(action, action->initWithFlipY(y));
}

bool CCFlipY::initWithFlipY(bool y)
{
    m_bFlipY = y;
    return true;
}

CCObject* CCFlipY::copyWithZone(CCZone* pZone)
{
    CCFlipY* copy = actionCopyTarget<CCFlipY>(pZone);
    CCZone zone(copy);
    CCActionInstant::copyWithZone(&zone);
    copy->initWithFlipY(m_bFlipY);
    return copy;
}

void CCFlipY::update(float time)
{
    if (CCFlipProtocol* flippable = dynamic_cast<CCFlipProtocol*>(m_pTarget)) flippable->setFlipY(m_bFlipY);
}

CCFiniteTimeAction* CCFlipY::reverse() { return create(!m_bFlipY); }

// ---------------------------------------------------------------------------------------
// CCPlace

CCPlace* CCPlace::create(const CCPoint& pos)
{
    CCPlace* action = new CCPlace();
    return actionFinishCreate(action, action->initWithPosition(pos));
}

bool CCPlace::initWithPosition(const CCPoint& pos)
{
    // An absolute position; where the node stood before is not recorded.
    m_tPosition = pos;
    return true;
}

CCObject* CCPlace::copyWithZone(CCZone* pZone)
{
    CCPlace* copy = actionCopyTarget<CCPlace>(pZone);
    CCZone zone(copy);
    CCActionInstant::copyWithZone(&zone);
    copy->initWithPosition(m_tPosition);
    return copy;
}

void CCPlace::update(float time)
{
    if (m_pTarget) m_pTarget->setPosition(m_tPosition);
}

// ---------------------------------------------------------------------------------------
// Call-func kinds

CCCallFunc::~CCCallFunc() { CC_SAFE_RELEASE(m_pSelectorTarget); }

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    CCCallFunc* action = new CCCallFunc();
    // The target is set and retained first, then the selector. A null target is accepted, and
    // execute then skips the selector.
    if (!action->initWithTarget(pSelectorTarget)) return actionFinishCreate(action, false);
    action->m_pCallFunc = selector;
    return actionFinishCreate(action, true);
}

CCCallFunc* CCCallFunc::create(std::function<void()> func)
{
    CCCallFunc* action = new CCCallFunc();
    // No selector or selector target is set in this form, so execute goes to the stored function.
    // Objects captured by the function are not retained by the action itself.
    action->m_function = std::move(func);
    return actionFinishCreate(action, true);
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget)
{
    setTargetCallback(pSelectorTarget);
    return true;
}

void CCCallFunc::setTargetCallback(CCObject* pSel)
{
    // Setting the same object again must not touch its count. Otherwise the new target is retained
    // before the old one is released, since releasing the old one could free the new one.
    if (pSel == m_pSelectorTarget) return;
    CC_SAFE_RETAIN(pSel);
    CC_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = pSel;
}

void CCCallFunc::execute()
{
    // The selector wins when both forms are set, and it needs a target to be called on. With
    // neither form usable the action passes silently.
    if (m_pCallFunc && m_pSelectorTarget) {
        std::invoke(m_pCallFunc, m_pSelectorTarget);
    } else if (m_function) {
        m_function();
    }
}

void CCCallFunc::update(float time)
{
    // The callback may stop this action (and drop the last other reference to it).
    retain();
    execute();
    // This may free the action, so it has to stay the last statement and no member may be used
    // after it.
    release();
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone)
{
    CCCallFunc* copy = actionCopyTarget<CCCallFunc>(pZone);
    CCZone zone(copy);
    CCActionInstant::copyWithZone(&zone);
    // The copy calls the same object as the original and holds its own reference to it; the object
    // itself is not duplicated.
    copy->initWithTarget(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    copy->m_function = m_function;
    return copy;
}

CCCallFuncN* CCCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    CCCallFuncN* action = new CCCallFuncN();
    return actionFinishCreate(action, action->initWithTarget(pSelectorTarget, selector));
}

CCCallFuncN* CCCallFuncN::create(std::function<void(CCNode*)> func)
{
    CCCallFuncN* action = new CCCallFuncN();
    action->m_functionN = std::move(func);
    return actionFinishCreate(action, true);
}

bool CCCallFuncN::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    // The parent keeps the selector target, while the selector goes into a separate field because
    // its signature differs.
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

void CCCallFuncN::execute()
{
    if (m_pCallFuncN && m_pSelectorTarget) {
        // Two different targets: the selector is called on m_pSelectorTarget, and m_pTarget, the
        // node running the action, is passed as its argument.
        std::invoke(m_pCallFuncN, m_pSelectorTarget, m_pTarget);
    } else if (m_functionN) {
        m_functionN(m_pTarget);
    }
}

CCObject* CCCallFuncN::copyWithZone(CCZone* pZone)
{
    CCCallFuncN* copy = actionCopyTarget<CCCallFuncN>(pZone);
    CCZone zone(copy);
    CCCallFunc::copyWithZone(&zone);
    copy->m_pCallFuncN = m_pCallFuncN;
    copy->m_functionN = m_functionN;
    return copy;
}

CCCallFuncND* CCCallFuncND::create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    CCCallFuncND* action = new CCCallFuncND();
    return actionFinishCreate(action, action->initWithTarget(pSelectorTarget, selector, d));
}

bool CCCallFuncND::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncND = selector;
    // Stored as a bare pointer that is neither copied nor freed here, so the data must stay valid
    // until the action and its copies have run.
    m_pData = d;
    return true;
}

void CCCallFuncND::execute()
{
    // This kind has no stored function to fall back on; without a selector or a target nothing
    // happens.
    if (m_pCallFuncND && m_pSelectorTarget) std::invoke(m_pCallFuncND, m_pSelectorTarget, m_pTarget, m_pData);
}

CCObject* CCCallFuncND::copyWithZone(CCZone* pZone)
{
    CCCallFuncND* copy = actionCopyTarget<CCCallFuncND>(pZone);
    CCZone zone(copy);
    // Goes through CCCallFuncN, so the target and the fields of both parent kinds are copied
    // before the data selector is added.
    CCCallFuncN::copyWithZone(&zone);
    copy->m_pCallFuncND = m_pCallFuncND;
    copy->m_pData = m_pData;
    return copy;
}

// Releases only the argument object; the selector target is released by the CCCallFunc destructor
// that runs next.
CCCallFuncO::~CCCallFuncO() { CC_SAFE_RELEASE(m_pObject); }

CCCallFuncO* CCCallFuncO::create(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    CCCallFuncO* action = new CCCallFuncO();
    return actionFinishCreate(action, action->initWithTarget(pSelectorTarget, selector, pObject));
}

bool CCCallFuncO::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncO = selector;
    setObject(pObject);
    return true;
}

// Swaps the argument with the same retain-before-release order as setTargetCallback; null clears
// it.
void CCCallFuncO::setObject(CCObject* pObj)
{
    if (pObj == m_pObject) return;
    CC_SAFE_RETAIN(pObj);
    CC_SAFE_RELEASE(m_pObject);
    m_pObject = pObj;
}

void CCCallFuncO::execute()
{
    // Passes the stored object, which may be null, and not the node that runs the action.
    if (m_pCallFuncO && m_pSelectorTarget) std::invoke(m_pCallFuncO, m_pSelectorTarget, m_pObject);
}

CCObject* CCCallFuncO::copyWithZone(CCZone* pZone)
{
    CCCallFuncO* copy = actionCopyTarget<CCCallFuncO>(pZone);
    CCZone zone(copy);
    CCCallFunc::copyWithZone(&zone);
    copy->m_pCallFuncO = m_pCallFuncO;
    // Uses the setter so the copy takes its own reference. A plain assignment would leave two
    // destructors releasing a single one.
    copy->setObject(m_pObject);
    return copy;
}

} // namespace cocos2d
