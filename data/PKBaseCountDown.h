#pragma once

#include <vector>

#include "nodes/CCNode.h"

class PKDataManager;

// A countdown that ticks once per interval while it is part of the running scene (the
// engine holds its schedule paused otherwise) and tells a list of observers after every
// tick. Screens add a countdown as a child to make it tick, register their refresh
// function as an observer, and remove both when they close; observers are not retained.
class PKBaseCountDown : public cocos2d::CCNode {
public:
    // Appends the pair unless an entry with the same target exists.
    virtual void addObserver(cocos2d::CCObject* target, cocos2d::SEL_CallFunc function);
    // Removes the first entry with that target.
    virtual void removeObserver(cocos2d::CCObject* target);
    // One tick; the base tells the observers.
    virtual void tick(float dt);
    // Schedules the tick every interval seconds, unless it already runs.
    virtual void start(float interval);
    virtual void stop();
    // Calls every observer in registration order (an observer may remove itself).
    virtual void notifyObservers();

    // Whether the tick is scheduled.
    bool isTicking() const { return m_ticking; }
    size_t observerCount() const { return m_observers.size(); }

protected:
    PKBaseCountDown() = default;
    ~PKBaseCountDown() override;

    // Asked each time rather than kept: the data manager may be purged and made again while
    // a countdown lives on in a scene.
    static PKDataManager* dataManager();

private:
    struct Observer {
        cocos2d::CCObject* target;
        cocos2d::SEL_CallFunc function;
    };
    std::vector<Observer> m_observers;
    bool m_ticking = false;
};
