#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "cocostudio/armature/animation/CCProcessBase.h"
#include "cocostudio/armature/datas/CCDatas.h"

namespace cocos2d {
namespace extension {

class CCArmature;
class CCBone;

enum MovementEventType {
    START,
    COMPLETE,
    LOOP_COMPLETE,
};

typedef void (CCObject::*SEL_MovementEventCallFunc)(CCArmature*, MovementEventType, const char*);
typedef void (CCObject::*SEL_FrameEventCallFunc)(CCBone*, const char*, int, int);

#define movementEvent_selector(_SELECTOR) static_cast<::cocos2d::extension::SEL_MovementEventCallFunc>(&_SELECTOR)
#define frameEvent_selector(_SELECTOR) static_cast<::cocos2d::extension::SEL_FrameEventCallFunc>(&_SELECTOR)

// Plays an armature's movements. A play first blends every bone from its current pose to
// the movement's first key over durationTo frames; START is reported when that blend ends
// (inside play() itself when there is no blend), then one pass lasts durationTween frames
// and shows editor frames 0 .. dr - 1. A one-shot movement reports COMPLETE in the tick it
// reaches its end and stops on its last pose; a looping one reports LOOP_COMPLETE at every
// wrap, and its first key's frame event comes one tick after. A movement of no frames
// never advances: it stays playing and never completes. One frame is 1/60 s times
// speedScale x the movement's `sc`; ticks longer than a second are skipped.
//
// Events are queued while the animation ticks and delivered at the end of its tick, before
// the bones take their new pose (frame events first, then movement events), so a handler
// may play another movement, clear the handler or remove the armature. A movement played
// from a handler ticks at once and delivers its own first events from inside that handler.
class CCArmatureAnimation : public CCProcessBase {
public:
    typedef std::function<void(CCArmature*, MovementEventType, const std::string&)> MovementEventListener;
    typedef std::function<void(CCBone*, const std::string&, int, int)> FrameEventListener;

    static CCArmatureAnimation* create(CCArmature* armature);
    CCArmatureAnimation();
    ~CCArmatureAnimation() override;
    virtual bool init(CCArmature* armature);

    // The user's speed factor (the movement's own `sc` multiplies it).
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return m_fSpeedScale; }
    // Older names of the speed factor.
    virtual void setAnimationScale(float animationScale) { setSpeedScale(animationScale); }
    virtual float getAnimationScale() const { return m_fSpeedScale; }

    // -1 (and 10000 for the easing) take the movement's own values; a durationTween of 0
    // means the movement's `dr`.
    virtual void play(const char* animationName, int durationTo = -1, int durationTween = -1, int loop = -1,
                      int tweenEasing = TWEEN_EASING_MAX);
    // By index in file order.
    virtual void playWithIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                               int tweenEasing = TWEEN_EASING_MAX);
    virtual void playByIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                             int tweenEasing = TWEEN_EASING_MAX)
    {
        playWithIndex(animationIndex, durationTo, durationTween, loop, tweenEasing);
    }
    // Plays the movements one after the other (each once), from the start again when loop.
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);

    // Jumps within the current movement; the frame events passed over are not fired.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    void pause() override;
    void resume() override;
    void stop() override;

    int getMovementCount() const;
    // Advances the movement and the bones' tracks, then delivers the events.
    void update(float dt) override;
    // The movement playing; empty before the first play and once it completed or stopped.
    std::string getCurrentMovementID() const;
    CCMovementData* getCurrentMovementData() const { return m_pMovementData; }

    // target is not retained. A null target or selector clears the handler.
    void setMovementEventCallFunc(CCObject* target, SEL_MovementEventCallFunc callFunc);
    void setFrameEventCallFunc(CCObject* target, SEL_FrameEventCallFunc callFunc);
    // std::function forms; setting one replaces the selector form and vice versa.
    void setMovementEventCallFunc(MovementEventListener listener);
    void setFrameEventCallFunc(FrameEventListener listener);

    void setAnimationData(CCAnimationData* data);
    CCAnimationData* getAnimationData() const { return m_pAnimationData; }
    void setUserObject(CCObject* userObject);
    CCObject* getUserObject() const { return m_pUserObject; }
    bool isIgnoreFrameEvent() const { return m_bIgnoreFrameEvent; }
    void setIgnoreFrameEvent(bool ignore) { m_bIgnoreFrameEvent = ignore; }

    // For the tweens.
    void dispatchEvents();
    void frameEvent(CCBone* bone, const char* frameEventName, int originFrameIndex, int currentFrameIndex);
    void movementEvent(CCArmature* armature, MovementEventType movementType, const char* movementID);

protected:
    void updateHandler() override;
    void updateMovementList();

    struct QueuedFrameEvent {
        CCBone* bone; // retained while queued
        std::string name;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct QueuedMovementEvent {
        MovementEventType type;
        std::string movementID;
    };

    CCAnimationData* m_pAnimationData = nullptr;
    CCMovementData* m_pMovementData = nullptr;
    CCArmature* m_pArmature = nullptr; // weak: the armature owns us
    std::string m_strMovementID;
    float m_fSpeedScale = 1.f;
    CCArray* m_pTweenList = nullptr;
    bool m_bIgnoreFrameEvent = false;
    CCObject* m_pUserObject = nullptr;

    bool m_bOnMovementList = false;
    bool m_bMovementListLoop = false;
    unsigned int m_uMovementIndex = 0;
    int m_iMovementListDurationTo = -1;
    std::vector<std::string> m_movementList;

    CCObject* m_pMovementEventTarget = nullptr;
    SEL_MovementEventCallFunc m_pMovementEventCallFunc = nullptr;
    MovementEventListener m_movementEventListener;
    CCObject* m_pFrameEventTarget = nullptr;
    SEL_FrameEventCallFunc m_pFrameEventCallFunc = nullptr;
    FrameEventListener m_frameEventListener;

    std::deque<QueuedFrameEvent> m_frameEvents;
    std::deque<QueuedMovementEvent> m_movementEvents;
    int m_iDispatchDepth = 0;
};

} // namespace extension
} // namespace cocos2d
