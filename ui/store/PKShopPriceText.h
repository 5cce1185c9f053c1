#pragma once

#include <string>

struct PKShopGoodInfo;

// The old and the current price of a shop pack, written in one format. The store writes its
// prices in its own locale ("$4.99", "4,99 €") while the catalogue's texts are "4.99 USD";
// the struck-out old price and a pack the store did not answer for follow the store's format
// so that one page never mixes the two.
class PKShopPriceText {
public:
    // "4.99 USD" -> 4.99 and "USD"; false when the text holds no amount.
    static bool parseCatalogPrice(const std::string& text, double* amount, std::string* currency);

    // `amount` written the way the store wrote `sampleAmount` as `sample`; "" when the sample
    // does not show its amount in a way this can follow.
    static std::string likeStorePrice(double amount, const std::string& sample, double sampleAmount);

    // The pack's current and old price as the shop shows them.
    static std::string currentPrice(const PKShopGoodInfo& good);
    static std::string previousPrice(const PKShopGoodInfo& good);
};
