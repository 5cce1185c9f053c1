#include "gameplay/PKCustomerFactory.h"

namespace {

// Constant-initialised, so registrations from other units' static initialisers find it
// whatever the order of initialisation.
constinit std::unique_ptr<PKCustomerFactory> g_instance;

} // namespace

PKCustomerFactory* PKCustomerFactory::getInstance()
{
    if (!g_instance) g_instance.reset(new PKCustomerFactory());
    return g_instance.get();
}

void PKCustomerFactory::purge() { g_instance.reset(); }

void PKCustomerFactory::registerCreator(const std::string& typeKey, PKCustomerCreator creator)
{
    m_creators[typeKey] = creator;
}

PKCustomerCreator PKCustomerFactory::getCreator(const std::string& typeKey) const
{
    auto it = m_creators.find(typeKey);
    return it == m_creators.end() ? nullptr : it->second;
}
