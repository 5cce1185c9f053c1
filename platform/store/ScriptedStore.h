#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/store/StoreService.h"

namespace kitchen {

// The store of tests: it records what the game asks and answers only when the test says
// so. Transactions the game has not finished stay with it and are delivered again by
// deliverUnfinished, as a platform store does after a restart.
class ScriptedStore : public StoreService {
public:
    bool canMakePayments() const override { return paymentsAllowed; }
    void setObserver(StoreObserver* observer) override { m_observer = observer; }
    void requestProducts(const std::vector<std::string>& productIds) override;
    void addPayment(const std::string& productId) override { payments.push_back(productId); }
    void finishTransaction(const std::string& transactionId) override;
    void restoreCompletedTransactions() override { ++restoreRequests; }

    // Answers the last product request with the known products among its identifiers.
    void respondToProducts();
    // Delivers one transaction update; Purchased, Failed and Restored ones stay unfinished
    // until the game finishes them.
    void deliver(const std::string& transactionId, const std::string& productId, StoreTransactionState state);
    // Delivers every unfinished transaction again.
    void deliverUnfinished();
    void finishRestore(bool succeeded);

    StoreObserver* observer() const { return m_observer; }
    bool isUnfinished(const std::string& transactionId) const { return m_unfinished.count(transactionId) > 0; }
    int finishCount(const std::string& transactionId) const;

    bool paymentsAllowed = true;
    std::map<std::string, StoreProduct> knownProducts;
    std::vector<std::vector<std::string>> productRequests;
    std::vector<std::string> payments;
    std::vector<std::string> finished;
    int restoreRequests = 0;

private:
    StoreObserver* m_observer = nullptr;
    std::map<std::string, StoreTransaction> m_unfinished;
};

} // namespace kitchen
