#pragma once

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
// sessions asked for, its social login prepared, and this device's installation told its
// push token. Its objects are reached through CloudObjectStore.
//
// The offline client (the default) keeps the configuration and the token and talks to
// nobody. Every call returns at once; work the client does in the background reports
// nothing the game waits for. Main thread only.
class CloudClient {
public:
    virtual ~CloudClient() = default;

    virtual void initialize(const CloudClientConfiguration& configuration) = 0;
    virtual void enableRevocableSessionInBackground() = 0;
    virtual void initializeSocialLogin(const LaunchOptions& options) = 0;
    // Gives the device's push token to this installation; true when that changed it.
    virtual bool setInstallationDeviceToken(const std::string& token) = 0;
    virtual void saveInstallationInBackground() = 0;

    // The installed client: the offline one unless another was installed.
    static CloudClient& shared();
    // Null: back to the offline client.
    static void setShared(std::unique_ptr<CloudClient> client);
};

} // namespace kitchen
