#include "platform/store/StoreService.h"

#include <cmath>
#include <cstdio>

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

std::string formatStorePrice(double price, const std::string& currencyCode)
{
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
