#include "online/PKInterfaceManager.h"

namespace {

PKInterfaceManager* g_instance = nullptr;

} // namespace

PKInterfaceManager* PKInterfaceManager::getInstance()
{
    if (!g_instance) g_instance = new PKInterfaceManager();
    return g_instance;
}

void PKInterfaceManager::purge()
{
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}
