/*
 * Calls the login callback before logInWithSocialIdentity returns, so a test has the outcome
 * without running frames, while setup and device calls have no effect.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/clients/CloudClient.h"

// A cloud that signs in at once (or refuses) and keeps its user.
class InstantCloudClient : public kitchen::CloudClient {
public:
    explicit InstantCloudClient(bool accept, std::string user = {}) : m_user(std::move(user)), m_accept(accept) {}
    void initialize(const kitchen::CloudClientConfiguration&) override {}
    void enableRevocableSessionInBackground() override {}
    void initializeSocialLogin(const kitchen::LaunchOptions&) override {}
    bool setInstallationDeviceToken(const std::string&) override { return false; }
    void saveInstallationInBackground() override {}
    void logInWithSocialIdentity(const std::string& id, const std::string&, LoginCallback done) override
    {
        // Accepted, the id "7" becomes the user "cloud-7" with error 0. Refused, the earlier user
        // stays and is passed on next to the error.
        if (m_accept) m_user = "cloud-" + id;
        done(m_accept ? 0 : kErrorConnectionFailed, m_user);
    }
    void logOut() override { m_user.clear(); }
    std::string currentUserId() const override { return m_user; }
    // The handler is dropped, so no session end is ever reported.
    void setSessionEndedHandler(std::function<void()>) override {}
    void shutdown(double) override {}
    std::string m_user;

private:
    bool m_accept;
};
