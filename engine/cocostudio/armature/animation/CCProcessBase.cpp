/*
 * Runs the frame clock that CCTween builds on. play() opens a phase of durationTo frames, and each
 * update() turns seconds into frames, works out progress through the phase and calls
 * updateHandler(), where a subclass decides what follows. Nothing here starts the pass after the
 * blend, except a jump through gotoFrame().
 */
#include "cocostudio/armature/animation/CCProcessBase.h"

#include <cmath>

namespace cocos2d {
namespace extension {

CCProcessBase::CCProcessBase() = default;

CCProcessBase::~CCProcessBase() = default;

void CCProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing)
{
    m_bIsComplete = false;
    m_bIsPause = false;
    m_bIsPlaying = true;
    m_fCurrentFrame = 0;
    m_fCurrentPercent = 0;
    // The first phase is the blend; the subclass moves on to the pass when it ends.
    m_iNextFrameIndex = durationTo;
    m_iDurationTween = durationTween;
    m_eLoopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
    m_eTweenEasing = (CCTweenType)tweenEasing;
}

void CCProcessBase::pause()
{
    m_bIsPause = true;
    m_bIsPlaying = false;
}

void CCProcessBase::resume()
{
    m_bIsPause = false;
    m_bIsPlaying = true;
}

void CCProcessBase::stop()
{
    m_bIsComplete = true;
    m_bIsPlaying = false;
}

// Turns a blend state into its pass state, so the next tick is handled as part of the movement.
void CCProcessBase::gotoFrame(int frameIndex)
{
    if (m_eLoopType == ANIMATION_NO_LOOP) {
        m_eLoopType = ANIMATION_MAX;
    } else if (m_eLoopType == ANIMATION_TO_LOOP_FRONT) {
        m_eLoopType = ANIMATION_LOOP_FRONT;
    }
    m_iCurFrameIndex = frameIndex;
    m_iNextFrameIndex = m_iDurationTween;
}

int CCProcessBase::getCurrentFrameIndex()
{
    m_iCurFrameIndex = (int)((float)(m_iRawDuration - 1) * m_fCurrentPercent);
    return m_iCurFrameIndex;
}

void CCProcessBase::update(float dt)
{
    if (m_bIsComplete || m_bIsPause) return;
    // A long stall (over a second) is skipped rather than jumped through.
    if (m_iRawDuration <= 0 || dt > 1.f || dt < 0.f) return;
    if (m_iNextFrameIndex <= 0) {
        m_fCurrentPercent = 1;
        m_fCurrentFrame = 0;
    } else {
        m_fCurrentFrame += m_fProcessScale * (dt / m_fAnimationInternal);
        // Progress is taken before the wrap, so the handler sees the overshoot: 10.5 of 10 frames
        // gives 1.05, and 0.5 frames stay for the next phase.
        m_fCurrentPercent = m_fCurrentFrame / (float)m_iNextFrameIndex;
        m_fCurrentFrame = std::fmod(m_fCurrentFrame, (float)m_iNextFrameIndex);
    }
    updateHandler();
}

} // namespace extension
} // namespace cocos2d
