#pragma once

#include <string>
#include <utility>
#include <vector>

#include "online/PKWindowIdentityPicker.h"
#include "platform/clients/SocialClient.h"

// A social network whose login asks who plays, as the desktop's client asks when the computer
// knows several identities: the window's identity picker (the game's own list over the running
// scene) lists the given ones. Every choice, and a cancel (the picker taken off the screen), is
// answered as a cancelled login: the connect dialog keeps connecting under the picker until then.
class PickingSocialClient : public kitchen::SocialClient {
public:
    explicit PickingSocialClient(std::vector<kitchen::SocialIdentity> identities) : m_identities(std::move(identities))
    {
    }
    void didFinishLaunching(const kitchen::LaunchOptions&) override {}
    void activateApp() override {}
    bool handleOpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    void fetchFriends() override {}
    void fetchRequests() override {}
    kitchen::SocialLoginFailure loginFailure() const override { return kitchen::SocialLoginFailure::Cancelled; }
    void logIn() override
    {
        m_picker.pick(m_identities, [](const std::string&) {
            if (listener()) listener()->onSocialLogin(false, "", "");
        });
    }

private:
    std::vector<kitchen::SocialIdentity> m_identities;
    PKWindowIdentityPicker m_picker;
};
