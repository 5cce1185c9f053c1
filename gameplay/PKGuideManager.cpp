#include "gameplay/PKGuideManager.h"

namespace {

PKGuideManager* g_instance = nullptr;

} // namespace

PKGuideManager* PKGuideManager::getInstance()
{
    if (!g_instance) g_instance = new PKGuideManager();
    return g_instance;
}

void PKGuideManager::purge()
{
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}
