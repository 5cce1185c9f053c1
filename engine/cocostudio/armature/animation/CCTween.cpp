#include "cocostudio/armature/animation/CCTween.h"

#include <cmath>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/display/CCDisplayManager.h"

namespace cocos2d {
namespace extension {

namespace {
constexpr float kHalfPi = 1.57079632679f;
} // namespace

CCTween* CCTween::create(CCBone* bone)
{
    auto* tween = new CCTween();
    if (tween->init(bone)) {
        tween->autorelease();
        return tween;
    }
    delete tween;
    return nullptr;
}

CCTween::CCTween() = default;

CCTween::~CCTween()
{
    CC_SAFE_RELEASE(m_pTweenData);
    CC_SAFE_RELEASE(m_pFrom);
    CC_SAFE_RELEASE(m_pBetween);
    CC_SAFE_RELEASE(m_pScratch);
    CC_SAFE_RELEASE(m_pMovementBoneData);
}

bool CCTween::init(CCBone* bone)
{
    m_pBone = bone;
    m_pFrom = new CCFrameData();
    m_pBetween = new CCFrameData();
    m_pTweenData = new CCFrameData();
    m_pScratch = new CCFrameData();
    m_pBetween->scaleX = m_pBetween->scaleY = 0;
    m_pBetween->a = m_pBetween->r = m_pBetween->g = m_pBetween->b = 0;
    m_pAnimation = bone && bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void CCTween::setMovementBoneData(CCMovementBoneData* data)
{
    if (data == m_pMovementBoneData) return;
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(m_pMovementBoneData);
    m_pMovementBoneData = data;
}

CCFrameData* CCTween::frameAt(int index) const { return m_pMovementBoneData->getFrameData(index); }

void CCTween::play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (!movementBoneData || movementBoneData->frameList.count() == 0) return;
    bool differentMovement = movementBoneData != m_pMovementBoneData;
    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    setMovementBoneData(movementBoneData);
    m_iRawDuration = (int)movementBoneData->duration;
    m_bLoop = loop != 0;
    m_iFromIndex = -1;
    m_fLastTime = -1;
    if (m_pBone && m_pBone->getArmature()) m_pAnimation = m_pBone->getArmature()->getAnimation();

    CCFrameData* first = frameAt(0);
    // The first key's display shows from the start of the blend.
    arriveKeyFrame(first);

    CCFrameData target;
    if (m_bLoop && movementBoneData->delay != 0 && m_iRawDuration > 0) {
        valuesAt(timeAt(0), &target);
    } else {
        target.copy(first);
    }

    if (differentMovement && durationTo > 0) {
        m_pFrom->copy(m_pTweenData);
        m_pBetween->subtract(m_pFrom, &target, true);
        blendTo(0);
    } else {
        m_pFrom->copy(&target);
        m_pBetween->subtract(&target, &target, false);
        setValues(&target);
    }
}

void CCTween::stop()
{
    CCProcessBase::stop();
    m_iFromIndex = -1;
    m_fLastTime = -1;
}

void CCTween::gotoAndPlay(int frameIndex)
{
    if (!m_pMovementBoneData) return;
    m_bIsComplete = m_bIsPause = false;
    m_bIsPlaying = true;
    restartPass();
    float percent = m_iRawDuration > 0 ? (float)frameIndex / m_iRawDuration : 0.f;
    passTo(percent, false);
}

void CCTween::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

void CCTween::blendTo(float percent)
{
    m_fCurrentPercent = percent;
    float eased = std::sin(percent * kHalfPi);
    CCFrameData& values = *m_pScratch;
    values.CCBaseData::copy(m_pFrom);
    values.x = m_pFrom->x + m_pBetween->x * eased;
    values.y = m_pFrom->y + m_pBetween->y * eased;
    values.scaleX = m_pFrom->scaleX + m_pBetween->scaleX * eased;
    values.scaleY = m_pFrom->scaleY + m_pBetween->scaleY * eased;
    values.skewX = m_pFrom->skewX + m_pBetween->skewX * eased;
    values.skewY = m_pFrom->skewY + m_pBetween->skewY * eased;
    if (m_pBetween->isUseColorInfo) {
        values.isUseColorInfo = true;
        values.a = (int)(m_pFrom->a + m_pBetween->a * eased);
        values.r = (int)(m_pFrom->r + m_pBetween->r * eased);
        values.g = (int)(m_pFrom->g + m_pBetween->g * eased);
        values.b = (int)(m_pFrom->b + m_pBetween->b * eased);
    }
    setValues(m_pScratch);
}

void CCTween::restartPass()
{
    m_iFromIndex = -1;
    m_fLastTime = -1;
}

float CCTween::timeAt(float percent) const
{
    if (m_bLoop && m_pMovementBoneData && m_pMovementBoneData->delay != 0) {
        // A delayed track runs ahead by (1 - delay) of a pass and wraps on its own.
        float p = percent + 1 - m_pMovementBoneData->delay;
        p -= std::floor(p);
        return p * m_iRawDuration;
    }
    return percent * m_iRawDuration;
}

void CCTween::passTo(float percent, bool fireEvents)
{
    if (!m_pMovementBoneData) return;
    m_fCurrentPercent = percent;
    float time = timeAt(percent);
    if (m_fLastTime >= 0 && time < m_fLastTime) {
        // Wrapped into the next pass: finish this one (its last keys) first.
        seek((float)m_iRawDuration, fireEvents);
        restartPass();
    }
    seek(time, fireEvents);
    m_fLastTime = time;

    valuesAt(time, m_pScratch);
    setValues(m_pScratch);
}

void CCTween::seek(float time, bool fireEvents)
{
    int count = (int)m_pMovementBoneData->frameList.count();
    if (count == 0) return;
    int index = -1;
    for (int i = (m_iFromIndex >= 0 ? m_iFromIndex : 0); i < count; ++i) {
        if ((float)frameAt(i)->frameID <= time) {
            index = i;
        } else {
            break;
        }
    }
    if (index < 0 && m_iFromIndex >= 0) return; // before the first key again: nothing new reached
    if (index < 0) return;
    if (index == m_iFromIndex) return;
    if (index < m_iFromIndex) m_iFromIndex = -1;

    bool events = fireEvents && m_pAnimation && !m_pAnimation->isIgnoreFrameEvent();
    for (int k = m_iFromIndex + 1; k <= index; ++k) {
        CCFrameData* key = frameAt(k);
        if (events && !key->strEvent.empty()) {
            m_pAnimation->frameEvent(m_pBone, key->strEvent.c_str(), key->frameID, (int)time);
        }
    }
    m_iFromIndex = index;
    arriveKeyFrame(frameAt(index));
}

void CCTween::valuesAt(float time, CCFrameData* out) const
{
    int count = (int)m_pMovementBoneData->frameList.count();
    if (count == 0) return;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        if ((float)frameAt(i)->frameID <= time) {
            index = i;
        } else {
            break;
        }
    }
    const CCFrameData* from = frameAt(index);
    const CCFrameData* to = index + 1 < count ? frameAt(index + 1) : from;

