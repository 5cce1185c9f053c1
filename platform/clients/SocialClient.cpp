/*
 * Keeps the installed client and the listener for the whole process, creating a client without a
 * network on demand.
 */
#include "platform/clients/SocialClient.h"

namespace kitchen {

namespace {

// Overrides just the pure virtual methods; the others keep the base class's defaults.
class OfflineSocialClient : public SocialClient {
public:
    void didFinishLaunching(const LaunchOptions&) override {}
    void activateApp() override {}
    bool handleOpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    void fetchFriends() override {}
    void fetchRequests() override {}
};

std::unique_ptr<SocialClient> g_socialClient;
SocialClientListener* g_listener = nullptr;

} // namespace

SocialClient& SocialClient::shared()
{
    // Also reached after setShared(nullptr), which leaves the pointer empty until the next call.
    if (!g_socialClient) g_socialClient = std::make_unique<OfflineSocialClient>();
    return *g_socialClient;
}

void SocialClient::setListener(SocialClientListener* listener) { g_listener = listener; }

SocialClientListener* SocialClient::listener() { return g_listener; }

// Destroys the previous client, so references obtained earlier from shared() become invalid.
void SocialClient::setShared(std::unique_ptr<SocialClient> client) { g_socialClient = std::move(client); }

} // namespace kitchen
