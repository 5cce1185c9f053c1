#include "online/CVIAPManager.h"

#include "cocos2d.h"

using namespace cocos2d;

namespace {

CVIAPManager* g_instance = nullptr;
CVIAPManager::Bridge* g_bridge = nullptr;

} // namespace

CVIAPManager* CVIAPManager::getInstance()
{
    if (!g_instance) g_instance = new CVIAPManager();
    return g_instance;
}

void CVIAPManager::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

void CVIAPManager::setBridge(Bridge* bridge) { g_bridge = bridge; }

bool CVIAPManager::initProducts(CCArray* productIds)
{
    if (!productIds || productIds->count() == 0) return false;
    std::vector<std::string> ids;
    for (unsigned int i = 0; i < productIds->count(); ++i) {
        if (CCString* id = dynamic_cast<CCString*>(productIds->objectAtIndex(i))) ids.push_back(id->getCString());
    }
    getInstance()->m_productIds = ids;
    if (g_bridge) {
        g_bridge->initWithProductList(ids);
        g_bridge->fetchProductIdList();
    }
    return true;
}

bool CVIAPManager::isReady() const { return g_bridge && g_bridge->isReady(); }

void CVIAPManager::purchase(const char* productId)
{
    if (productId && isReady()) g_bridge->purchaseProduct(productId);
}
