#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clients/LaunchOptions.h"

namespace kitchen {

// The social-network client as the game's shell and social controller use it: it hears
// the launch and each activation of the application, may claim addresses opened into the
// game, and fetches the player's friends and pending game requests.
//
// The offline client (the default) has no network: it claims no address and fetches
// nothing. Main thread only.
class SocialClient {
public:
    virtual ~SocialClient() = default;

    virtual void didFinishLaunching(const LaunchOptions& options) = 0;
    // The application became active (an activation event for the network's statistics).
    virtual void activateApp() = 0;
    // True when the address belonged to the social network and was handled.
    virtual bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                               const std::string& annotation)
        = 0;
    // Both asynchronous; the answers reach the social controller.
    virtual void fetchFriends() = 0;
    virtual void fetchRequests() = 0;
    // Deletes one of the player's pending requests (an id of digits); the answer reaches
    // CVSNSController::onRequestDeleted. Offline: nothing.
    virtual void deleteRequest(const std::string& requestId) { (void)requestId; }
    // Sends a game request to the given friends, or, with no recipients, asks friends the
    // player picks; the answer reaches CVSNSController::onRequestSent. Offline: nothing.
    virtual void sendRequest(const std::string& message, const std::string& objectId,
                             const std::vector<std::string>& recipients)
    {
        (void)message;
        (void)objectId;
        (void)recipients;
    }

    // The installed client: the offline one unless another was installed.
    static SocialClient& shared();
    // Null: back to the offline client.
    static void setShared(std::unique_ptr<SocialClient> client);
};

} // namespace kitchen
