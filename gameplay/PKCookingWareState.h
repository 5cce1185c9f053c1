#pragma once

#include <cstdint>

#include "core/PKStateBase.h"

namespace cocos2d {
class CCNode;
class CCProgressTimer;
} // namespace cocos2d
class PKCookingWare;
class PKCookingWareArmature;
class PKStateMachine;

// Base of the four cooking-ware states: the machine, its ware and the work/burn clock they
// show at the ware's clock slot (face, radial progress, front, turning hand and, for the
// burn clock, a warning overlay).
class PKCookingWareState : public PKStateBase {
public:
    // Clock children.
    enum ClockTag { kClockFace = 0, kClockFront = 1, kClockHand = 2, kClockOverlay = 3, kClockRadial = 12 };

    PKCookingWareState(PKStateMachine* machine, int stateCode);

    PKCookingWare* getWare() const { return m_ware; }

protected:
    // The event's kind, 0 for anything else.
    static int kindOf(cocos2d::CCObject* event);
    static int64_t valueOf(cocos2d::CCObject* event);
    // The ware's armature, or null when it is drawn by a picture.
    PKCookingWareArmature* armature() const;
    void playMovement(int index);
    void pauseArmature(bool pause);
    // PAUSE or RESUME: the ware's animation and the clock's moving parts.
    void pauseWithClock(cocos2d::CCObject* event, cocos2d::CCNode* clock);

    // A clock node at the ware's clock slot (z 2, tag 11), radial at 0 %.
    cocos2d::CCNode* buildClock(bool burn);
    // Stops the clock's actions, removes it and forgets it.
    void removeClock(cocos2d::CCNode*& clock);
    static cocos2d::CCProgressTimer* radialOf(cocos2d::CCNode* clock);
    // Pauses or resumes the clock node and its moving parts.
    static void pauseClockNodes(cocos2d::CCNode* clock, bool pause);
    static void pauseNode(cocos2d::CCNode* node, bool pause);
    void postSound(unsigned event, int object) const;

    PKStateMachine* m_machine;
    PKCookingWare* m_ware;
};
