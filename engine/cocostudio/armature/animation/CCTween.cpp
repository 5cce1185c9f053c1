/*
 * Drives one bone along its keyframe track. play() prepares a blend from the current pose to the
 * track's start, and the inherited update() then calls updateHandler() once per tick. That
 * switches from blend to pass when a phase ends, and asks walkKeys() for the key segment and the
 * eased progress inside it. setBetween() stores a segment as a start pose plus a difference, which
 * tweenNodeTo() combines and setValues() writes to the bone's tween data. Display, z order, blend
 * function and child movements don't interpolate: they change in arriveKeyFrame().
 */
#include "cocostudio/armature/animation/CCTween.h"

#include <cmath>

#include "base/ccMath.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/display/CCDisplayManager.h"

namespace cocos2d {
namespace extension {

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
    // The bone is held without a retain, while the four frame objects created below are owned here
    // and released in the destructor.
    m_pBone = bone;
    m_pFrom = new CCFrameData();
    m_pBetween = new CCFrameData();
    m_pTweenData = new CCFrameData();
    m_pScratch = new CCFrameData();
    // This object holds differences, not a pose, so scale and colour start at zero.
    m_pBetween->scaleX = m_pBetween->scaleY = 0;
    m_pBetween->a = m_pBetween->r = m_pBetween->g = m_pBetween->b = 0;
    // May stay null if the bone has no armature yet; play() looks it up again.
    m_pAnimation = bone && bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void CCTween::setMovementBoneData(CCMovementBoneData* data)
{
    if (data == m_pMovementBoneData) return;
    // The new track is retained before the old one is released, and the early return leaves the
    // count alone when the track is unchanged.
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(m_pMovementBoneData);
    m_pMovementBoneData = data;
}

// A track must have been set before this is called.
CCFrameData* CCTween::frameAt(int index) const { return m_pMovementBoneData->getFrameData(index); }

void CCTween::play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing)
{
    // A missing or empty track leaves the current playback as it was.
    if (!movementBoneData || movementBoneData->frameList.count() == 0) return;
    // Has to be compared before setMovementBoneData() replaces the old track.
    bool differentMovement = movementBoneData != m_pMovementBoneData;
    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    m_eLoopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
    setMovementBoneData(movementBoneData);
    m_iRawDuration = (int)movementBoneData->duration;
    resetKeyWalk();
    m_bPassLastFrame = false;
    if (m_pBone && m_pBone->getArmature()) m_pAnimation = m_pBone->getArmature()->getAnimation();

    CCFrameData* first = frameAt(0);
    m_pTweenData->displayIndex = first->displayIndex;
    // Replaying the same undelayed track doesn't blend from the current pose: the bone stands on
    // its first key for the durationTo frames.
    bool blend = differentMovement && durationTo != 0;
    if (m_iRawDuration == 0 || movementBoneData->frameList.count() == 1) {
        m_eLoopType = SINGLE_FRAME;
        // The first key's display shows from the start of the blend.
        arriveKeyFrame(first);
        setBetween(durationTo == 0 ? first : m_pTweenData, first, true);
        m_eFrameTweenEasing = Linear;
    } else {
        // The track's own scale stretches its pass: 40 frames at a scale of 0.5 take 20.
        m_iDurationTween = (int)((float)durationTween * movementBoneData->scale);
        if (loop && movementBoneData->delay != 0) {
            // A delayed track blends towards where its shifted pass begins (arriving at
            // that key, events included).
            CCFrameData pose;
            pose.copy(m_pTweenData);
            // With a delay of 0.25 the pass begins at 0.75 of the track. Working out that pose
            // overwrites m_pTweenData, so the current pose is saved before and put back after, to
            // serve as the start of the blend.
            tweenNodeTo(walkKeys(1 - movementBoneData->delay));
            CCFrameData target;
            target.copy(m_pTweenData);
            m_pTweenData->copy(&pose);
            setBetween(m_pTweenData, &target, true);
        } else {
            arriveKeyFrame(first);
            setBetween(blend ? m_pTweenData : first, first, true);
        }
    }
    // Applies the starting pose at once instead of waiting for the first tick.
    tweenNodeTo(0);
}

void CCTween::stop()
{
    CCProcessBase::stop();
    resetKeyWalk();
}

void CCTween::gotoAndPlay(int frameIndex)
{
    if (!m_pMovementBoneData) return;
    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;
    // A track with one key has no position to jump to, so only the flags change.
    if (m_eLoopType == SINGLE_FRAME) return;
    CCProcessBase::gotoFrame(frameIndex);
    resetKeyWalk();
    // gotoFrame() must already have set the frame and the pass length. Frame 5 of a dr of 11 gives
    // 0.5, which in a 40-frame pass is 20 elapsed frames.
    m_fCurrentPercent = m_iRawDuration > 1 ? (float)m_iCurFrameIndex / (float)(m_iRawDuration - 1) : 0.f;
    m_fCurrentFrame = (float)m_iNextFrameIndex * m_fCurrentPercent;
}

void CCTween::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    // Must come last, because gotoAndPlay() clears the pause flag.
    pause();
}

