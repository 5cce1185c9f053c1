#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/StoreService.h"

namespace cocos2d {
class MainLoop;
}

namespace kitchen {

// The store of the desktop game. It sells the products its source knows after the player
// confirms in an overlay that says no money is charged, and delivers the outcome later on
// the main loop as a phone store would. How a confirmed payment ends is a setting:
// "purchased" (default), "failed", or "deferred" (waiting for approval, approved a little
// later). Cancelling fails the payment. Unfinished transactions and the finished purchases
// (for restoring) are kept in a small ledger file, so a purchase the game did not finish is
// delivered again on the next run.
class DesktopStore : public StoreService {
public:
    using ProductSource = std::function<std::optional<StoreProduct>(const std::string& productId)>;
    // Texts of the overlay by key: "store_confirm_title", "store_confirm_message" (with
    // "%s" for the product title, then "%s" for the price), "store_confirm_buy",
    // "store_confirm_cancel".
    using TextLookup = std::function<std::string(const char* key)>;

    enum class Outcome { Purchased, Failed, Deferred };
    static Outcome outcomeFromSetting(const std::string& value);

    struct Options {
        Outcome outcome = Outcome::Purchased;
        // Seconds from a confirmation (or a request) to the store's answer.
        double answerDelay = 0.8;
        // Seconds a deferred payment waits for its approval.
        double approvalDelay = 5.0;
    };

    DesktopStore(cocos2d::MainLoop& loop, std::string ledgerPath, ProductSource products, TextLookup texts,
                 Options options);
    ~DesktopStore() override;

    bool canMakePayments() const override { return true; }
    void setObserver(StoreObserver* observer) override;
    void requestProducts(const std::vector<std::string>& productIds) override;
    void addPayment(const std::string& productId) override;
    void finishTransaction(const std::string& transactionId) override;
    void restoreCompletedTransactions() override;

    // The confirmation message with its two placeholders filled.
    static std::string fillMessage(const std::string& pattern, const std::string& title, const std::string& price);

private:
    void later(double seconds, std::function<void()> task);
    void deliver(const StoreTransaction& transaction);
    void confirmed(const std::string& productId);
    std::string nextTransactionId();
    void loadLedger();
    void saveLedger() const;

    cocos2d::MainLoop& m_loop;
    std::string m_ledgerPath;
    ProductSource m_products;
    TextLookup m_texts;
    Options m_options;
    StoreObserver* m_observer = nullptr;
    std::map<std::string, StoreTransaction> m_unfinished;
    // Product ids of the finished purchases, in order.
    std::vector<std::string> m_purchased;
    // Tasks of this store still queued on the loop see it through this flag.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kitchen
