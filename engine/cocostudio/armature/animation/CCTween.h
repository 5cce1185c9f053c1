#pragma once

#include "cocostudio/armature/animation/CCProcessBase.h"
#include "cocostudio/armature/datas/CCDatas.h"

namespace cocos2d {
namespace extension {

class CCBone;
class CCArmatureAnimation;

// The track of one bone in the playing movement. Its animation drives it: first the blend
// from the pose the bone had to the movement's first key (eased with a quarter sine), then
// passes through the key frames, where each key reached switches the bone's display and
// z-order and fires its frame event. The values written to getTweenData() are deltas on the
// bind pose (data version 0.3 and later) or the bone's whole local transform (older files).
class CCTween : public CCProcessBase {
public:
    static CCTween* create(CCBone* bone);
    CCTween();
    ~CCTween() override;
    virtual bool init(CCBone* bone);

    // durationTween is the length of one pass in frames; the track's key frames span the
    // movement's `dr` frames.
    virtual void play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    void stop() override;
    // Jumps to an editor frame without firing the frame events passed over.
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);

    // Tweens are stepped by their animation (blendTo / passTo); a direct update does nothing.
    void update(float dt) override {}

    // Blend progress 0..1.
    void blendTo(float percent);
    // Forgets the keys reached, so the next passTo starts a new pass.
    void restartPass();
    // Pass progress 0..1 (at 1 the last key is reached).
    void passTo(float percent, bool fireEvents = true);

    void setAnimation(CCArmatureAnimation* animation) { m_pAnimation = animation; }
    CCArmatureAnimation* getAnimation() const { return m_pAnimation; }
    void setMovementBoneData(CCMovementBoneData* data);
    CCMovementBoneData* getMovementBoneData() const { return m_pMovementBoneData; }
    CCFrameData* getTweenData() const { return m_pTweenData; }
    // Index of the key the bone last reached (-1: none yet).
    int getFromIndex() const { return m_iFromIndex; }

protected:
    CCFrameData* frameAt(int index) const;
    // Track time (editor frames) at pass progress percent, with the track's loop delay.
    float timeAt(float percent) const;
    // Stateless: the values of the track at a time.
    void valuesAt(float time, CCFrameData* out) const;
    // Reaches every key up to time: events, then the display/z-order of the last one.
    void seek(float time, bool fireEvents);
    void arriveKeyFrame(CCFrameData* keyFrame);
    void setValues(const CCFrameData* values);

    CCFrameData* m_pTweenData = nullptr;
    CCFrameData* m_pFrom = nullptr;    // blend start
    CCFrameData* m_pBetween = nullptr; // blend target - start
    CCFrameData* m_pScratch = nullptr; // values being computed
    CCBone* m_pBone = nullptr;         // weak: the bone owns us
    CCArmatureAnimation* m_pAnimation = nullptr;
    CCMovementBoneData* m_pMovementBoneData = nullptr;
    int m_iFromIndex = -1;
    float m_fLastTime = -1.f;
    bool m_bLoop = false;
};

} // namespace extension
} // namespace cocos2d
