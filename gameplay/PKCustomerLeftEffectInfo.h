#pragma once

#include "cocos2d.h"

// What a leave effect shows and where its parts fly: the customer's payment, and the coin
// counter and love bar as points of the play layer.
struct PKCustomerLeftEffectInfo {
    int price = 0;
    int tip = 0;
    int organicBonus = 0;
    cocos2d::CCPoint coinTarget;
    cocos2d::CCPoint smileTarget;
};
