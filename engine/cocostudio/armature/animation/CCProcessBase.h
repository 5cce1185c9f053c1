#pragma once

#include "base/CCObject.h"
#include "cocostudio/armature/utils/CCTweenFunction.h"

namespace cocos2d {
namespace extension {

enum AnimationType {
    SINGLE_FRAME = -4,
    ANIMATION_NO_LOOP,
    ANIMATION_TO_LOOP_FRONT,
    ANIMATION_TO_LOOP_BACK,
    ANIMATION_LOOP_FRONT,
    ANIMATION_LOOP_BACK,
    ANIMATION_MAX,
};

// Playback state shared by an armature's animation and its bones' tweens: play / pause /
// stop flags, the speed factor, the durations in editor frames and the progress of the
// current phase. One editor frame lasts getAnimationInternal() seconds (1/60 s). Each
// update adds the tick to the phase's frames and lets the subclass act when a phase ends;
// a movement of no frames never advances, and ticks over a second are skipped.
class CCProcessBase : public CCObject {
public:
    CCProcessBase();
    ~CCProcessBase() override;

    // durationTo: frames of the blend from the current pose; durationTween: frames of one
    // pass of the movement; loop: 0 or 1; tweenEasing: CCTweenType.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    // Playing again, even when already complete.
    virtual void resume();
    virtual void stop();
    // Moves to a frame of the movement (editor frame index) without a blend.
    virtual void gotoFrame(int frameIndex);
    // Editor frame at the current progress: (dr - 1) x progress.
    virtual int getCurrentFrameIndex();
    void update(float dt) override;

    bool isPause() const { return m_bIsPause; }
    bool isComplete() const { return m_bIsComplete; }
    bool isPlaying() const { return m_bIsPlaying; }
    // The same under the engine's older names.
    bool getIsPause() const { return m_bIsPause; }
    bool getIsComplete() const { return m_bIsComplete; }
    bool getIsPlaying() const { return m_bIsPlaying; }

    float getProcessScale() const { return m_fProcessScale; }
    virtual void setProcessScale(float scale) { m_fProcessScale = scale; }
    float getCurrentPercent() const { return m_fCurrentPercent; }
    int getRawDuration() const { return m_iRawDuration; }
    AnimationType getLoopType() const { return m_eLoopType; }
    CCTweenType getTweenEasing() const { return m_eTweenEasing; }
    float getAnimationInternal() const { return m_fAnimationInternal; }
    void setAnimationInternal(float seconds) { m_fAnimationInternal = seconds > 0 ? seconds : 1 / 60.f; }
    float getCurrentFrame() const { return m_fCurrentFrame; }
    int getDurationTween() const { return m_iDurationTween; }

protected:
    virtual void updateHandler() {}

    float m_fProcessScale = 1.f;
    bool m_bIsPause = true;
    bool m_bIsComplete = true;
    bool m_bIsPlaying = false;
    // Progress of the current phase, 0..1 (past 1 in the tick a phase ends).
    float m_fCurrentPercent = 0.f;
    // Frames of the movement as authored (`dr`).
    int m_iRawDuration = 0;
    AnimationType m_eLoopType = ANIMATION_NO_LOOP;
    CCTweenType m_eTweenEasing = Linear;
    float m_fAnimationInternal = 1 / 60.f;
    // Frames of one pass (play length).
    int m_iDurationTween = 0;
    // Frames elapsed in the current phase.
    float m_fCurrentFrame = 0.f;
    int m_iCurFrameIndex = 0;
    // Length in frames of the current phase (the blend, then one pass).
    int m_iNextFrameIndex = 0;
    bool m_bIsLoopBack = false;
};

} // namespace extension
} // namespace cocos2d
