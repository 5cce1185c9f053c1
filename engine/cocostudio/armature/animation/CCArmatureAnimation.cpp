/*
 * Plays the movements of one armature, keeps the bones' tweens in step with them and reports
 * start, completion, loop and key frame events. play() resolves the timing, starts a tween for
 * each bone with a track and ticks the armature once. After that update() advances the movement,
 * then the tweens, and only then delivers the events, which are queued in the meantime so that
 * handlers do not run in the middle of a step. A list of movements is chained by
 * updateMovementList(), called whenever a movement completes. Animation data has to be set before
 * anything can play.
 */
#include "cocostudio/armature/animation/CCArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCTween.h"
#include "cocostudio/armature/display/CCDisplayManager.h"

namespace cocos2d {
namespace extension {

CCArmatureAnimation* CCArmatureAnimation::create(CCArmature* armature)
{
    auto* animation = new CCArmatureAnimation();
    if (animation->init(armature)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

CCArmatureAnimation::CCArmatureAnimation() = default;

CCArmatureAnimation::~CCArmatureAnimation()
{
    // Events still waiting hold a reference to their bone, taken in frameEvent().
    for (QueuedFrameEvent& e : m_frameEvents) CC_SAFE_RELEASE(e.bone);
    CC_SAFE_RELEASE(m_pTweenList);
    CC_SAFE_RELEASE(m_pAnimationData);
    CC_SAFE_RELEASE(m_pMovementData);
    CC_SAFE_RELEASE(m_pUserObject);
}

bool CCArmatureAnimation::init(CCArmature* armature)
{
    // Stored without a retain, so the pointer is good only as long as the armature lives.
    m_pArmature = armature;
    m_pTweenList = new CCArray();
    return true;
}

// The playing movement has a reference of its own and carries on with the old data until the next
// play().
void CCArmatureAnimation::setAnimationData(CCAnimationData* data)
{
    if (data == m_pAnimationData) return;
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(m_pAnimationData);
    m_pAnimationData = data;
}

void CCArmatureAnimation::setUserObject(CCObject* userObject)
{
    if (userObject == m_pUserObject) return;
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = userObject;
}

void CCArmatureAnimation::setSpeedScale(float speedScale)
{
    m_fSpeedScale = speedScale;
    // The movement's own scale multiplies in: a speed of 2 on a movement with scale 0.5 runs at 1.
    // Without a movement the speed is used alone, and play() computes the product later.
    m_fProcessScale = m_pMovementData ? speedScale * m_pMovementData->scale : speedScale;
    for (CCObject* o : *m_pTweenList) static_cast<CCTween*>(o)->setProcessScale(m_fProcessScale);
}

void CCArmatureAnimation::pause()
{
    // The tweens keep their own clocks, so they have to be paused along with the movement or the
    // bones would run on without it.
    for (CCObject* o : *m_pTweenList) static_cast<CCTween*>(o)->pause();
    CCProcessBase::pause();
}

void CCArmatureAnimation::resume()
{
    for (CCObject* o : *m_pTweenList) static_cast<CCTween*>(o)->resume();
    CCProcessBase::resume();
}

void CCArmatureAnimation::stop()
{
    for (CCObject* o : *m_pTweenList) static_cast<CCTween*>(o)->stop();
    m_pTweenList->removeAllObjects();
    // Also ends a movement list, so nothing follows the stopped movement.
    m_bOnMovementList = false;
    CCProcessBase::stop();
}

int CCArmatureAnimation::getMovementCount() const
{
    return m_pAnimationData ? m_pAnimationData->getMovementCount() : 0;
}

std::string CCArmatureAnimation::getCurrentMovementID() const
{
    // Empty once the movement has completed, although m_strMovementID still holds the name.
    return m_bIsComplete ? std::string() : m_strMovementID;
}

// All checks come before the first change, so an unknown name or missing data leaves the current
// movement playing.
void CCArmatureAnimation::play(const char* animationName, int durationTo, int durationTween, int loop, int tweenEasing)
{
    const char* armatureName = m_pArmature ? m_pArmature->getName().c_str() : "?";
    if (!m_pAnimationData) {
        CCLOG("CCArmatureAnimation: armature '%s' has no animation data; cannot play '%s'", armatureName,
              animationName ? animationName : "");
        return;
    }
    CCMovementData* movement = animationName ? m_pAnimationData->getMovement(animationName) : nullptr;
    if (!movement) {
        CCLOG("CCArmatureAnimation: armature '%s' has no movement '%s'", armatureName,
              animationName ? animationName : "(null)");
        return;
    }
    // animationName may point into the movement list being replaced below.
    std::string name = animationName;
    // Retained before the old one is released, since both may be the same movement being
    // restarted.
    movement->retain();
    CC_SAFE_RELEASE(m_pMovementData);
    m_pMovementData = movement;
    m_strMovementID = name;
    m_iRawDuration = movement->duration;
    m_fProcessScale = m_fSpeedScale * movement->scale;

    // Fills in what the caller left open: -1 takes either duration from the movement,
    // TWEEN_EASING_MAX its easing and a negative loop its loop flag. A durationTween that is still
    // 0 becomes the movement's length, so a 30-frame movement then plays over 30 frames.
    durationTo = durationTo == -1 ? movement->durationTo : durationTo;
    durationTween = durationTween == -1 ? movement->durationTween : durationTween;
    durationTween = durationTween == 0 ? movement->duration : durationTween;
    tweenEasing = tweenEasing == TWEEN_EASING_MAX ? movement->tweenEasing : tweenEasing;
    loop = loop < 0 ? (movement->loop ? 1 : 0) : loop;
    durationTo = std::max(0, durationTo);

    // A direct play() ends a running movement list; updateMovementList() sets the flag again after
    // its own call.
    m_bOnMovementList = false;
    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // A movement of length 0 is a single frame even when looping is asked for. The other two types
    // begin with the blend of durationTo frames and move on in updateHandler().
    m_eLoopType = m_iRawDuration == 0 ? SINGLE_FRAME : loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;

    // Only tweens in this list are stepped by update(). A bone that ignores movement data and has
    // no track here is neither stopped nor hidden, but its tween drops out of the list.
    m_pTweenList->removeAllObjects();
    if (!m_pArmature) return;
    CCDictionary* bones = m_pArmature->getBoneDic();
    for (CCDictElement* element : bones->elements()) {
        auto* bone = static_cast<CCBone*>(element->getObject());
        CCMovementBoneData* track = movement->getMovementBoneData(bone->getName().c_str());
        CCTween* tween = bone->getTween();
        if (track && track->frameList.count() > 0) {
            m_pTweenList->addObject(tween);
            // Every track gets the movement's length, so that all tweens run over the same span.
            track->duration = (float)movement->duration;
            tween->play(track, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(m_fProcessScale);
        } else if (!bone->isIgnoreMovementBoneData()) {
            // Bones without a track in this movement are not shown while it plays.
            bone->getDisplayManager()->changeDisplayByIndex(-1, false);
            tween->stop();
        }
    }
    // A tick of no time: a movement without a blend reports START, and its first keys
    // their events, before play() returns.
    m_pArmature->update(0);
}

void CCArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int durationTween, int loop,
                                        int tweenEasing)
{
    // The index follows the order of movementNames; outside that range the current movement goes
    // on.
    if (!m_pAnimationData || animationIndex < 0 || animationIndex >= (int)m_pAnimationData->movementNames.size()) {
        CCLOG("CCArmatureAnimation: armature '%s' has no movement %d (it has %d)",
              m_pArmature ? m_pArmature->getName().c_str() : "?", animationIndex, getMovementCount());
        return;
    }
    std::string name = m_pAnimationData->movementNames[(size_t)animationIndex];
    play(name.c_str(), durationTo, durationTween, loop, tweenEasing);
}

void CCArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop)
{
    m_movementList = movementNames;
    m_bMovementListLoop = loop;
    m_iMovementListDurationTo = durationTo;
    m_uMovementIndex = 0;
    m_bOnMovementList = true;
    // Starts the first entry at once. An empty list only clears the list flag and leaves the
    // current movement alone.
    updateMovementList();
}

// Indices without a movement are dropped and the rest keep their order: with three movements, {0,
// 7, 2} plays the first and the third.
void CCArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    for (int index : movementIndexes) {
        if (m_pAnimationData && index >= 0 && index < (int)m_pAnimationData->movementNames.size()) {
            names.push_back(m_pAnimationData->movementNames[(size_t)index]);
        } else {
            CCLOG("CCArmatureAnimation: armature '%s' has no movement %d; left out of the list",
                  m_pArmature ? m_pArmature->getName().c_str() : "?", index);
        }
    }
    playWithNames(names, durationTo, loop);
}

void CCArmatureAnimation::updateMovementList()
{
    if (!m_bOnMovementList) return;
    if (m_movementList.empty()) {
        m_bOnMovementList = false;
        return;
    }
    // A looping list of two entries reaches index 2 after the second one and wraps to 0; a list
    // that does not loop ends here.
    if (m_uMovementIndex >= m_movementList.size()) {
        if (!m_bMovementListLoop) {
            m_bOnMovementList = false;
            return;
        }
        m_uMovementIndex = 0;
    }
    // The name is copied and the index moved on before play(), because play() can run handlers
    // that replace the list.
    std::string name = m_movementList[m_uMovementIndex++];
    // Played with loop 0 whatever the movement's own setting, since a looping entry would never
    // complete and the list would stay on it.
    play(name.c_str(), m_iMovementListDurationTo, -1, 0);
    // play() has just cleared the flag, and without this the list would end after one entry.
    m_bOnMovementList = true;
}

void CCArmatureAnimation::gotoAndPlay(int frameIndex)
{
    if (!m_pMovementData || frameIndex < 0 || frameIndex >= m_pMovementData->duration) {
        CCLOG("CCArmatureAnimation: armature '%s': frame %d is outside movement '%s'",
              m_pArmature ? m_pArmature->getName().c_str() : "?", frameIndex, m_strMovementID.c_str());
        return;
    }
    // The keys jumped over fire no events.
    bool ignoreFrameEvent = m_bIgnoreFrameEvent;
    m_bIgnoreFrameEvent = true;
    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;
    CCProcessBase::gotoFrame(frameIndex);
    // Frames count from 0, so the last one is duration - 1: frame 15 of 31 gives 15 / 30 = 0.5. A
    // one-frame movement uses 0 to avoid dividing by zero.
    m_fCurrentPercent
        = m_pMovementData->duration > 1 ? (float)frameIndex / (float)(m_pMovementData->duration - 1) : 0.f;
    m_fCurrentFrame = (float)m_iNextFrameIndex * m_fCurrentPercent;
    for (CCObject* o : *m_pTweenList) static_cast<CCTween*>(o)->gotoAndPlay(frameIndex);
    // A tick of no time puts the bones into the new pose right away.
    if (m_pArmature) m_pArmature->update(0);
    // The earlier value is restored instead of false, because a jump made from a frame event
    // handler finds the flag already set.
    m_bIgnoreFrameEvent = ignoreFrameEvent;
}

void CCArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    // Runs even when the frame was refused, so a bad index pauses the movement where it stands.
    pause();
}

// Acts when the current phase is full. Without looping the phases are blend, one pass, complete;
// with looping they are blend, then passes that repeat until something else is played or stopped.
void CCArmatureAnimation::updateHandler()
{
    if (m_fCurrentPercent < 1) return;
    switch (m_eLoopType) {
    case ANIMATION_NO_LOOP:
        // The blend ended: the pass starts with what is left of this tick.
        m_eLoopType = ANIMATION_MAX;
        // A 10-frame blend that reaches 1.2 leaves 0.2 * 10 = 2 frames; in a pass of 40 frames
        // these are 2 / 40 = 0.05.
        m_fCurrentFrame = (m_fCurrentPercent - 1) * (float)m_iNextFrameIndex;
        m_fCurrentPercent = m_fCurrentFrame / (float)m_iDurationTween;
        if (m_fCurrentPercent < 1) {
            m_iNextFrameIndex = m_iDurationTween;
            movementEvent(m_pArmature, START, m_strMovementID.c_str());
        }
        break;
    case ANIMATION_MAX:
    case SINGLE_FRAME:
        m_fCurrentPercent = 1;
        // The state is set and COMPLETE queued before the list moves on, because play() overwrites
        // both the flags and the movement name. It also puts COMPLETE ahead of the next movement's
        // START.
        m_bIsComplete = true;
        m_bIsPlaying = false;
        movementEvent(m_pArmature, COMPLETE, m_strMovementID.c_str());
        updateMovementList();
        break;
    case ANIMATION_TO_LOOP_FRONT:
        m_eLoopType = ANIMATION_LOOP_FRONT;
        m_fCurrentPercent = std::fmod(m_fCurrentPercent, 1.f);
        // Without a blend the length is 0, and fmod by 0 would give NaN.
        m_fCurrentFrame = m_iNextFrameIndex == 0 ? 0 : std::fmod(m_fCurrentFrame, (float)m_iNextFrameIndex);
        // At least 1, as the loop case below divides by this length.
        m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
        movementEvent(m_pArmature, START, m_strMovementID.c_str());
        break;
    default:
        // Keeps the overshoot so that loops do not drift: frame 42.5 of a 40-frame pass continues
        // at 2.5.
        m_fCurrentFrame = std::fmod(m_fCurrentFrame, (float)m_iNextFrameIndex);
        movementEvent(m_pArmature, LOOP_COMPLETE, m_strMovementID.c_str());
        break;
    }
}

// The movement advances before the tweens, so one that starts during this tick has its tweens in
// the list when they are stepped.
void CCArmatureAnimation::update(float dt)
{
    // A handler may remove (and so release) the armature; keep both alive until done.
    CCArmature* armature = m_pArmature;
    CC_SAFE_RETAIN(armature);
    retain();
    CCProcessBase::update(dt);
    // Tweens of a movement started meanwhile (the next of a list) are stepped too.
    for (unsigned int i = 0; i < m_pTweenList->count(); ++i) {
        static_cast<CCTween*>(m_pTweenList->objectAtIndex(i))->update(dt);
    }
    dispatchEvents();
    CC_SAFE_RELEASE(armature);
    // Must stay last: this may be the final reference, and no member may be touched after it.
    release();
}

// The target and callback form and the listener form exclude each other; setting one clears the
// other. The target is not retained, so it has to be unset before it goes away.
void CCArmatureAnimation::setMovementEventCallFunc(CCObject* target, SEL_MovementEventCallFunc callFunc)
{
    m_pMovementEventTarget = target;
    m_pMovementEventCallFunc = callFunc;
    m_movementEventListener = nullptr;
}

void CCArmatureAnimation::setFrameEventCallFunc(CCObject* target, SEL_FrameEventCallFunc callFunc)
{
    m_pFrameEventTarget = target;
    m_pFrameEventCallFunc = callFunc;
    m_frameEventListener = nullptr;
}

// An empty listener turns reporting off, since it clears the other form too.
void CCArmatureAnimation::setMovementEventCallFunc(MovementEventListener listener)
{
    m_pMovementEventTarget = nullptr;
    m_pMovementEventCallFunc = nullptr;
    m_movementEventListener = std::move(listener);
}

void CCArmatureAnimation::setFrameEventCallFunc(FrameEventListener listener)
{
    m_pFrameEventTarget = nullptr;
    m_pFrameEventCallFunc = nullptr;
    m_frameEventListener = std::move(listener);
}

void CCArmatureAnimation::frameEvent(CCBone* bone, const char* frameEventName, int originFrameIndex,
                                     int currentFrameIndex)
{
    // Without a handler nothing is queued, so one that is set later does not receive old events.
    bool handled = (m_pFrameEventTarget && m_pFrameEventCallFunc) || m_frameEventListener;
    if (!handled || !bone) return;
    // Keeps the bone alive until delivery, even if an earlier handler removes it; dispatchEvents()
    // releases it.
    bone->retain();
    m_frameEvents.push_back({bone, frameEventName ? frameEventName : "", originFrameIndex, currentFrameIndex});
}

void CCArmatureAnimation::movementEvent(CCArmature* armature, MovementEventType movementType, const char* movementID)
{
    bool handled = (m_pMovementEventTarget && m_pMovementEventCallFunc) || m_movementEventListener;
    if (!handled) return;
    // The name is copied, because m_strMovementID may belong to the next movement by the time of
    // delivery.
    m_movementEvents.push_back({movementType, movementID ? movementID : ""});
}

// Frame events go out before movement events, each kind in the order queued. A key on the last
// frame is thus reported ahead of the COMPLETE of the same tick.
void CCArmatureAnimation::dispatchEvents()
{
    // A handler that plays a movement ticks the armature, which delivers what is still
    // queued (and what that play queued) from inside the handler. The depth limit only
    // guards the stack against handlers that restart movements without end.
    constexpr int kMaxNesting = 32;
    // At the depth limit the events stay queued, and the loops of the outer calls deliver them.
    if (m_iDispatchDepth >= kMaxNesting || (m_frameEvents.empty() && m_movementEvents.empty())) return;
    ++m_iDispatchDepth;
    CCArmature* armature = m_pArmature;
    CC_SAFE_RETAIN(armature);
    retain();

    while (!m_frameEvents.empty()) {
        // Taken off the queue before the handler runs, since a nested dispatch works on the same
        // queue and would deliver it again.
        QueuedFrameEvent e = std::move(m_frameEvents.front());
        m_frameEvents.pop_front();
        // Movements played from a frame event report no frame events of their own.
        bool ignoreFrameEvent = m_bIgnoreFrameEvent;
        m_bIgnoreFrameEvent = true;
        if (m_pFrameEventTarget && m_pFrameEventCallFunc) {
            (m_pFrameEventTarget->*m_pFrameEventCallFunc)(e.bone, e.name.c_str(), e.originFrameIndex,
                                                          e.currentFrameIndex);
        } else if (m_frameEventListener) {
            // A copy: the handler may replace or clear itself.
            FrameEventListener listener = m_frameEventListener;
            listener(e.bone, e.name, e.originFrameIndex, e.currentFrameIndex);
        }
        // Restored to the saved value, because nested dispatches can reach this point while an
        // outer one still needs the flag set.
        m_bIgnoreFrameEvent = ignoreFrameEvent;
        e.bone->release();
    }
    while (!m_movementEvents.empty()) {
        QueuedMovementEvent e = std::move(m_movementEvents.front());
        m_movementEvents.pop_front();
        if (m_pMovementEventTarget && m_pMovementEventCallFunc) {
            (m_pMovementEventTarget->*m_pMovementEventCallFunc)(armature, e.type, e.movementID.c_str());
        } else if (m_movementEventListener) {
            MovementEventListener listener = m_movementEventListener;
            listener(armature, e.type, e.movementID);
        }
    }

    --m_iDispatchDepth;
    // The references taken above are given back last, as a handler may have dropped all the
    // others.
    CC_SAFE_RELEASE(armature);
    release();
}

} // namespace extension
} // namespace cocos2d
