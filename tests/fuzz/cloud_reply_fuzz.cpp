// Replies of the cloud backend as the real cloud client reads them, over a transport that
// answers every request with the input: a login, a record query (into the game's records
// through the cloud store) and a save. The first byte picks the HTTP status.
#include <functional>
#include <memory>

#include "FuzzMainLoop.h"
#include "FuzzSupport.h"
#include "online/ParseCloudStore.h"
#include "platform/cloud/ParseClient.h"
#include "support/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kStatuses[] = {200, 201, 400, 404, 429, 500, 502};
    int status = size > 0 ? kStatuses[data[0] % 7] : 200;
    std::string body(fuzz::text(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0));
    auto transport = [status, body](const kitchen::HttpWorker::Request&, size_t, const std::atomic<bool>&) {
        kitchen::HttpWorker::Response r;
        r.completed = true;
        r.status = status;
        r.body = body;
        return r;
    };
    int answers = 0;
    {
        kitchen::ParseClient client(fuzz::mainLoop(), "", transport);
        client.initialize({"app", "key", "http://127.0.0.1:9/parse/"});
        ParseCloudStore store(client);
        client.logInWithSocialIdentity("a1", "token", [&](int, const std::string&) { ++answers; });
        store.findByOwner("GameDataRecord", "a1", [&](int, const std::vector<CloudObjectStore::Object>& objects) {
            ++answers;
            // Whatever the cloud gave back can be saved to it again: no field is too deep.
            for (const CloudObjectStore::Object& object : objects) {
                rapidjson::Document d;
                for (const auto& [key, value] : object.fields.entries()) {
                    rapidjson::Value json = ParseCloudStore::jsonFromPlist(value, d.GetAllocator());
                    fuzz::check(cocos2d::JsonText::depthOf(json) <= ParseCloudStore::kMaxFieldDepth);
                }
            }
        });
        CloudObjectStore::Object record;
        record.fields = PKPlistValue::dictionary({{"Coin", PKPlistValue::integer(5)}});
        store.saveObject("GameDataRecord", record, {}, [&](bool, const std::string&) { ++answers; });
        fuzz::check(fuzz::runUntil([&] { return answers == 3; }));
    }
    fuzz::drainAutoreleased();
    return 0;
}
