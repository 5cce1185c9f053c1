// Replies of the social network as the real social client reads them, over a transport that
// answers every request with the input: the identity list, and (signed in) the profile,
// friends and game requests. The first byte picks the HTTP status.
#include <functional>

#include "FuzzMainLoop.h"
#include "FuzzSupport.h"
#include "platform/clients/HttpSocialClient.h"

namespace {

const char* const kService = "http://127.0.0.1:9/social";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kStatuses[] = {200, 201, 401, 404, 500};
    int status = size > 0 ? kStatuses[data[0] % 5] : 200;
    std::string body(fuzz::text(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0));
    auto transport = [status, body](const kitchen::HttpWorker::Request&, size_t, const std::atomic<bool>&) {
        kitchen::HttpWorker::Response r;
        r.completed = true;
        r.status = status;
        r.body = body;
        return r;
    };
    // A saved login, so the calls about the player go out (a refusal forgets it: written anew).
    static const std::string saved
        = std::string("{\"service\":\"") + kService + "\",\"userId\":\"a1\",\"accessToken\":\"t1\"}";
    std::string login
        = fuzz::writeScratch("social_login.json", reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    {
        kitchen::HttpSocialClient client(fuzz::mainLoop(), kService, "", transport);
        bool listed = false;
        client.fetchIdentities([&](bool ok, const std::vector<kitchen::SocialIdentity>& identities) {
            listed = true;
            fuzz::check(ok || identities.empty());
        });
        fuzz::check(fuzz::runUntil([&] { return listed; }));
    }
    {
        kitchen::HttpSocialClient client(fuzz::mainLoop(), kService, login, transport);
        client.fetchProfile();
        client.fetchFriends();
        client.fetchRequests();
        client.sendRequest("gift", "obj", {});
        // The ask without recipients goes to every friend: a second request may follow.
        for (int round = 0; round < 3; ++round) {
            fuzz::check(fuzz::runUntil([&] { return client.pendingCount() == 0; }));
            for (int frame = 0; frame < 3; ++frame) fuzz::runFrame();
        }
    }
    fuzz::drainAutoreleased();
    return 0;
}
