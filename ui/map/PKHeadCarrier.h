#pragma once

#include <memory>

#include "base/CCWeakRef.h"
#include "nodes/CCNode.h"
#include "ui/map/PKTransitionInfo.h"

namespace cocos2d::extension {
class CCArmature;
}

// An armature that waits beside a barrier and, once the barrier is open, carries the
// player's head over it: the head jumps up to it and shrinks away, the carrier moves to the
// far side, the head jumps down beside the first level behind the barrier and grows back,
// and the carrier leaves and removes itself. It posts "TransportEvent_Start" when it has
// the head, "TransportEvent_Reach" when the head has landed and "TransportEvent_Remove"
// when it goes. A carrier removed before it has set the head down puts the head at the
// landing point at its own scale and still posts "TransportEvent_Remove", so whoever
// waits for the head is not left waiting.
class PKHeadCarrier : public cocos2d::CCNode {
public:
    static constexpr float kPickUpTime = 1.2f; // the head shrinks away
    static constexpr float kJumpTime = 0.8f;
    static constexpr float kJumpHeight = 150.f;
    static constexpr float kCarryTime = 2.0f;
    static constexpr float kSetDownTime = 1.2f; // the head grows back
    static constexpr float kLeaveTime = 1.5f;
    static constexpr float kHeadLift = 100.f;

    // Takes the info. Null when the node cannot be made.
    static PKHeadCarrier* create(std::unique_ptr<PKTransitionInfo> info);
    virtual bool initWithInfo(std::unique_ptr<PKTransitionInfo> info);

    // Starts carrying the head (nothing for null, or while a transport runs).
    void transport(cocos2d::CCNode* head);

    int getLevel() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    const PKTransitionInfo& getInfo() const { return *m_info; }
    cocos2d::extension::CCArmature* getArmature() const { return m_armature; }
    bool isTransporting() const { return m_transporting; }

    void onExit() override;

private:
    PKHeadCarrier() = default;
    cocos2d::CCNode* head() const;
    void onHeadTaken();
    void onCarried();
    void onHeadLanded();
    void onLeft();
    void finish();

    std::unique_ptr<PKTransitionInfo> m_info;
    cocos2d::extension::CCArmature* m_armature = nullptr;
    cocos2d::CCWeakRef m_head;
    int m_level = 0;
    float m_headScale = 1.f;
    bool m_transporting = false; // from the pick-up until the head has landed
    bool m_finished = false;
};
