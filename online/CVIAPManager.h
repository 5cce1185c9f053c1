#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/CVIAPProductInfo.h"

namespace cocos2d {
class CCArray;
}

// The engine-side front of the platform store: it hands the product identifiers of the
// shop's packs to the store bridge, keeps the catalogue of the store's products and
// forwards purchases. Completed and failed purchases come back as the notifications
// "iap_transaction_sucess" (a CVIAPPurchaseInfo) and "iap_transaction_failed" (a CCString
// product id); whoever credits a completed purchase calls completePurchase once the goods
// are saved.
class CVIAPManager {
public:
    // The store side of the bridge (IAPAppStore over the platform store).
    class Bridge {
    public:
        struct ProductDetails {
            std::string title;
            std::string description;
            std::string localizedPrice;
            double price = 0;
        };

        virtual ~Bridge() = default;
        virtual void initWithProductList(const std::vector<std::string>& productIds) = 0;
        virtual void fetchProductIdList() = 0;
        virtual bool isReady() const = 0;
        virtual void purchaseProduct(const std::string& productId) = 0;
        virtual std::vector<std::string> productList() const { return {}; }
        virtual std::optional<ProductDetails> getProductInfo(const std::string&) const { return std::nullopt; }
        // The goods of the transaction are credited and saved: the store may finish it.
        virtual void completePurchase(const std::string&) {}
        virtual void restoreProducts() {}
    };

    // Makes a new store bridge (replacing the previous one) over the platform store for the
    // CCString identifiers of the array (other entries skipped) and asks it for the
    // products. False, and nothing happens, for a null or empty array.
    static bool initProducts(cocos2d::CCArray* productIds);
    static CVIAPManager* getInstance();
    // Releases the bridge and the catalogue.
    static void purge();

    // A bridge of the caller's (not owned) used instead of the one initProducts makes;
    // null goes back to making them.
    static void setBridge(Bridge* bridge);
    static Bridge* getBridge();

    bool isReady() const;
    void purchase(const char* productId);
    // The catalogue's record of the product; null without a ready bridge, for a null id or
    // an unknown product. The first call with a ready bridge fills the catalogue.
    CVIAPProductInfo* getProductInfo(const char* productId);
    void completePurchase(const std::string& transactionId);
    // The identifiers of the last initProducts, in order.
    const std::vector<std::string>& getProductIds() const { return m_productIds; }

    CVIAPManager(const CVIAPManager&) = delete;
    CVIAPManager& operator=(const CVIAPManager&) = delete;

private:
    CVIAPManager() = default;
    ~CVIAPManager();

    std::vector<std::string> m_productIds;
    std::map<std::string, CVIAPProductInfo*> m_catalogue;
};
