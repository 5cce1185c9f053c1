#include "online/PKNetWorkManager.h"

namespace {

PKNetWorkManager* g_instance = nullptr;

} // namespace

PKNetWorkManager* PKNetWorkManager::getInstance()
{
    if (!g_instance) g_instance = new PKNetWorkManager();
    return g_instance;
}

void PKNetWorkManager::purge()
{
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}
