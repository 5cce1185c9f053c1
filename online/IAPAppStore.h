#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/CVIAPManager.h"
#include "online/PKPurchaseJournal.h"
#include "platform/store/StoreService.h"

// The bridge between the game and the platform store: it asks the store for the products
// of the shop, starts payments and turns the store's transactions into the purchase
// notifications. A paid transaction goes into the purchase journal before the game hears
// of it and is finished with the store only after the goods are credited and saved
// (completePurchase); journaled purchases of an earlier run are announced again when the
// bridge starts, and a transaction announced once is not announced again in the run.
class IAPAppStore : public CVIAPManager::Bridge, public kitchen::StoreObserver {
public:
    // Talks to the store of the run (kitchen::StoreService::shared), which may be replaced.
    explicit IAPAppStore(std::string journalPath);
    ~IAPAppStore() override;

    // CVIAPManager::Bridge
    void initWithProductList(const std::vector<std::string>& productIds) override;
    void fetchProductIdList() override;
    bool isReady() const override { return m_ready; }
    void purchaseProduct(const std::string& productId) override;
    std::vector<std::string> productList() const override { return m_productIds; }
    std::optional<ProductDetails> getProductInfo(const std::string& productId) const override;
    void completePurchase(const std::string& transactionId) override;
    void restoreProducts() override;

    // kitchen::StoreObserver
    void onProductsReceived(const std::vector<kitchen::StoreProduct>& products) override;
    void onTransactionsUpdated(const std::vector<kitchen::StoreTransaction>& transactions) override;
    void onRestoreFinished(bool succeeded) override;

    const PKPurchaseJournal& journal() const { return m_journal; }

private:
    void announcePurchase(const std::string& transactionId, const std::string& productId);
    void setReady();

    static kitchen::StoreService& store() { return kitchen::StoreService::shared(); }

    PKPurchaseJournal m_journal;
    std::vector<std::string> m_productIds;
    std::map<std::string, kitchen::StoreProduct> m_products;
    std::set<std::string> m_announced;
    std::set<std::string> m_completed;
    bool m_ready = false;
};
