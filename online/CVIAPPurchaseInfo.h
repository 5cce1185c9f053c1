/*
 * Carries the product id and transaction id of one purchase, both set at creation and read through
 * const references.
 */
#pragma once

#include <string>

#include "cocos2d.h"

// A completed store purchase: the object of "iap_transaction_sucess".
class CVIAPPurchaseInfo : public cocos2d::CCObject {
public:
    static CVIAPPurchaseInfo* create(const std::string& productId, const std::string& transactionId);

    const std::string& getProductId() const { return m_productId; }
    const std::string& getTransactionId() const { return m_transactionId; }

private:
    // Private, so outside code gets instances from create, already autoreleased.
    CVIAPPurchaseInfo(const std::string& productId, const std::string& transactionId)
        : m_productId(productId), m_transactionId(transactionId)
    {
    }

    std::string m_productId;
    std::string m_transactionId;
};
