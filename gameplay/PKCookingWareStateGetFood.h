#pragma once

#include "gameplay/PKCookingWareState.h"

// The dish is ready and waits to be taken. A burn clock runs (unless the burn time is 0,
// the make-food tutorial runs or the ware never burns): its overlay blinks from half time
// and at 100 % the dish burns; the burnt dish then waits to be taken.
class PKCookingWareStateGetFood : public PKCookingWareState {
public:
    // foodBurnTime: the food's burn time in seconds, before the ware's burn speed.
    PKCookingWareStateGetFood(PKStateMachine* machine, float foodBurnTime);

    void enter() override;
    PKStateBase* handleEvent(cocos2d::CCObject* event) override;

    void buildBurnClock();
    void onBurnt();
    void onBurnWarning();
    void removeClock();

    float getBurnTime() const { return m_burnTime; }

private:
    void stopBurningSound();

    cocos2d::CCNode* m_clock = nullptr;
    float m_burnTime;
    int m_soundPlaying = -1;
};
