#pragma once

#include <string>

// One real-money pack of the table "Shop".
struct PKShopGoodInfo {
    // Good types of the "type" column.
    enum Type { kTypeCookingWare = 0, kTypeGem = 1, kTypeCoin = 2 };

    int type = kTypeCookingWare;
    int goodId = 0;
    // Platform store product identifier.
    std::string IAP_ID;
    int prevBuyNum = 0;
    // The amount a purchase credits.
    int crtBuyNum = 0;
    std::string prevPrice;
    // Price text; its leading number is the price reported to analytics.
    std::string crtPrice;
    bool popular = false;
    bool bestValue = false;
    std::string pngPath;
    // Badge text; only read for popular or best-value packs.
    std::string evaluate;
};
