/*
 * Builds the frame lists that CCAnimate plays. An animation holds an array of frames, each with a
 * sprite frame, a delay in units and optional user info, and keeps a running total of those units
 * beside the array. The init methods start a fresh array and total, and the add methods extend
 * both, so an animation must be initialised before frames are added. The create functions do that
 * and return autoreleased objects.
 */
#include "sprites/CCAnimation.h"

#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrame.h"

namespace cocos2d {

CCAnimationFrame::~CCAnimationFrame()
{
    CC_SAFE_RELEASE(m_pSpriteFrame);
    CC_SAFE_RELEASE(m_pUserInfo);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* frame)
{
    // The new object is retained before the old one is released, because the old one may hold the
    // last reference to it.
    if (m_pSpriteFrame != frame) {
        CC_SAFE_RETAIN(frame);
        CC_SAFE_RELEASE(m_pSpriteFrame);
        m_pSpriteFrame = frame;
    }
}

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo)
{
    if (m_pUserInfo != userInfo) {
        CC_SAFE_RETAIN(userInfo);
        CC_SAFE_RELEASE(m_pUserInfo);
        m_pUserInfo = userInfo;
    }
}

CCObject* CCAnimationFrame::copyWithZone(CCZone* pZone)
{
    CCAnimationFrame* copy = nullptr;
    if (pZone && pZone->m_pCopyObject) {
        copy = static_cast<CCAnimationFrame*>(pZone->m_pCopyObject);
    } else {
        copy = new CCAnimationFrame();
    }
    // Unlike a copied animation, a copied frame gets its own sprite frame and user info. Both
    // copies are released below, since the setters called by initWithSpriteFrame hold their own
    // references.
    auto* frame = m_pSpriteFrame ? static_cast<CCSpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    auto* info = m_pUserInfo ? static_cast<CCDictionary*>(m_pUserInfo->copy()) : nullptr;
    copy->initWithSpriteFrame(frame, m_fDelayUnits, info);
    CC_SAFE_RELEASE(frame);
    CC_SAFE_RELEASE(info);
    return copy;
}

CCAnimation::~CCAnimation() { CC_SAFE_RELEASE(m_pFrames); }

CCAnimation* CCAnimation::create()
{
    auto* animation = new CCAnimation();
    animation->init();
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* frames, float delay)
{
    auto* animation = new CCAnimation();
    animation->initWithSpriteFrames(frames, delay);
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    auto* animation = new CCAnimation();
    animation->initWithAnimationFrames(arrayOfAnimationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool CCAnimation::init() { return initWithSpriteFrames(nullptr, 0.f); }

// A null pFrames gives an empty animation, which is what init relies on. Each sprite frame is
// wrapped with a delay of one unit, so five of them make a total of 5 and delay is the time each
// is shown.
bool CCAnimation::initWithSpriteFrames(CCArray* pFrames, float delay)
{
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    m_fTotalDelayUnits = 0.f;
    CCArray* frames = CCArray::create();
    setFrames(frames);
    CCObject* item = nullptr;
    CCARRAY_FOREACH(pFrames, item)
    {
        auto* spriteFrame = dynamic_cast<CCSpriteFrame*>(item);
        if (!spriteFrame) {
            CCLOG("CCAnimation: skipping an entry that is no sprite frame");
            continue;
        }
        auto* frame = new CCAnimationFrame();
        frame->initWithSpriteFrame(spriteFrame, 1.f, nullptr);
        m_pFrames->addObject(frame);
        // The array holds its own reference, so the one from new is given back.
        frame->release();
        m_fTotalDelayUnits += 1.f;
    }
    return true;
}

// The array is new but the frame objects are shared with the caller's array. Skipped entries add
// nothing to the total: units 1, a foreign object and 2 give two frames and a total of 3.
bool CCAnimation::initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    m_fTotalDelayUnits = 0.f;
    CCArray* frames = CCArray::create();
    setFrames(frames);
    CCObject* item = nullptr;
    CCARRAY_FOREACH(arrayOfAnimationFrames, item)
    {
        auto* frame = dynamic_cast<CCAnimationFrame*>(item);
        if (!frame) {
            CCLOG("CCAnimation: skipping an entry that is no animation frame");
            continue;
        }
        m_pFrames->addObject(frame);
        m_fTotalDelayUnits += frame->getDelayUnits();
    }
    return true;
}

// Swaps only the array; m_fTotalDelayUnits is not recomputed here. The init methods reset it and
// add up the units while they fill the array.
void CCAnimation::setFrames(CCArray* frames)
{
    if (m_pFrames != frames) {
        CC_SAFE_RETAIN(frames);
        CC_SAFE_RELEASE(m_pFrames);
        m_pFrames = frames;
    }
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* pFrame)
{
    // A null frame leaves both the array and the total untouched.
    if (!pFrame) {
        return;
    }
    auto* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(pFrame, 1.f, nullptr);
    m_pFrames->addObject(frame);
    frame->release();
    m_fTotalDelayUnits += 1.f;
}

void CCAnimation::addSpriteFrameWithFileName(const char* pszFileName)
{
    CCTexture2D* texture = pszFileName ? CCTextureCache::sharedTextureCache()->addImage(pszFileName) : nullptr;
    if (!texture) {
        CCLOG("CCAnimation: cannot load '%s'", pszFileName ? pszFileName : "");
        return;
    }
    // The frame covers the whole texture, taken from its content size.
    CCRect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    addSpriteFrame(CCSpriteFrame::createWithTexture(pobTexture, rect));
}

CCObject* CCAnimation::copyWithZone(CCZone* pZone)
{
    CCAnimation* copy = nullptr;
    if (pZone && pZone->m_pCopyObject) {
        copy = static_cast<CCAnimation*>(pZone->m_pCopyObject);
    } else {
        copy = new CCAnimation();
    }
    // Frames are shared, as the engine does; they are treated as immutable once built.
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    // The restore flag is no parameter of initWithAnimationFrames, so it is carried over
    // separately. The copy has its own array: adding a frame to it does not change the original,
    // but altering a shared frame shows in both.
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

} // namespace cocos2d
