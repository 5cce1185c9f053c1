/*
 * Holds the one cloud client of the process and a default that does no network work. shared()
 * builds that default when nothing is installed, and setShared() takes ownership of a replacement
 * and destroys the client before it, so a reference from shared() must not be kept across that
 * call.
 */
#include "platform/clients/CloudClient.h"

namespace kitchen {

namespace {

class OfflineCloudClient : public CloudClient {
public:
    void initialize(const CloudClientConfiguration& configuration) override { m_configuration = configuration; }
    void enableRevocableSessionInBackground() override {}
    void initializeSocialLogin(const LaunchOptions&) override {}
    bool setInstallationDeviceToken(const std::string& token) override
    {
        if (token == m_deviceToken) return false;
        m_deviceToken = token;
        return true;
    }
    void saveInstallationInBackground() override {}
    void logInWithSocialIdentity(const std::string&, const std::string&, LoginCallback done) override
    {
        // Runs before this method returns, so the caller's own state has to be ready before it
        // asks to log in.
        if (done) done(kErrorConnectionFailed, "");
    }
    void logOut() override {}
    std::string currentUserId() const override { return ""; }
    void setSessionEndedHandler(std::function<void()>) override {}
    void shutdown(double) override {}

private:
    CloudClientConfiguration m_configuration;
    std::string m_deviceToken;
};

std::unique_ptr<CloudClient> g_cloudClient;

} // namespace

CloudClient& CloudClient::shared()
{
    // Also reached after setShared(nullptr), which leaves the pointer empty.
    if (!g_cloudClient) g_cloudClient = std::make_unique<OfflineCloudClient>();
    return *g_cloudClient;
}

void CloudClient::setShared(std::unique_ptr<CloudClient> client) { g_cloudClient = std::move(client); }

} // namespace kitchen
