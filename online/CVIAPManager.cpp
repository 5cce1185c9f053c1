/*
 * Joins the shop to a store bridge: calls go to whichever bridge is current, and product records
 * are built from its answers. Unless setBridge supplied a bridge, initProducts has to run first;
 * until a bridge is ready, purchases are dropped and lookups give null.
 */
#include "online/CVIAPManager.h"

#include "cocos2d.h"
#include "online/IAPAppStore.h"
#include "online/PKPurchaseJournal.h"

using namespace cocos2d;

namespace {

CVIAPManager* g_iapManager = nullptr;
CVIAPManager::Bridge* g_externalBridge = nullptr;
std::unique_ptr<IAPAppStore> g_ownBridge;

// An external bridge wins over the own one; the result is null while neither exists.
CVIAPManager::Bridge* bridge() { return g_externalBridge ? g_externalBridge : g_ownBridge.get(); }

} // namespace

CVIAPManager* CVIAPManager::getInstance()
{
    if (!g_iapManager) g_iapManager = new CVIAPManager();
    return g_iapManager;
}

CVIAPManager::~CVIAPManager()
{
    for (auto& [id, info] : m_catalogue) info->release();
}

void CVIAPManager::purge()
{
    // Only the own bridge is deleted. An external one belongs to its caller and stays set.
    g_ownBridge.reset();
    delete g_iapManager;
    g_iapManager = nullptr;
}

void CVIAPManager::setBridge(Bridge* bridge) { g_externalBridge = bridge; }

CVIAPManager::Bridge* CVIAPManager::getBridge() { return bridge(); }

bool CVIAPManager::initProducts(CCArray* productIds)
{
    if (!productIds || productIds->count() == 0) return false;
    std::vector<std::string> ids;
    for (unsigned int i = 0; i < productIds->count(); ++i) {
        if (CCString* id = dynamic_cast<CCString*>(productIds->objectAtIndex(i))) ids.push_back(id->getCString());
    }
    getInstance()->m_productIds = ids;
    if (!g_externalBridge) {
        // The old bridge goes before the new one is built, so two never work over the same journal
        // path at once.
        g_ownBridge.reset();
        g_ownBridge = std::make_unique<IAPAppStore>(PKPurchaseJournal::defaultPath());
    }
    bridge()->initWithProductList(ids);
    bridge()->fetchProductIdList();
    return true;
}

bool CVIAPManager::isReady() const { return bridge() && bridge()->isReady(); }

void CVIAPManager::purchase(const char* productId)
{
    if (productId && isReady()) bridge()->purchaseProduct(productId);
}

CVIAPProductInfo* CVIAPManager::getProductInfo(const char* productId)
{
    if (!productId || !isReady()) return nullptr;
    // Filled only while empty, so a product list that gave no details is asked for again on the
    // next call.
    if (m_catalogue.empty()) {
        for (const std::string& id : bridge()->productList()) {
            std::optional<Bridge::ProductDetails> details = bridge()->getProductInfo(id);
            if (!details) continue;
            auto* info = new CVIAPProductInfo();
            info->id = id;
            info->price = details->price;
            info->title = details->title;
            info->description = details->description;
            info->localizedPrice = details->localizedPrice;
            // A repeated id replaces its earlier record, whose reference is released here; a new
            // id finds null.
            if (CVIAPProductInfo*& kept = m_catalogue[id]) kept->release();
            m_catalogue[id] = info;
        }
    }
    auto found = m_catalogue.find(productId);
    return found == m_catalogue.end() ? nullptr : found->second;
}

void CVIAPManager::completePurchase(const std::string& transactionId)
{
    if (Bridge* current = bridge()) current->completePurchase(transactionId);
}
