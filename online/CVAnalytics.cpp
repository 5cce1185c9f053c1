#include "online/CVAnalytics.h"

namespace {

CVAnalytics* g_instance = nullptr;
CVAnalytics::Client* g_client = nullptr;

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

void CVAnalytics::setClient(Client* client) { g_client = client; }

void CVAnalytics::use(const char* item, int amount, double price)
{
    // No analytics client in the offline game unless one is attached.
    if (g_client) g_client->itemUse(item, amount, price);
}

void CVAnalytics::pay(const char* item, int amount, double cash, double price)
{
    if (!g_client) return;
    std::string name = toEventName(item);
    g_client->payment(cash, 1, item ? name.c_str() : nullptr, amount, price);
}

namespace {

std::string levelName(int level) { return "level" + std::to_string(level); }

} // namespace

void CVAnalytics::startLevel(int level)
{
    if (g_client) g_client->levelStarted(levelName(level).c_str());
}

void CVAnalytics::finishLevel(int level)
{
    if (g_client) g_client->levelFinished(levelName(level).c_str());
}

void CVAnalytics::failLevel(int level)
{
    if (g_client) g_client->levelFailed(levelName(level).c_str());
}

std::string CVAnalytics::toEventName(const char* text)
{
    std::string name = text ? text : "";
    for (char& c : name) {
        if (c == '.') c = '-';
    }
    return name;
}
