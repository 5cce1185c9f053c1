// The logins the game keeps in the player's folders and reads at launch: the cloud backend's
// saved session and the social network's saved login, any bytes in each.
#include "FuzzMainLoop.h"
#include "FuzzSupport.h"
#include "platform/clients/HttpSocialClient.h"
#include "platform/clients/LaunchOptions.h"
#include "platform/cloud/ParseClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto transport = [](const kitchen::HttpWorker::Request&, size_t, const std::atomic<bool>&) {
        kitchen::HttpWorker::Response r;
        r.completed = true;
        r.status = 500;
        return r;
    };
    std::string session = fuzz::writeScratch("cloud_session.json", data, size);
    std::string login = fuzz::writeScratch("social_login.json", data, size);
    {
        kitchen::ParseClient cloud(fuzz::mainLoop(), session, transport);
        cloud.initialize({"app", "key", "http://127.0.0.1:9/parse/"});
        cloud.initializeSocialLogin(kitchen::LaunchOptions());
        cloud.currentUserId();
    }
    {
        kitchen::HttpSocialClient social(fuzz::mainLoop(), "http://127.0.0.1:9/social", login, transport);
        social.userId();
    }
    fuzz::drainAutoreleased();
    return 0;
}