// An empty span at 0 makes the next walkKeys() search again, and the zero m_iToIndex makes that
// search begin at the first key.
void CCTween::resetKeyWalk()
{
    m_iTotalDuration = 0;
    m_iBetweenDuration = 0;
    m_iFromIndex = 0;
    m_iToIndex = 0;
}

void CCTween::updateHandler()
{
    if (m_fCurrentPercent >= 1) {
        switch (m_eLoopType) {
        case SINGLE_FRAME:
            // Blended to its one key: nothing more to show.
            m_fCurrentPercent = 1;
            m_bIsComplete = true;
            m_bIsPlaying = false;
            break;
        case ANIMATION_NO_LOOP:
            // The blend ended: the pass starts with what is left of this tick.
            m_eLoopType = ANIMATION_MAX;
            // The overshoot is rescaled from blend length to pass length. A 10-frame blend ending
            // at 1.05 before a 20-frame pass gives 0.05 x 10 / 20 = 0.025, or half a frame.
            m_fCurrentPercent = m_iDurationTween <= 0
                ? 1.f
                : (m_fCurrentPercent - 1) * (float)m_iNextFrameIndex / (float)m_iDurationTween;
            if (m_fCurrentPercent >= 1) {
                m_fCurrentPercent = 1;
                m_bIsComplete = true;
                m_bIsPlaying = false;
            } else {
                m_iNextFrameIndex = m_iDurationTween;
                m_fCurrentFrame = m_fCurrentPercent * (float)m_iNextFrameIndex;
                resetKeyWalk();
            }
            break;
        case ANIMATION_TO_LOOP_FRONT:
            // The blend ended: the first pass starts at its (delayed) beginning.
            m_eLoopType = ANIMATION_LOOP_FRONT;
            // Kept at 1 or more because it is used as a divisor here and in the wrap below.
            m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
            if (m_pMovementBoneData->delay != 0) {
                m_fCurrentFrame = (1 - m_pMovementBoneData->delay) * (float)m_iNextFrameIndex;
                m_fCurrentPercent = m_fCurrentFrame / (float)m_iNextFrameIndex;
            } else {
                m_fCurrentPercent = 0;
                m_fCurrentFrame = 0;
            }
            resetKeyWalk();
            break;
        case ANIMATION_MAX:
            m_fCurrentPercent = 1;
            m_bIsComplete = true;
            m_bIsPlaying = false;
            break;
        default:
            // A loop wraps: this tick still shows the end of the pass; the walk starts
            // again from the first key at the next one.
            m_fCurrentFrame = std::fmod(m_fCurrentFrame, (float)m_iNextFrameIndex);
            m_iTotalDuration = 0;
            m_iBetweenDuration = 0;
            break;
        }
    }
    // Read after the switch, so a tick that ends the blend of a track with several keys already
    // shows the pass. The comparison relies on the order of AnimationType, where the blend states
    // come before the loop states.
    bool blending = m_eLoopType <= ANIMATION_TO_LOOP_BACK;
    // Eases the blend out. Overwriting the progress doesn't build up, since update() derives it
    // afresh from the elapsed frames.
    if (m_fCurrentPercent < 1 && blending) m_fCurrentPercent = std::sin(m_fCurrentPercent * kHalfPi);
    float percent = blending ? m_fCurrentPercent : walkKeys(m_fCurrentPercent);
    // With TWEEN_EASING_MAX no interpolated pose is written, so the bone keeps the values it last
    // received.
    if (m_eFrameTweenEasing != TWEEN_EASING_MAX) tweenNodeTo(percent);
}

