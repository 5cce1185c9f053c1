/*
 * Gives the two price texts of a pack. The current price is the store's own text when it has one;
 * otherwise, and for the old price in every case, the catalogue text is parsed and rewritten. The
 * rewrite copies the look of any price the store has answered with, and falls back to a locale
 * formatter when there is none or its look cannot be followed.
 */
#include "ui/store/PKShopPriceText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "data/PKShopGoodInfo.h"
#include "online/CVIAPManager.h"
#include "online/CVIAPProductInfo.h"
#include "platform/store/StoreService.h"

namespace {

// Rounds to the given decimals and swaps the point: 4.99 with two decimals and a comma gives
// "4,99".
std::string fixed(double amount, int decimals, char separator)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, amount);
    std::string result = text;
    for (char& c : result) {
        if (c == '.') c = separator;
    }
    return result;
}

// The store's answer for the pack, when it has one.
const CVIAPProductInfo* storeProduct(const PKShopGoodInfo& good)
{
    CVIAPManager* store = CVIAPManager::getInstance();
    if (!store->isReady()) return nullptr;
    return store->getProductInfo(good.IAP_ID.c_str());
}

// Some pack the store answered for: it sets the format of the whole page.
const CVIAPProductInfo* anyStoreProduct()
{
    CVIAPManager* store = CVIAPManager::getInstance();
    if (!store->isReady()) return nullptr;
    for (const std::string& id : store->getProductIds()) {
        if (const CVIAPProductInfo* product = store->getProductInfo(id.c_str())) return product;
    }
    return nullptr;
}

// Text without a readable amount is returned unchanged. For "9.99 USD" and a store sample "4,99 €"
// worth 4.99, the result is "9,99 €".
std::string catalogueText(const std::string& text)
{
    double amount = 0;
    std::string currency;
    if (!PKShopPriceText::parseCatalogPrice(text, &amount, &currency)) return text;
    if (const CVIAPProductInfo* sample = anyStoreProduct()) {
        std::string written = PKShopPriceText::likeStorePrice(amount, sample->localizedPrice, sample->price);
        if (!written.empty()) return written;
    }
    return kitchen::formatStorePrice(amount, currency, localeForGameLanguage(getGameLanguage()));
}

} // namespace

bool PKShopPriceText::parseCatalogPrice(const std::string& text, double* amount, std::string* currency)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // Refuses text that does not start with a number, as well as infinite, NaN and negative
    // values; the outputs are then left untouched.
    if (end == begin || !std::isfinite(value) || value < 0) return false;
    std::string rest(end);
    size_t first = rest.find_first_not_of(' ');
    *amount = value;
    *currency = first == std::string::npos ? "" : rest.substr(first);
    return true;
}

std::string PKShopPriceText::likeStorePrice(double amount, const std::string& sample, double sampleAmount)
{
    // Two decimals must come first. For the sample "$5.00", a search for "5" would match before
    // the point and turn 9.99 into "$10.00". Whole-number prices such as "500 ¥" are found in the
    // second round.
    for (int decimals : {2, 0}) {
        for (char separator : {'.', ','}) {
            std::string number = fixed(sampleAmount, decimals, separator);
            size_t at = sample.find(number);
            if (at == std::string::npos) continue;
            // A whole match only: "14.99" must not match inside "114.99".
            bool digitBefore = at > 0 && std::isdigit(static_cast<unsigned char>(sample[at - 1]));
            size_t after = at + number.size();
            bool digitAfter = after < sample.size() && std::isdigit(static_cast<unsigned char>(sample[after]));
            if (digitBefore || digitAfter) continue;
            return sample.substr(0, at) + fixed(amount, decimals, separator) + sample.substr(after);
        }
    }
    // Reached, for example, with grouped digits: "1,234.50" contains neither "1234.50" nor
    // "1234,50".
    return "";
}

std::string PKShopPriceText::currentPrice(const PKShopGoodInfo& good)
{
    if (const CVIAPProductInfo* product = storeProduct(good)) return product->localizedPrice;
    return catalogueText(good.crtPrice);
}

// The store's product is not asked here, because its text is the current price.
std::string PKShopPriceText::previousPrice(const PKShopGoodInfo& good) { return catalogueText(good.prevPrice); }
