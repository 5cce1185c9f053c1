#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kitchen {

// A product the store sells: its identifier, texts and price in the store's currency.
struct StoreProduct {
    std::string id;
    std::string title;
    std::string description;
    double price = 0;
    // ISO 4217 code of the price ("USD").
    std::string currencyCode;
    // The locale the store writes its prices in ("de_DE"); empty: each currency's own format.
    std::string priceLocale;
};

enum class StoreTransactionState { Purchasing, Purchased, Failed, Restored, Deferred };

struct StoreTransaction {
    std::string transactionId;
    std::string productId;
    StoreTransactionState state = StoreTransactionState::Purchasing;
};

// What the store tells its observer, always later on the main thread (never from inside a
// call into the store).
class StoreObserver {
public:
    virtual ~StoreObserver() = default;
    // The products of a request that the store knows (possibly none).
    virtual void onProductsReceived(const std::vector<StoreProduct>& products) = 0;
    // Transactions that changed state. A transaction stays with the store, and is delivered
    // again to every new observer, until finishTransaction.
    virtual void onTransactionsUpdated(const std::vector<StoreTransaction>& transactions) = 0;
    virtual void onRestoreFinished(bool succeeded) = 0;
};

// The platform store: products, payments and the queue of transactions. A purchase is
// paid when the store reports it Purchased; the game finishes the transaction only once the
// goods are credited and saved, and the store keeps every unfinished transaction across
// runs. DesktopStore is the real implementation on this platform (a confirmation overlay, no
// money charged); ScriptedStore serves tests. Main thread only.
class StoreService {
public:
    virtual ~StoreService() = default;

    virtual bool canMakePayments() const = 0;
    // One observer; setting one delivers the unfinished transactions to it.
    virtual void setObserver(StoreObserver* observer) = 0;
    virtual void requestProducts(const std::vector<std::string>& productIds) = 0;
    virtual void addPayment(const std::string& productId) = 0;
    virtual void finishTransaction(const std::string& transactionId) = 0;
    virtual void restoreCompletedTransactions() = 0;

    // The store of the run; without one installed, a store that cannot take payments.
    static StoreService& shared();
    static void setShared(std::unique_ptr<StoreService> store);
};

} // namespace kitchen

namespace kitchen {

// A price as the store shows it. With a locale, in that locale's way of writing the
// currency ("de_DE": "0,99 $", "zh_CN": "US$0.99"); without one (or one the system does not
// know), the currency's own: "$4.99", "4,99 €", "£4.99", "¥500", else "4.99 CODE".
std::string formatStorePrice(double price, const std::string& currencyCode, const std::string& locale = "");

} // namespace kitchen
