#pragma once

#include "cocos2d.h"

class PKMoneyBar;

// A currency icon flying from its place on the money bar to a point on the screen, the way
// the map and the play screen show gems, coins, energy or stars being spent.
class PKRewardIconFlight {
public:
    // Flying speed in points per second.
    static constexpr float kSpeed = 800.f;

    // The icon of kind (1 gem, 2 coin, 3 energy, 4 star; the Christmas star on map type 2)
    // starts at the bar's icon, is added to parent at zOrder and flies to point on a Bezier
    // curve, eased in, shrinking to 0.6; then target->selector (icon). Positions are world
    // positions: parent is a screen root at the origin. For another kind, without a bar or
    // without the picture nothing flies: null, and target->selector (null) at once.
    static cocos2d::CCSprite* fly(cocos2d::CCNode* parent, int zOrder, PKMoneyBar* bar, int kind, int mapType,
                                  const cocos2d::CCPoint& point, cocos2d::CCObject* target,
                                  cocos2d::SEL_CallFuncO selector);
    // The picture of a kind ("" for another kind).
    static const char* frameName(int kind, int mapType);
};
