#include "platform/store/StoreService.h"

#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kitchen {

namespace {

// Nothing to buy: no products, no payments.
class ClosedStore : public StoreService {
public:
    bool canMakePayments() const override { return false; }
    void setObserver(StoreObserver*) override {}
    void requestProducts(const std::vector<std::string>&) override {}
    void addPayment(const std::string&) override {}
    void finishTransaction(const std::string&) override {}
    void restoreCompletedTransactions() override {}
};

// Never destroyed at exit: bridges held by other files' statics still detach from it then.
StoreService* g_store = nullptr;

} // namespace

StoreService& StoreService::shared()
{
    if (!g_store) g_store = new ClosedStore();
    return *g_store;
}

void StoreService::setShared(std::unique_ptr<StoreService> store)
{
    delete g_store;
    g_store = store.release();
}

namespace {

// The locale's currency format (ICU); "" when ICU cannot write it.
std::string localePrice(double price, const std::string& currencyCode, const std::string& locale)
{
    if (locale.empty() || currencyCode.size() != 3) return "";
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_CURRENCY, nullptr, 0, locale.c_str(), nullptr, &status);
    if (U_FAILURE(status) || !format) return "";
    // A locale ICU does not know falls back to the process's own: the currency's format reads
    // better than a stranger's.
    UErrorCode found = U_ZERO_ERROR;
    const char* valid = unum_getLocaleByType(format, ULOC_VALID_LOCALE, &found);
    char wanted[16] = {}, got[16] = {};
    uloc_getLanguage(locale.c_str(), wanted, sizeof wanted, &found);
    uloc_getLanguage(valid ? valid : "", got, sizeof got, &found);
    if (U_FAILURE(found) || std::strcmp(wanted, got) != 0) {
        unum_close(format);
        return "";
    }
    UChar currency[4] = {};
    u_charsToUChars(currencyCode.c_str(), currency, 3);
    UChar text[64];
    int32_t length = unum_formatDoubleCurrency(format, price, currency, text, 64, nullptr, &status);
    unum_close(format);
    if (U_FAILURE(status) || length <= 0 || length >= 64) return "";
    // The narrow no-break space (French) is missing from many fonts; the plain one keeps the
    // amount and its sign together as well.
    for (int32_t i = 0; i < length; ++i)
        if (text[i] == 0x202F) text[i] = 0x00A0;
    char utf8[256];
    int32_t written = 0;
    u_strToUTF8(utf8, sizeof utf8, &written, text, length, &status);
    if (U_FAILURE(status) || written <= 0 || written >= (int32_t)sizeof utf8) return "";
    return std::string(utf8, (size_t)written);
}

} // namespace

std::string formatStorePrice(double price, const std::string& currencyCode, const std::string& locale)
{
    std::string written = localePrice(price, currencyCode, locale);
    if (!written.empty()) return written;
    char amount[64];
    if (currencyCode == "JPY" || currencyCode == "KRW") {
        std::snprintf(amount, sizeof amount, "%.0f", std::round(price));
    } else {
        std::snprintf(amount, sizeof amount, "%.2f", price);
    }
    std::string text = amount;
    if (currencyCode == "USD") return "$" + text;
    if (currencyCode == "GBP") return "\u00a3" + text;
    if (currencyCode == "JPY") return "\u00a5" + text;
    if (currencyCode == "EUR") {
        for (char& c : text) {
            if (c == '.') c = ',';
        }
        return text + " \u20ac";
    }
    return currencyCode.empty() ? text : text + " " + currencyCode;
}

} // namespace kitchen
