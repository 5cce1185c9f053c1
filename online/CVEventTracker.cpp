#include "online/CVEventTracker.h"

namespace {

CVEventTracker* g_instance = nullptr;

} // namespace

CVEventTracker* CVEventTracker::getInstance()
{
    if (!g_instance) g_instance = new CVEventTracker();
    return g_instance;
}

void CVEventTracker::purge()
{
    delete g_instance;
    g_instance = nullptr;
}
