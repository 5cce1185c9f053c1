#pragma once

#include "cocostudio/armature/animation/CCProcessBase.h"
#include "cocostudio/armature/datas/CCDatas.h"

namespace cocos2d {
namespace extension {

class CCBone;
class CCArmatureAnimation;

// The track of one bone in the playing movement, stepped by its animation each tick with
// the same timing: first the blend from the pose the bone had to the movement's first key
// (eased with a quarter sine), then passes through the key frames. A pass of a movement of
// `dr` frames plays track time 0 .. dr - 1 (time = (dr - 1) x progress), so a key at frame
// dr or later is never shown. Each key reached switches the bone's display and z-order
// and fires its frame event; a looping track reaches its first key again one tick after
// the wrap. A track of one key only blends to it and fires no event. The values written to
// getTweenData() are deltas on the bind pose (data version 0.3 and later) or the bone's
// whole local transform (older files).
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
    // Jumps to an editor frame; takes effect at the next update (the animation ticks by 0).
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);

    void setAnimation(CCArmatureAnimation* animation) { m_pAnimation = animation; }
    CCArmatureAnimation* getAnimation() const { return m_pAnimation; }
    void setMovementBoneData(CCMovementBoneData* data);
    CCMovementBoneData* getMovementBoneData() const { return m_pMovementBoneData; }
    CCFrameData* getTweenData() const { return m_pTweenData; }
    // Index of the key the bone last reached.
    int getFromIndex() const { return m_iFromIndex; }

protected:
    void updateHandler() override;
    CCFrameData* frameAt(int index) const;
    // Forgets the key segment, so the next walk looks it up again.
    void resetKeyWalk();
    // Finds the key segment at pass progress percent, firing the events of the keys
    // walked over; returns the progress within the segment.
    float walkKeys(float percent);
    // The values go from `from` towards `to` (deltas kept in m_pFrom / m_pBetween); the
    // bone arrives at `from`.
    void setBetween(CCFrameData* from, CCFrameData* to, bool limit);
    void tweenNodeTo(float percent);
    void arriveKeyFrame(CCFrameData* keyFrame);
    void setValues(const CCFrameData* values);

    CCFrameData* m_pTweenData = nullptr;
    CCFrameData* m_pFrom = nullptr;
    CCFrameData* m_pBetween = nullptr;
    CCFrameData* m_pScratch = nullptr; // values being computed
    CCBone* m_pBone = nullptr;         // weak: the bone owns us
    CCArmatureAnimation* m_pAnimation = nullptr;
    CCMovementBoneData* m_pMovementBoneData = nullptr;
    CCTweenType m_eFrameTweenEasing = Linear;
    // The key segment shown: track time totalDuration .. totalDuration + betweenDuration,
    // from key fromIndex to key toIndex (the first key again after the last).
    int m_iTotalDuration = 0;
    int m_iBetweenDuration = 0;
    int m_iFromIndex = 0;
    int m_iToIndex = 0;
    bool m_bPassLastFrame = false;
};

} // namespace extension
} // namespace cocos2d
