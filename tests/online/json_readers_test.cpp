// Every reader of outside JSON (files in the documents folder, network replies) against
// hostile input: brackets nested far deeper than the stack can recurse, and a text longer
// than any file or reply of its kind. Each must refuse both without harm, and still read
// its ordinary input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "loop/MainLoop.h"
#include "loop/VirtualClock.h"
#include "online/AppPromotion.h"
#include "online/CVWebService.h"
#include "platform/CCFileUtils.h"
#include "platform/clients/HttpSocialClient.h"
#include "platform/cloud/ParseClient.h"
#include "platform/shell/LocalNotificationStore.h"
#include "support/LoopWait.h"
#include "support/ScratchDir.h"

using namespace cocos2d;

namespace {

// The readers that need a reply bring their own transport, so no server has to listen here. The
// stored session and login files carry the same constants that the clients are started with, so
// both sides name the same service.
constexpr const char* kServer = "http://127.0.0.1:9/parse/";
constexpr const char* kSocial = "http://127.0.0.1:9/social";

// Creates the parent folders first, since an output stream makes no directories. The temporary
// stream closes at the end of its statement, so the text is complete on disk before a reader opens
// it.
void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A transport that answers every request with 200 and the body.
kitchen::HttpWorker::Transport answering(const std::string& body)
{
    // The body is captured by value because the transport is called after this function has
    // returned. The request and the other arguments are ignored: the whole body is handed over
    // whatever its length, so a refusal has to come from the code behind the transport.
    return [body](const kitchen::HttpWorker::Request&, size_t, const std::atomic<bool>&) {
        kitchen::HttpWorker::Response r;
        r.completed = true;
        r.status = 200;
        r.body = body;
        return r;
    };
}

// The members are public because the reader lambdas reach them through a JsonReadersTest
// reference, which protected access would not allow from inside a test body.
class JsonReadersTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Frames are run here just to let the clients deliver their answers; no scene takes part.
        m_loop.setDirectorEnabled(false);
        CCFileUtils::sharedFileUtils()->setWritablePath(m_dir.path() + "/");
        Corvandel::WebService::AppPromotion::purge();
    }
    // The shared objects outlive the fixture: a writable path left as it was would point later
    // tests at this test's folder.
    void TearDown() override
    {
        Corvandel::WebService::AppPromotion::purge();
        CCFileUtils::sharedFileUtils()->setWritablePath("");
        // Drains the current autorelease pool, so autoreleased objects from this test do not pile
        // up into the next one.
        CCPoolManager::sharedPoolManager()->pop();
    }
    bool runUntil(const std::function<bool()>& done) { return kitchen_test::runFramesUntil(m_loop, done); }

    kitchen_test::ScratchDir m_dir;
    cocos2d::VirtualClock m_clock;
    // Declared after the clock it is built on: members are constructed in this order and destroyed
    // in reverse, so the loop never outlives its clock.
    cocos2d::MainLoop m_loop {m_clock};
};

// One reader: a JSON object it reads in full, and whether it took an input.
struct Reader {
    const char* name;
    // It needs at least one member, because the padding put in front ends with a comma; an empty
    // object would turn into broken JSON and be refused for the wrong reason.
    std::string valid; // an object; the huge input pads it
    // Must return true only if a value out of this very input came through. Each call therefore
    // builds a new client or store, or purges the shared one, so nothing read from an earlier
    // input can answer.
    std::function<bool(JsonReadersTest&, const std::string& input)> accepts;
};

