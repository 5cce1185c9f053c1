/*
 * Builds autoreleased purchase records; a receiver that keeps one must retain it.
 */
#include "online/CVIAPPurchaseInfo.h"

CVIAPPurchaseInfo* CVIAPPurchaseInfo::create(const std::string& productId, const std::string& transactionId)
{
    CVIAPPurchaseInfo* info = new CVIAPPurchaseInfo(productId, transactionId);
    info->autorelease();
    return info;
}
