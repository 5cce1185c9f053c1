/*
 * Records the game's calls in public lists and sends answers to the observer only when one of the
 * driving methods is called. Delivered transactions are held by id until the game finishes them.
 */
#include "platform/store/ScriptedStore.h"

#include <algorithm>

namespace kitchen {

void ScriptedStore::requestProducts(const std::vector<std::string>& productIds)
{
    productRequests.push_back(productIds);
}

void ScriptedStore::finishTransaction(const std::string& transactionId)
{
    // Every call is recorded, even for an id that is not held, so finishCount can reveal a
    // transaction finished twice.
    finished.push_back(transactionId);
    m_unfinished.erase(transactionId);
}

int ScriptedStore::finishCount(const std::string& transactionId) const
{
    return static_cast<int>(std::count(finished.begin(), finished.end(), transactionId));
}

void ScriptedStore::respondToProducts()
{
    // The request is not used up, so calling this again repeats the answer.
    if (!m_observer || productRequests.empty()) return;
    std::vector<StoreProduct> products;
    for (const std::string& id : productRequests.back()) {
        auto known = knownProducts.find(id);
        if (known != knownProducts.end()) products.push_back(known->second);
    }
    m_observer->onProductsReceived(products);
}

void ScriptedStore::deliver(const std::string& transactionId, const std::string& productId, StoreTransactionState state)
{
    StoreTransaction transaction {transactionId, productId, state};
    // A Purchasing update is passed on but not held; a later state for the same id replaces the
    // earlier one.
    if (state != StoreTransactionState::Purchasing) m_unfinished[transactionId] = transaction;
    if (m_observer) m_observer->onTransactionsUpdated({transaction});
}

void ScriptedStore::deliverUnfinished()
{
    if (!m_observer || m_unfinished.empty()) return;
    std::vector<StoreTransaction> transactions;
    // Copied first, as the observer may finish transactions during the call and so change the map.
    for (const auto& [id, transaction] : m_unfinished) transactions.push_back(transaction);
    m_observer->onTransactionsUpdated(transactions);
}

void ScriptedStore::finishRestore(bool succeeded)
{
    if (m_observer) m_observer->onRestoreFinished(succeeded);
}

} // namespace kitchen
