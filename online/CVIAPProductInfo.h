#pragma once

#include <string>

#include "base/CCObject.h"

// A product of the store catalogue as the shop shows it.
class CVIAPProductInfo : public cocos2d::CCObject {
public:
    double price = 0;
    std::string id;
    // "IAP Item" when the store gives none.
    std::string title;
    std::string description;
    // The price in the store's currency format ("$4.99").
    std::string localizedPrice;
};
