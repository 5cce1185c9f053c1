/*
 * Product answers from the store fill a map keyed by id, and readiness is announced once that map
 * is as large as the list asked for. Transactions arrive in onTransactionsUpdated: a paid one is
 * journaled, announced and left open until completePurchase closes it, while failed and restored
 * ones are finished at once. initWithProductList has to come first, since it loads the journal and
 * registers this object as the store's observer.
 */
#include "online/IAPAppStore.h"

#include "base/CCString.h"
#include "base/ccMacros.h"
#include "core/PKNotificationObserver.h"
#include "events/CCNotificationCenter.h"
#include "online/CVIAPPurchaseInfo.h"

using namespace cocos2d;
using kitchen::StoreTransactionState;

namespace {

void postStoreLater(const char* name, CCObject* object)
{
    PKNotificationObserver::getInstance()->postNotificationLater(name, object);
}

void postNow(const char* name, CCObject* object = nullptr)
{
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

} // namespace

IAPAppStore::IAPAppStore(std::string journalPath) : m_journal(std::move(journalPath)) {}

// Unregisters, so the store keeps no pointer to a destroyed bridge.
IAPAppStore::~IAPAppStore() { store().setObserver(nullptr); }

void IAPAppStore::initWithProductList(const std::vector<std::string>& productIds)
{
    m_products.clear();
    m_ready = false;
    m_productIds = productIds;
    m_journal.load();
    // Set after the journal is loaded, so a paid transaction reported from here on joins the
    // entries of earlier runs.
    store().setObserver(this);
    // Paid in an earlier run but not credited and finished: announced again.
    for (const auto& [transactionId, productId] : m_journal.entries()) announcePurchase(transactionId, productId);
}

void IAPAppStore::fetchProductIdList()
{
    if (!store().canMakePayments() || m_productIds.empty()) return;
    // With 3 ids and 2 known products all 3 are requested again; with all 3 known, readiness is
    // posted again without asking the store.
    if (m_products.size() < m_productIds.size()) {
        store().requestProducts(m_productIds);
    } else {
        setReady();
    }
}

void IAPAppStore::setReady()
{
    m_ready = true;
    postNow("iap_products_ready");
}

void IAPAppStore::onProductsReceived(const std::vector<kitchen::StoreProduct>& products)
{
    if (products.empty()) return;
    for (const kitchen::StoreProduct& product : products) m_products[product.id] = product;
    // Products may come in several answers: of 3 ids, a first answer with 2 leaves the bridge
    // unready and a later one with the third completes it. A product sent twice replaces its entry
    // and does not raise the count.
    if (m_products.size() == m_productIds.size()) setReady();
}

std::optional<CVIAPManager::Bridge::ProductDetails> IAPAppStore::getProductInfo(const std::string& productId) const
{
    auto found = m_products.find(productId);
    if (found == m_products.end()) return std::nullopt;
    const kitchen::StoreProduct& product = found->second;
    ProductDetails details;
    details.title = product.title.empty() ? "IAP Item" : product.title;
    details.description = product.description.empty() ? "IAP Item" : product.description;
    details.localizedPrice = kitchen::formatStorePrice(product.price, product.currencyCode, product.priceLocale);
    details.price = product.price;
    return details;
}

void IAPAppStore::purchaseProduct(const std::string& productId)
{
    if (!store().canMakePayments()) return;
    if (m_products.count(productId)) {
        store().addPayment(productId);
    } else {
        postNow("iap_transaction_failed", CCString::create(productId));
    }
}

void IAPAppStore::announcePurchase(const std::string& transactionId, const std::string& productId)
{
    // The insert fails for an id already announced, so a journaled purchase that the store also
    // delivers again in this run gives one notification.
    if (!m_announced.insert(transactionId).second) return;
    postStoreLater("iap_transaction_sucess", CVIAPPurchaseInfo::create(productId, transactionId));
}

void IAPAppStore::onTransactionsUpdated(const std::vector<kitchen::StoreTransaction>& transactions)
{
    for (const kitchen::StoreTransaction& transaction : transactions) {
        CCString* productId = CCString::create(transaction.productId);
        switch (transaction.state) {
        case StoreTransactionState::Purchasing: break;
        case StoreTransactionState::Purchased:
            if (m_completed.count(transaction.transactionId)) {
                // Delivered again after it was credited this run.
                store().finishTransaction(transaction.transactionId);
                break;
            }
            // Finished only once the goods are saved (completePurchase).
            m_journal.add(transaction.transactionId, transaction.productId);
            announcePurchase(transaction.transactionId, transaction.productId);
            break;
        case StoreTransactionState::Failed:
            store().finishTransaction(transaction.transactionId);
            postStoreLater("iap_transaction_failed", productId);
            break;
        case StoreTransactionState::Restored:
            store().finishTransaction(transaction.transactionId);
            postStoreLater("iap_product_need_restore", productId);
            break;
        case StoreTransactionState::Deferred:
            // Waiting for approval: the store reports the outcome later.
            break;
        }
    }
}

void IAPAppStore::completePurchase(const std::string& transactionId)
{
    // Call this only once the goods are saved: the journal entry removed here is what would
    // announce the purchase again in the next run. The id is remembered before the store is told,
    // so a repeated delivery is just finished in onTransactionsUpdated, neither journaled nor
    // announced.
    m_completed.insert(transactionId);
    m_journal.remove(transactionId);
    store().finishTransaction(transactionId);
}

void IAPAppStore::restoreProducts()
{
    if (store().canMakePayments()) store().restoreCompletedTransactions();
}

void IAPAppStore::onRestoreFinished(bool succeeded)
{
    postNow(succeeded ? "iap_restore_success" : "iap_restore_failed");
}
