#pragma once

#include "base/CCObject.h"

// One state of a PKStateMachine (the chef's and the cooking wares' states). A state keeps
// its machine (and through it the owner) itself. States belong to their machine, which
// drops them by releasing the reference they were made with: create them with new and hand
// them over, never autorelease them. Code that must outlive a transition it triggers (an
// action callback of the state) retains the state for that time.
class PKStateBase : public cocos2d::CCObject {
public:
    // Called when the state becomes current.
    virtual void enter() {}
    // The next state for the event (handed over to the machine), or null to stay.
    virtual PKStateBase* handleEvent(cocos2d::CCObject* event) { return nullptr; }
    // Called when the state stops being current.
    virtual void exit() {}
};
