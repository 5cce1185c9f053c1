#pragma once

#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCGeometry.h"
#include "base/CCObject.h"

namespace cocos2d {

class CCSpriteFrame;
class CCTexture2D;

// One step of an animation: a sprite frame shown for delayUnits times the animation's
// delay per unit. userInfo, when set, is posted with the "CCAnimationFrameDisplayedNotification"
// when the frame is displayed.
class CCAnimationFrame : public CCObject {
public:
    CCAnimationFrame() = default;
    ~CCAnimationFrame() override;

    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);
    CCObject* copyWithZone(CCZone* pZone) override;

    CCSpriteFrame* getSpriteFrame() const { return m_pSpriteFrame; }
    void setSpriteFrame(CCSpriteFrame* frame);
    float getDelayUnits() const { return m_fDelayUnits; }
    void setDelayUnits(float units) { m_fDelayUnits = units; }
    CCDictionary* getUserInfo() const { return m_pUserInfo; }
    void setUserInfo(CCDictionary* userInfo);

protected:
    CCSpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 0.f;
    CCDictionary* m_pUserInfo = nullptr;
};

// A sequence of animation frames played by CCAnimate. Duration of one loop =
// total delay units x delay per unit.
class CCAnimation : public CCObject {
public:
    CCAnimation() = default;
    ~CCAnimation() override;

    static CCAnimation* create();
    // Sprite frames (CCSpriteFrame), one delay unit each.
    static CCAnimation* createWithSpriteFrames(CCArray* arrayOfSpriteFrames, float delay = 0.0f);
    // Animation frames (CCAnimationFrame).
    static CCAnimation* create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);
    static CCAnimation* create(CCArray* arrayOfAnimationFrames, float delayPerUnit)
    {
        return create(arrayOfAnimationFrames, delayPerUnit, 1);
    }

    bool init();
    bool initWithSpriteFrames(CCArray* pFrames, float delay = 0.0f);
    bool initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    // Appends a frame of one delay unit.
    void addSpriteFrame(CCSpriteFrame* pFrame);
    void addSpriteFrameWithFileName(const char* pszFileName);
    void addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect);

    CCObject* copyWithZone(CCZone* pZone) override;

    float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    float getDelayPerUnit() const { return m_fDelayPerUnit; }
    void setDelayPerUnit(float delay) { m_fDelayPerUnit = delay; }
    // One loop, in seconds.
    float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    CCArray* getFrames() const { return m_pFrames; }
    void setFrames(CCArray* frames);
    bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    unsigned int getLoops() const { return m_uLoops; }
    void setLoops(unsigned int loops) { m_uLoops = loops; }

protected:
    float m_fTotalDelayUnits = 0.f;
    float m_fDelayPerUnit = 0.f;
    CCArray* m_pFrames = nullptr;
    bool m_bRestoreOriginalFrame = false;
    unsigned int m_uLoops = 1;
};

} // namespace cocos2d
