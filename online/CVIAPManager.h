#pragma once

#include <string>
#include <vector>

namespace cocos2d {
class CCArray;
}

// The engine-side front of the platform store: it hands the product identifiers of the
// shop's packs to the platform bridge and forwards purchases. Completed and failed purchases
// come back as the notifications "iap_transaction_sucess" (a CVIAPPurchaseInfo) and
// "iap_transaction_failed" (a CCString product id).
class CVIAPManager {
public:
    // The platform side (StoreKit on the device; none offline).
    class Bridge {
    public:
        virtual ~Bridge() = default;
        virtual void initWithProductList(const std::vector<std::string>& productIds) = 0;
        virtual void fetchProductIdList() = 0;
        virtual bool isReady() const = 0;
        virtual void purchaseProduct(const std::string& productId) = 0;
    };

    // Hands the CCString identifiers of the array (other entries skipped) to the bridge and
    // asks it for the products. False, and nothing happens, for a null or empty array.
    static bool initProducts(cocos2d::CCArray* productIds);
    static CVIAPManager* getInstance();
    static void purge();

    // Not owned; null detaches. Offline there is none and purchases go nowhere.
    static void setBridge(Bridge* bridge);

    bool isReady() const;
    void purchase(const char* productId);
    // The identifiers of the last initProducts, in order.
    const std::vector<std::string>& getProductIds() const { return m_productIds; }

    CVIAPManager(const CVIAPManager&) = delete;
    CVIAPManager& operator=(const CVIAPManager&) = delete;

private:
    CVIAPManager() = default;

    std::vector<std::string> m_productIds;
};
