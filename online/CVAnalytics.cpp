/*
 * Forwards the game's reports to one attached client and drops them while there is none. The
 * client is held outside the singleton, so purge leaves it attached. Creating the singleton is
 * what starts the client, so attach it before the first getInstance; attaching it later does not
 * start it.
 */
#include "online/CVAnalytics.h"

#include "core/PKPlainText.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"

namespace {

CVAnalytics* g_analytics = nullptr;
CVAnalytics::Client* g_client = nullptr;
// Holds the client given to installClient. Reports go through g_client, which can also point to a
// client owned elsewhere.
std::unique_ptr<CVAnalytics::Client> g_ownedClient;

} // namespace

CVAnalytics* CVAnalytics::getInstance()
{
    if (!g_analytics) g_analytics = new CVAnalytics();
    return g_analytics;
}

void CVAnalytics::purge()
{
    delete g_analytics;
    g_analytics = nullptr;
}

CVAnalytics::CVAnalytics()
{
    if (g_client) g_client->start(kitchen::Settings::shared().get(kitchen::setting::kAnalyticsAppKey), 1, nullptr);
}

void CVAnalytics::setClient(Client* client) { g_client = client; }

void CVAnalytics::installClient(std::unique_ptr<Client> client)
{
    g_ownedClient = std::move(client);
    g_client = g_ownedClient.get();
}

// Unlike pay and buy, this keeps the dots in the item name. The temporary string lives until the
// call ends, so a client must copy a name it wants to keep.
void CVAnalytics::use(const char* item, int amount, double price)
{
    // No analytics client in the offline game unless one is attached.
    if (g_client) g_client->itemUse(item ? PKPlainText::of(item).c_str() : nullptr, amount, price);
}

void CVAnalytics::pay(const char* item, int amount, double cash, double price)
{
    if (!g_client) return;
    std::string name = toEventName(item);
    g_client->payment(cash, 1, item ? name.c_str() : nullptr, amount, price);
}

void CVAnalytics::buy(const char* item, int amount, double price)
{
    if (!g_client) return;
    std::string name = toEventName(item);
    g_client->virtualPurchase(item ? name.c_str() : nullptr, amount, price);
}

namespace {

// Level 12 becomes "level12", without padding.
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

// Dots are replaced after the plain-text step, so a name that leaves it as "a.b.c" is reported as
// "a-b-c".
std::string CVAnalytics::toEventName(const char* text)
{
    std::string name = PKPlainText::of(text);
    for (char& c : name) {
        if (c == '.') c = '-';
    }
    return name;
}
