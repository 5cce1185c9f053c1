#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/clients/LaunchOptions.h"

namespace kitchen {

// How the cloud backend is reached: the application's identifier and client key and the
// server address ("<endpoint>/parse/" for the game's own server).
struct CloudClientConfiguration {
    std::string applicationId;
    std::string clientKey; // secret: never logged
    std::string server;

    bool isComplete() const { return !applicationId.empty() && !clientKey.empty() && !server.empty(); }
};

// The cloud backend's client as the shell sets it up at launch: configured once, revocable
// sessions asked for, its social login prepared (a saved session restored), and this
// device's installation told its push token; the social controller signs the player in and
// out with it. Its objects are reached through CloudObjectStore.
//
// The offline client (the default) keeps the configuration and the token and talks to
// nobody: a login answers at once with error 100 (no connection). Main thread only.
class CloudClient {
public:
    // The cloud could not be reached (also: no cloud configured).
    static constexpr int kErrorConnectionFailed = 100;

    // 0 and the cloud user's id, or an error code and "".
    using LoginCallback = std::function<void(int error, const std::string& userId)>;

    virtual ~CloudClient() = default;

    virtual void initialize(const CloudClientConfiguration& configuration) = 0;
    virtual void enableRevocableSessionInBackground() = 0;
    virtual void initializeSocialLogin(const LaunchOptions& options) = 0;
    // Gives the device's push token to this installation; true when that changed it.
    virtual bool setInstallationDeviceToken(const std::string& token) = 0;
    virtual void saveInstallationInBackground() = 0;

    // Signs in with the player's social identity (the cloud user is made on first use); the
    // session is kept for later launches. The answer arrives later on the main thread.
    virtual void logInWithSocialIdentity(const std::string& socialUserId, const std::string& accessToken,
                                         LoginCallback done)
        = 0;
    // Ends the session here at once and on the server in the background.
    virtual void logOut() = 0;
    // The signed-in cloud user's id; "" when nobody is signed in.
    virtual std::string currentUserId() const = 0;
    // Called when the server refuses the session (revoked or expired): the player is then
    // signed out of the cloud.
    virtual void setSessionEndedHandler(std::function<void()> handler) = 0;
    // Process exit: what is waiting to be sent gets up to flushSeconds, the rest is dropped,
    // and no answer arrives any more.
    virtual void shutdown(double flushSeconds) = 0;

    // The installed client: the offline one unless another was installed.
    static CloudClient& shared();
    // Null: back to the offline client.
    static void setShared(std::unique_ptr<CloudClient> client);
};

} // namespace kitchen
