#pragma once

#include "gameplay/PKCookingWareState.h"

// Cooking: the work clock shows for 0.4 s with the items still on the ware, then the items
// go, the working animation and the family's cooking sound run and the radial fills over
// the cook time; at 100 % the dish is ready.
class PKCookingWareStateWork : public PKCookingWareState {
public:
    PKCookingWareStateWork(int foodId, PKStateMachine* machine, float makeTime, float burnTime);
    ~PKCookingWareStateWork() override;

    void enter() override;
    PKStateBase* handleEvent(cocos2d::CCObject* event) override;

    void buildClock();
    void startClock();
    void finishCooking();
    void applyCookTimeChange();

    float getCookTime() const { return m_cookTime; }

private:
    // (speed x make time) / 100 seconds with the override or the ware's work speed.
    float computeCookTime() const;
    void stopCookingSound();

    cocos2d::CCNode* m_clock = nullptr;
    int m_makeTime;
    float m_cookTime;
    float m_burnTime;
    int m_soundPlaying = -1;
    bool m_started = false;
    bool m_finished = false;
};
