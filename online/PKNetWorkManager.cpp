#include "online/PKNetWorkManager.h"

#include "base/ccMacros.h"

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

void PKNetWorkManager::askBarrierHelp(int level)
{
    ++m_barrierHelpAsks;
    CCLOG("PKNetWorkManager: no social network, no help request for the barrier at level %d", level);
}
