/*
 * Turns an order into a ready customer. The order's customer key finds the database row, the row's
 * type key finds a creator in the map, and the new object is then initialised with the order.
 * registerCustomerTypes must have run before the first createCustomer, since an empty registry
 * yields null for any order.
 */
#include "gameplay/PKCustomerFactory.h"

#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomer_Authority.h"
#include "gameplay/PKCustomer_Double.h"
#include "gameplay/PKCustomer_Friend.h"
#include "gameplay/PKCustomer_Generous.h"
#include "gameplay/PKCustomer_Irritable.h"
#include "gameplay/PKCustomer_Nation.h"
#include "gameplay/PKCustomer_Picky.h"
#include "gameplay/PKCustomer_Triple.h"

namespace {

constinit std::unique_ptr<PKCustomerFactory> g_customerFactory;

} // namespace

PKCustomerFactory* PKCustomerFactory::getInstance()
{
    if (!g_customerFactory) g_customerFactory.reset(new PKCustomerFactory());
    return g_customerFactory.get();
}

// Pointers from getInstance are dead after this. The next getInstance starts with an empty map, so
// the types must be registered again.
void PKCustomerFactory::purge() { g_customerFactory.reset(); }

void PKCustomerFactory::registerCreator(const std::string& typeKey, PKCustomerCreator creator)
{
    m_creators[typeKey] = creator;
}

PKCustomerCreator PKCustomerFactory::getCreator(const std::string& typeKey) const
{
    auto it = m_creators.find(typeKey);
    return it == m_creators.end() ? nullptr : it->second;
}

PKCustomer* PKCustomerFactory::createCustomer(PKCustomerOrder* order, PKCustomerDelegate* delegate, bool secret)
{
    if (!order) return nullptr;
    const PKCustomerInfo* info = nullptr;
    if (!PKCustomerManager::getInstance()->getCustomerInfoByKey(order->customerKey.c_str(), info)) return nullptr;
    PKCustomerCreator creator = getCreator(info->typeKey);
    if (!creator) return nullptr;
    PKCustomer* customer = creator(delegate);
    if (!customer) return nullptr;
    // The creator hands over one reference. A failed initialisation releases it here; on success
    // it goes to the autorelease pool, so the caller must retain the customer or add it to a
    // parent to keep it.
    if (!customer->initWithOrder(order, secret)) {
        customer->release();
        return nullptr;
    }
    customer->autorelease();
    return customer;
}

void PKCustomerFactory::registerCustomerTypes()
{
    // These keys have to match the database's type keys exactly, or createCustomer returns null
    // for that kind.
    PKCustomerFactory* factory = getInstance();
    factory->registerCreator("normal", &PKCustomer::create);
    factory->registerCreator("authority", &PKCustomer_Authority::create);
    factory->registerCreator("double", &PKCustomer_Double::create);
    factory->registerCreator("triple", &PKCustomer_Triple::create);
    factory->registerCreator("friend", &PKCustomer_Friend::create);
    factory->registerCreator("generous", &PKCustomer_Generous::create);
    factory->registerCreator("irritable", &PKCustomer_Irritable::create);
    factory->registerCreator("picky", &PKCustomer_Picky::create);
    factory->registerCreator("nation", &PKCustomer_Nation::create);
}
