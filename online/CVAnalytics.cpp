#include "online/CVAnalytics.h"

namespace {

CVAnalytics* g_instance = nullptr;

} // namespace

CVAnalytics* CVAnalytics::getInstance()
{
    if (!g_instance) g_instance = new CVAnalytics();
    return g_instance;
}

void CVAnalytics::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

void CVAnalytics::use(const char* item, int amount, double price)
{
    // No analytics client in the offline game.
}
