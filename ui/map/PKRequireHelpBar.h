#pragma once

#include "nodes/CCNode.h"

// The small bar on a friend-help barrier's button: three head slots that fill with the
// friends who helped, in the order their help was accepted, and a check mark once three
// have helped. It updates itself when the inbox accepts a help ("nw_got_barrier_help").
class PKRequireHelpBar : public cocos2d::CCNode {
public:
    static constexpr int kBarTag = 50;
    static constexpr int kFirstSlotTag = 100;
    static constexpr int kCheckTag = 1000;
    static constexpr int kSlots = 3;

    static PKRequireHelpBar* create();
    ~PKRequireHelpBar() override;

    void onGotHelp(cocos2d::CCObject* object);

private:
    PKRequireHelpBar() = default;
    bool init() override;
    void addCheckMark();
};