// Maps pass progress to progress inside one key segment. With a dr of 21, 0.25 is frame 5; between
// keys at 4 and 8 that gives (5 - 4) / 4 = 0.25 before easing.
float CCTween::walkKeys(float currentPercent)
{
    if (currentPercent > 1 && m_pMovementBoneData->delay != 0) currentPercent = std::fmod(currentPercent, 1.f);
    float playedTime = (float)(m_iRawDuration - 1) * currentPercent;

    // While the time stays inside the current segment the search is skipped, so the key's event
    // and arrival aren't repeated.
    if (playedTime < (float)m_iTotalDuration || playedTime >= (float)(m_iTotalDuration + m_iBetweenDuration)) {
        int length = (int)m_pMovementBoneData->frameList.count();
        CCFrameData* from = nullptr;
        CCFrameData* to = nullptr;
        // Before the first key, and past the last once it was reached: hold that key.
        CCFrameData* firstKey = frameAt(0);
        CCFrameData* lastKey = frameAt(length - 1);
        CCFrameData* held = nullptr;
        if (playedTime < (float)firstKey->frameID) {
            held = firstKey;
        } else if (playedTime >= (float)lastKey->frameID) {
            // The first tick past the last key still goes through the walk, so that key and those
            // jumped over report their events; later ticks only hold it.
            if (m_bPassLastFrame) held = lastKey;
            m_bPassLastFrame = true;
        } else {
            m_bPassLastFrame = false;
        }
        if (held) {
            // Both ends are the same key, so the progress returned doesn't affect the pose.
            setBetween(held, held, false);
            arriveKeyFrame(held);
            return m_fCurrentPercent;
        }

        // Walk on from the key after the last one reached, firing each key's event. Keys
        // out of order in a file cannot make it go round for ever.
        bool events = m_pAnimation && !m_pAnimation->isIgnoreFrameEvent();
        int steps = 0;
        do {
            m_iFromIndex = m_iToIndex;
            from = frameAt(m_iFromIndex);
            m_iTotalDuration = from->frameID;
            m_iToIndex = m_iFromIndex + 1 < length ? m_iFromIndex + 1 : 0;
            to = frameAt(m_iToIndex);
            if (events && !from->strEvent.empty()) {
                m_pAnimation->frameEvent(m_pBone, from->strEvent.c_str(), from->frameID, (int)playedTime);
            }
            // Stops on an exact hit, or at the last key once the time has passed it, before the
            // walk can run round to the first key.
            if (playedTime == (float)from->frameID || (m_bPassLastFrame && m_iFromIndex == length - 1)) break;
        } while ((playedTime < (float)from->frameID || playedTime >= (float)to->frameID) && ++steps <= length);

        m_iBetweenDuration = to->frameID - from->frameID;
        m_eFrameTweenEasing = from->tweenEasing;
        setBetween(from, to, false);
        arriveKeyFrame(from);
    }

    // The segment from the last key back to the first only holds the last key.
    float percent = m_iBetweenDuration <= 0 ? 0.f : (playedTime - (float)m_iTotalDuration) / (float)m_iBetweenDuration;
    // The key's easing wins unless it is Linear, in which case the movement's easing applies.
    CCTweenType type = m_eFrameTweenEasing != Linear ? m_eFrameTweenEasing : m_eTweenEasing;
    if (type != TWEEN_EASING_MAX && type != Linear && !m_bPassLastFrame) {
        const CCFrameData* key = frameAt(m_iFromIndex);
        const float* params = key && !key->easingParams.empty() ? key->easingParams.data() : nullptr;
        int count = params ? (int)key->easingParams.size() : 0;
        percent = CCTweenFunction::tweenTo(percent, type, params, count);
    }
    return percent;
}

// Stores the segment for tweenNodeTo(): x from 10 to 30 becomes a start of 10 and a difference of
// 20, so 0.25 gives 15. Blends pass limit as true, the key walk as false.
void CCTween::setBetween(CCFrameData* from, CCFrameData* to, bool limit)
{
    // A hidden key shows nothing to tween from; a hidden next key holds the current one.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        // Starting from the next key with no difference makes the bone stand in its place rather
        // than slide there from the hidden key's pose.
        m_pFrom->copy(to);
        m_pBetween->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        m_pFrom->copy(from);
        m_pBetween->subtract(to, to, limit);
    } else {
        m_pFrom->copy(from);
        m_pBetween->subtract(from, to, limit);
    }
    // A key that does not tween holds its own values.
    if (!from->isTween) setValues(from);
}

void CCTween::tweenNodeTo(float percent)
{
    if (!m_pFrom->isTween) percent = 0;
    // Built in a separate object because setValues() compares the result with m_pTweenData to
    // detect a colour change.
    CCFrameData& values = *m_pScratch;
    values.CCBaseData::copy(m_pFrom);
    values.x = m_pFrom->x + percent * m_pBetween->x;
    values.y = m_pFrom->y + percent * m_pBetween->y;
    values.scaleX = m_pFrom->scaleX + percent * m_pBetween->scaleX;
    values.scaleY = m_pFrom->scaleY + percent * m_pBetween->scaleY;
    values.skewX = m_pFrom->skewX + percent * m_pBetween->skewX;
    values.skewY = m_pFrom->skewY + percent * m_pBetween->skewY;
    if (m_pBetween->isUseColorInfo) {
        values.isUseColorInfo = true;
        // Rounds to the nearest whole channel value instead of truncating: halfway from 255 to 0
        // is 127.5, stored as 128.
        values.a = (int)std::lround(m_pFrom->a + percent * m_pBetween->a);
        values.r = (int)std::lround(m_pFrom->r + percent * m_pBetween->r);
        values.g = (int)std::lround(m_pFrom->g + percent * m_pBetween->g);
        values.b = (int)std::lround(m_pFrom->b + percent * m_pBetween->b);
    }
    setValues(m_pScratch);
}

void CCTween::arriveKeyFrame(CCFrameData* keyFrame)
{
    if (!keyFrame || !m_pBone) return;
    CCDisplayManager* displayManager = m_pBone->getDisplayManager();
    // A forced display is left alone, but the key's z order, blend function and child movement
    // still apply.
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
    // Must be worked out before the fields are overwritten. Channel differences count only when
    // the new values use colour.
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
        // The transform is marked on every call, the colour only when it changed.
        m_pBone->setTransformDirty(true);
        if (colorChanged) m_pBone->setColorDirty(true);
    }
}

} // namespace extension
} // namespace cocos2d