    if (time < (float)from->frameID || to == from || to->frameID <= from->frameID) {
        out->CCBaseData::copy(from);
        return;
    }
    // A hidden key shows nothing to tween from; a hidden next key holds the current one.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        out->CCBaseData::copy(from);
        out->x = to->x;
        out->y = to->y;
        out->scaleX = to->scaleX;
        out->scaleY = to->scaleY;
        out->skewX = to->skewX;
        out->skewY = to->skewY;
        return;
    }
    out->CCBaseData::copy(from);
    if (!from->isTween || to->displayIndex < 0) return;

    float p = (time - from->frameID) / (float)(to->frameID - from->frameID);
    CCTweenType type = from->tweenEasing != Linear ? from->tweenEasing : m_eTweenEasing;
    if (type != Linear && type != TWEEN_EASING_MAX) {
        const float* params = nullptr;
        int paramCount = 0;
        if (from->tweenEasing != Linear && !from->easingParams.empty()) {
            params = from->easingParams.data();
            paramCount = (int)from->easingParams.size();
        }
        p = CCTweenFunction::tweenTo(p, type, params, paramCount);
    }
    out->x = from->x + (to->x - from->x) * p;
    out->y = from->y + (to->y - from->y) * p;
    out->scaleX = from->scaleX + (to->scaleX - from->scaleX) * p;
    out->scaleY = from->scaleY + (to->scaleY - from->scaleY) * p;
    out->skewX = from->skewX + (to->skewX - from->skewX) * p;
    out->skewY = from->skewY + (to->skewY - from->skewY) * p;
    if (from->isUseColorInfo || to->isUseColorInfo) {
        out->isUseColorInfo = true;
        out->a = (int)std::lround(from->a + (to->a - from->a) * p);
        out->r = (int)std::lround(from->r + (to->r - from->r) * p);
        out->g = (int)std::lround(from->g + (to->g - from->g) * p);
        out->b = (int)std::lround(from->b + (to->b - from->b) * p);
    }
}

void CCTween::arriveKeyFrame(CCFrameData* keyFrame)
{
    if (!keyFrame || !m_pBone) return;
    CCDisplayManager* displayManager = m_pBone->getDisplayManager();
    if (!displayManager->getForceChangeDisplay()) displayManager->changeDisplayByIndex(keyFrame->displayIndex, false);
    m_pTweenData->zOrder = keyFrame->zOrder;
    m_pBone->updateZOrder();
    m_pBone->setBlendFunc(keyFrame->blendFunc);
    if (CCArmature* child = m_pBone->getChildArmature()) {
        if (!keyFrame->strMovement.empty()) child->getAnimation()->play(keyFrame->strMovement.c_str());
    }
}

void CCTween::setValues(const CCFrameData* values)
{
    CCFrameData* d = m_pTweenData;
    bool colorChanged = values->isUseColorInfo != d->isUseColorInfo
        || (values->isUseColorInfo
            && (values->a != d->a || values->r != d->r || values->g != d->g || values->b != d->b));
    d->x = values->x;
    d->y = values->y;
    d->scaleX = values->scaleX;
    d->scaleY = values->scaleY;
    d->skewX = values->skewX;
    d->skewY = values->skewY;
    d->isUseColorInfo = values->isUseColorInfo;
    d->a = values->a;
    d->r = values->r;
    d->g = values->g;
    d->b = values->b;
    if (m_pBone) {
        m_pBone->setTransformDirty(true);
        if (colorChanged) m_pBone->setColorDirty(true);
    }
}

} // namespace extension
} // namespace cocos2d
