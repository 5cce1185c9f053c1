#pragma once

#include "gameplay/PKReachableItem.h"

namespace cocos2d {
class CCSprite;
}

// The trash can (reachable item of kind 5): the chef throws a carried item away here.
class PKTrash : public PKReachableItem {
public:
    PKTrash();
    static PKTrash* create();

    // Tap feedback: a short grey flash and the check mark.
    void playTapEffect();
    void hideCheckMark();
    void hideCheckMarkLater();
    // Back to rest for a replayed level: no flash, no check mark.
    void reset();
    cocos2d::CCSprite* getCheckMark() const { return m_checkMark; }

    void onEnter() override;
    void onExit() override;

private:
    cocos2d::CCSprite* m_checkMark = nullptr;
};
