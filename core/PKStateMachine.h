#pragma once

#include <memory>

#include "core/PKStateBase.h"

// The current state of an owner (a cooking ware, the chef) and the one it left last. The
// state left by a transition stays alive until the next operation of the machine, so a
// state may trigger its own replacement from inside its code. The machine owns and deletes
// its states. Embedded in its owner; main thread only.
class PKStateMachine {
public:
    explicit PKStateMachine(void* owner);
    // Deletes the kept previous state; exits and deletes the current one.
    ~PKStateMachine();
    PKStateMachine(const PKStateMachine&) = delete;
    PKStateMachine& operator=(const PKStateMachine&) = delete;

    void* getOwner() const { return m_owner; }
    PKStateBase* getCurrentState() const { return m_current.get(); }
    PKStateBase* getPreviousState() const { return m_previous.get(); }

    // Deletes the kept previous state; with a state, exits the current one (which is kept
    // as previous) and enters the new one, which the machine now owns. Null changes
    // nothing else; the current state itself changes nothing.
    void changeState(PKStateBase* state);
    // Deletes the kept previous state, then asks the current state for its next state and
    // moves to it as changeState does. A state answering null (or itself) stays.
    void handleEvent(cocos2d::CCObject* event);

private:
    struct Deleter {
        void operator()(PKStateBase* state) const;
    };
    using StatePtr = std::unique_ptr<PKStateBase, Deleter>;

    void moveTo(PKStateBase* state);

    StatePtr m_current;
    StatePtr m_previous;
    void* m_owner = nullptr;
};