TEST_F(JsonReadersTest, EveryReaderRefusesDeepAndHugeInput)
{
    using Corvandel::WebService::AppPromotion;
    using Corvandel::WebService::CVWebService;
    // Server and application id repeat what initialize is given below.
    const std::string session = std::string(R"({"installationId":"i1","server":")") + kServer
        + R"(","applicationId":"app","userId":"u1","sessionToken":"t1"})";
    const std::vector<Reader> readers = {
        {"web-service reply", R"({"version":3,"promotions":[]})",
         [](JsonReadersTest&, const std::string& input) {
             // The cast turns both a null result and a parsed non-object into a refusal.
             return dynamic_cast<CCDictionary*>(CVWebService::parseJson(input)) != nullptr;
         }},
        {"promotions.json", R"({"version":3,"promotions":[{"type":"app","apple_id":"42"}]})",
         [](JsonReadersTest&, const std::string& input) {
             writeFile(AppPromotion::cachePath(), input);
             // The purge comes after the write, so getInstance has to build a new instance.
             // Without it the version 3 read from the ordinary input would still be there when the
             // deep and huge inputs are tried.
             AppPromotion::purge();
             return AppPromotion::getInstance()->getVersion() == 3;
         }},
        {"cloud reply to a login", R"({"objectId":"u1","sessionToken":"t1"})",
         [](JsonReadersTest& t, const std::string& input) {
             kitchen::ParseClient client(t.m_loop, "", answering(input));
             client.initialize({"app", "key", kServer});
             // -1 means not answered yet; 0 is success, and another code ends the wait as a
             // refusal.
             int error = -1;
             client.logInWithSocialIdentity("a1", "token", [&](int e, const std::string&) { error = e; });
             // The callback writes to locals by reference, so the wait has to finish before the
             // lambda returns.
             EXPECT_TRUE(t.runUntil([&] { return error != -1; }));
             return error == 0;
         }},
        {"cloud reply to a query", R"({"results":[{"objectId":"o1","Coin":5}]})",
         [](JsonReadersTest& t, const std::string& input) {
             kitchen::ParseClient client(t.m_loop, "", answering(input));
             client.initialize({"app", "key", kServer});
             rapidjson::Document where(rapidjson::kObjectType);
             int error = -1;
             size_t found = 0;
             client.findObjects("GameDataRecord", where, 10, [&](int e, const rapidjson::Value& objects) {
                 error = e;
                 // Size() is valid only on a rapidjson array, so this relies on the client passing
                 // an array with an error as well. The count is taken here because objects is a
                 // borrowed reference.
                 found = objects.Size();
             });
             EXPECT_TRUE(t.runUntil([&] { return error != -1; }));
             return error == 0 && found == 1;
         }},
        {"cloud_session.json", session,
         [](JsonReadersTest& t, const std::string& input) {
             std::string path = t.m_dir / "cloud_session.json";
             writeFile(path, input);
             // No transport is passed and nothing logs in: the user id can come only from the
             // file.
             kitchen::ParseClient client(t.m_loop, path);
             client.initialize({"app", "key", kServer});
             client.initializeSocialLogin({});
             return client.currentUserId() == "u1";
         }},
        {"social reply", R"({"data":[{"id":"a1","name":"Anna"}]})",
         [](JsonReadersTest& t, const std::string& input) {
             kitchen::HttpSocialClient client(t.m_loop, kSocial, "", answering(input));
             // Two flags, since a refusal is an answer too: answered ends the wait, ok tells which
             // kind it was.
             bool answered = false, ok = false;
             client.fetchIdentities([&](bool good, const std::vector<kitchen::SocialIdentity>& list) {
                 answered = true;
                 ok = good && list.size() == 1;
             });
             EXPECT_TRUE(t.runUntil([&] { return answered; }));
             return ok;
         }},
        {"social_login.json", std::string(R"({"service":")") + kSocial + R"(","userId":"a1","accessToken":"t1"})",
         [](JsonReadersTest& t, const std::string& input) {
             std::string path = t.m_dir / "social_login.json";
             writeFile(path, input);
             kitchen::HttpSocialClient client(t.m_loop, kSocial, path);
             return client.hasAccessToken();
         }},
        {"scheduled notifications", R"({"badge":2,"notifications":[]})",
         [](JsonReadersTest& t, const std::string& input) {
             std::string path = t.m_dir / "LocalNotifications.json";
             writeFile(path, input);
             return kitchen::LocalNotificationStore(path).badge() == 2;
         }},
    };
    // Far deeper than a thread's stack can recurse; longer than any reply or file kind.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Nine mebibytes inside one string member: flat and well formed, so neither depth nor syntax
    // can be the ground for refusing it.
    const std::string pad = "\"pad\":\"" + std::string(9u * 1024u * 1024u, 'x') + "\",";
    for (const Reader& reader : readers) {
        // Names the reader in a failure, as the four expectations read the same for each of them.
        SCOPED_TRACE(reader.name);
        JsonReadersTest& self = *this;
        EXPECT_TRUE(reader.accepts(self, reader.valid)) << "the ordinary input is read";
        EXPECT_FALSE(reader.accepts(self, deep)) << "deep input is refused";
        // A bare array may be turned down just for not being an object. Here the outer shape is
        // right, and the web-service reader, which takes any object, can refuse it only for its
        // nesting.
        EXPECT_FALSE(reader.accepts(self, "{\"a\":" + deep + "}")) << "deep input inside an object is refused";
        // Dropping the first brace splices the padding in: {"badge":2,...} becomes
        // {"pad":"xxx...","badge":2,...}, which still holds everything the reader looks for.
        EXPECT_FALSE(reader.accepts(self, "{" + pad + reader.valid.substr(1))) << "huge input is refused";
    }
}

} // namespace
