// The cloud client against the live backend: what the game sends and what the server
// allows.

#include <sys/stat.h>

#include "backend/backend_test_support.h"
#include "online/RemoteObject.h"

using namespace backend_test;

namespace {

using Object = CloudObjectStore::Object;

// Outcome of one save. The answered flag is separate from ok, so a save the server refused can be
// told from one that got no reply.
struct SaveAnswer {
    bool answered = false;
    bool ok = false;
    std::string id;
};

// Outcome of one find. The error starts at -1, so a find that got no reply cannot pass a check for
// error 0.
struct FindAnswer {
    bool answered = false;
    int error = -1;
    std::vector<Object> objects;
};

// The store replies through callbacks. The helpers here wait for the reply and hand it back as a
// value, so the tests read as plain sequences of steps.
class CloudContract : public BackendTest {
protected:
    // A client signed in as a new player, with its store.
    struct Device {
        // Both pointers refer to objects obtained by reference from the fixture. A Device does not
        // own them, and copies of it share one client and one store.
        kitchen::ParseClient* client;
        ParseCloudStore* store;
        Player player;
        std::string userId;
    };

    Device signedIn()
    {
        Device d;
        d.client = &newClient();
        d.store = &storeOf(*d.client);
        d.player = newPlayer();
        // A failed login is not reported here. The user id is then expected to be empty, which the
        // first test asserts before it relies on the device.
        d.userId = logIn(*d.client, d.player);
        return d;
    }

    // The changed set names the keys an update sends. Creations leave it empty, while updates also
    // need objectId set on the object, otherwise a second record would be made.
    SaveAnswer save(CloudObjectStore& store, const std::string& className, const Object& object,
                    const std::set<std::string>& changed = {})
    {
        SaveAnswer a;
        store.saveObject(className, object, changed, [&](bool ok, const std::string& id) { a = {true, ok, id}; });
        // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions return without a
        // value and so do not compile in a function that returns one.
        EXPECT_TRUE(waitFor([&] { return a.answered; }));
        return a;
    }

    FindAnswer find(CloudObjectStore& store, const std::string& className, const std::string& owner)
    {
        FindAnswer a;
        store.findByOwner(className, owner, [&](int error, const std::vector<Object>& objects) {
            // The objects are copied into the answer, so the tests can go on using them after the
            // callback has returned.
            a = {true, error, objects};
        });
        EXPECT_TRUE(waitFor([&] { return a.answered; }));
        return a;
    }

    // False means that the server refused the deletion or that no reply came. Only the second case
    // also records a test failure here.
    bool remove(CloudObjectStore& store, const std::string& className, const std::string& id)
    {
        bool answered = false, ok = false;
        store.deleteObject(className, id, [&](bool success) {
            answered = true;
            ok = success;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }));
        return ok;
    }

    // Builds a record as the device's own player would. Ownership is stated twice: the "owner"
    // field holds the player's owner id, and writerUserId holds the signed-in user. The tests on
    // forged records change one and keep the other.
    static Object record(const Device& d, std::initializer_list<std::pair<const char*, PKPlistValue>> values)
    {
        Object o;
        o.fields = fields(values);
        // Set after the given values, so an "owner" among them would be replaced by the device's
        // own player.
        o.fields.entries()["owner"] = PKPlistValue::string(d.player.owner());
        o.writerUserId = d.userId;
        return o;
    }
};

TEST_F(CloudContract, CreateQueryUpdateAndDeleteAnObject)
{
    Device a = signedIn();
    ASSERT_FALSE(a.userId.empty());
    EXPECT_EQ(a.store->currentUserId(), a.userId);

    // One field for each of several value types, plus a key with a space in it. The save must
    // still succeed with that last key present.
    Object created = record(a,
                            {{"Coin", PKPlistValue::integer(500)},
                             {"rate", PKPlistValue::real(1.5)},
                             {"isChristmasMapOpen", PKPlistValue::boolean(true)},
                             {"gotFriendHelp", PKPlistValue::array({PKPlistValue::string("12")})},
                             {"bad key", PKPlistValue::integer(1)}});
    SaveAnswer s = save(*a.store, "GameDataRecord", created);
    ASSERT_TRUE(s.ok);
    ASSERT_FALSE(s.id.empty());

    FindAnswer f = find(*a.store, "GameDataRecord", a.player.owner());
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(f.objects.size(), 1u);
    // This refers into f.objects, so it must not be used once f is assigned again by the next
    // find. The copy named changed is taken before that.
    const Object& found = f.objects[0];
    EXPECT_EQ(found.objectId, s.id);
    EXPECT_EQ(found.writerUserId, a.userId);
    EXPECT_FALSE(found.publicRead) << "a private record must not be readable by everyone";
    EXPECT_EQ(found.fields.find("Coin")->toInt64(), 500);
    // The type is checked as well as the value, so an integer that came back as a real number
    // would fail here.
    EXPECT_EQ(found.fields.find("Coin")->type(), PKPlistValue::Type::Integer);
    EXPECT_DOUBLE_EQ(found.fields.find("rate")->toDouble(), 1.5);
    EXPECT_TRUE(found.fields.find("isChristmasMapOpen")->toBool());
    EXPECT_EQ(found.fields.find("gotFriendHelp")->items().at(0).stringValue(), "12");
    EXPECT_EQ(found.fields.find("bad key"), nullptr) << "a key the backend cannot store is left out";
    // The server's id arrives in the objectId member and must not show up a second time among the
    // game's own fields.
    EXPECT_EQ(found.fields.find("objectId"), nullptr);

    // An update carries only what changed; a removed key goes out as its removal.
    Object changed = found;
    changed.fields.entries()["Coin"] = PKPlistValue::integer(750);
    // Erasing the key is only half of a removal. "rate" must also be in the changed set below,
    // because that set decides what is sent.
    changed.fields.entries().erase("rate");
    ASSERT_TRUE(save(*a.store, "GameDataRecord", changed, {"Coin", "rate"}).ok);
    f = find(*a.store, "GameDataRecord", a.player.owner());
    // Still one object: the id copied from the found record made the save an update and not a
    // second creation.
    ASSERT_EQ(f.objects.size(), 1u);
    EXPECT_EQ(f.objects[0].fields.find("Coin")->toInt64(), 750);
    EXPECT_EQ(f.objects[0].fields.find("rate"), nullptr);
    // This key was in the object but not in the changed set, and it keeps its stored value.
    EXPECT_TRUE(f.objects[0].fields.find("isChristmasMapOpen")->toBool());

    EXPECT_TRUE(remove(*a.store, "GameDataRecord", s.id));
    EXPECT_EQ(find(*a.store, "GameDataRecord", a.player.owner()).objects.size(), 0u);
    EXPECT_FALSE(remove(*a.store, "GameDataRecord", s.id)) << "deleting twice";
}

// Two clients signed in as the same player write different keys of one object. Neither knows the
// other's value, so a save that replaced the whole object would lose one of them.
TEST_F(CloudContract, UpdatesFromTwoDevicesKeepEachOthersKeys)
{
    Device a = signedIn();
    kitchen::ParseClient& second = newClient();
    ParseCloudStore& secondStore = storeOf(second);
    logIn(second, a.player);

    SaveAnswer s = save(*a.store, "ItemCount", record(a, {{"item_neverBurn", PKPlistValue::integer(1)}}));
    ASSERT_TRUE(s.ok);
    Object mine = record(a, {{"item_neverBurn", PKPlistValue::integer(2)}});
    mine.objectId = s.id;
    // This object lacks item_neverBurn altogether. Its save must leave the 2 written just before
    // it alone, so that the record ends with 2 and 5.
    Object theirs = record(a, {{"item_instaCook", PKPlistValue::integer(5)}});
    theirs.objectId = s.id;
    ASSERT_TRUE(save(*a.store, "ItemCount", mine, {"item_neverBurn"}).ok);
    ASSERT_TRUE(save(secondStore, "ItemCount", theirs, {"item_instaCook"}).ok);

    FindAnswer f = find(*a.store, "ItemCount", a.player.owner());
    ASSERT_EQ(f.objects.size(), 1u);
    EXPECT_EQ(f.objects[0].fields.find("item_neverBurn")->toInt64(), 2);
    EXPECT_EQ(f.objects[0].fields.find("item_instaCook")->toInt64(), 5);
}

TEST_F(CloudContract, PlayersReadOnlyWhatFriendsNeedAndWriteOnlyTheirOwn)
{
    Device a = signedIn();
    Device b = signedIn();
    // Both records are built the same way and neither sets publicRead. The class name alone
    // decides that GameDataRecord stays private while HighScore can be read by other players.
    SaveAnswer privateRecord = save(*a.store, "GameDataRecord", record(a, {{"Cash", PKPlistValue::integer(9)}}));
    SaveAnswer scores = save(*a.store, "HighScore", record(a, {{"lv_3", PKPlistValue::integer(1234)}}));
    ASSERT_TRUE(privateRecord.ok);
    ASSERT_TRUE(scores.ok);

    // The private record is simply missing from B's result, as if it did not exist.
    EXPECT_EQ(find(*b.store, "GameDataRecord", a.player.owner()).objects.size(), 0u);
    FindAnswer friendScores = find(*b.store, "HighScore", a.player.owner());
    ASSERT_EQ(friendScores.objects.size(), 1u);
    EXPECT_EQ(friendScores.objects[0].fields.find("lv_3")->toInt64(), 1234);
    EXPECT_TRUE(friendScores.objects[0].publicRead);
    EXPECT_EQ(friendScores.objects[0].writerUserId, a.userId);

    // A copy of what B was allowed to read, with A's object id and writer id. Being able to read a
    // record must not be enough to change it.
    Object overwrite = friendScores.objects[0];
    overwrite.fields.entries()["lv_3"] = PKPlistValue::integer(1);
    EXPECT_FALSE(save(*b.store, "HighScore", overwrite, {"lv_3"}).ok);
    EXPECT_FALSE(remove(*b.store, "HighScore", scores.id));
    EXPECT_FALSE(remove(*b.store, "GameDataRecord", privateRecord.id));
    // The refusals alone do not prove that nothing changed, so the stored record is read again
    // without using B's store: still one object, with 1234 and not 1.
    EXPECT_EQ(countOf("HighScore", a.player.owner()), 1u);
    EXPECT_EQ(objectsOf("HighScore", a.player.owner())["results"][0]["lv_3"].GetInt(), 1234);
}

TEST_F(CloudContract, NobodyWritesRecordsInAnotherPlayersName)
{
    Device a = signedIn();
    Device b = signedIn();
    // B claims A's owner id for a new record, even with an access list that lets B in.
    Object forged = record(a, {{"Coin", PKPlistValue::integer(99999)}});
    forged.writerUserId = b.userId;
    EXPECT_FALSE(save(*b.store, "GameDataRecord", forged).ok);
    EXPECT_EQ(countOf("GameDataRecord", a.player.owner()), 0u);

    // Nor can a player hand a record over to someone else.
    SaveAnswer own = save(*b.store, "HighScore", record(b, {{"lv_1", PKPlistValue::integer(5)}}));
    ASSERT_TRUE(own.ok);
    // Carries only A's owner id. Together with the id of B's own record and "owner" as the changed
    // key, it asks the server to change nothing but the owner.
    Object handOver = record(a, {});
    handOver.objectId = own.id;
    EXPECT_FALSE(save(*b.store, "HighScore", handOver, {"owner"}).ok);
    EXPECT_EQ(countOf("HighScore", b.player.owner()), 1u);

    // A wrong token signs nobody in.
    kitchen::ParseClient& impostor = newClient();
    // Starts at 0, the value that means success, so the check below passes only if the callback
    // delivered a real error.
    int error = 0;
    bool answered = false;
    impostor.logInWithSocialIdentity(a.player.socialId, "guessed", [&](int e, const std::string&) {
        answered = true;
        error = e;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_NE(error, 0);
    EXPECT_EQ(impostor.currentUserId(), "");
}

TEST_F(CloudContract, AWrapperKeepsOneWritableObjectAndDeletesTheDuplicates)
{
    Device a = signedIn();
    // RemoteObject::create() takes no store, so the shared one has to be in place before the
    // wrapper is made.
    CloudObjectStore::setShared(a.store);
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        // No objectId is set, so each pass creates a separate object for the same owner, with Oven
        // 1, 2 and 3. The first id is kept to identify the survivor.
        SaveAnswer s = save(*a.store, "CookingwareLevel", record(a, {{"Oven", PKPlistValue::integer(i + 1)}}));
        ASSERT_TRUE(s.ok);
        ids.push_back(s.id);
    }
    // Status 0 stands for no answer yet, and the wait below ends as soon as the selector stores
    // something else.
    struct Target : cocos2d::CCObject {
        int status = 0;
        void onFind(int s) { status = s; }
    } target;
    RemoteObject* wrapper = RemoteObject::create("CookingwareLevel", a.player.owner().c_str(), &target,
                                                 remotefind_selector(Target::onFind));
    ASSERT_NE(wrapper, nullptr);
    // By cocos2d convention a create() function returns an autoreleased object. This reference
    // keeps the wrapper alive through the waits and is balanced by the release at the end.
    wrapper->retain();
    ASSERT_TRUE(waitFor([&] { return target.status != 0; }));
    EXPECT_EQ(target.status, RemoteObject::kFound);
    // The find may be answered before the duplicates are gone, so the deletions get a wait of
    // their own on the server's count.
    ASSERT_TRUE(waitFor([&] { return countOf("CookingwareLevel", a.player.owner()) == 1; }));
    rapidjson::Document left = objectsOf("CookingwareLevel", a.player.owner());
    EXPECT_EQ(memberText(left["results"][0], "objectId"), ids[0]);

    // A change goes out on save; an unchanged save sends nothing.
    PKPlistValue values = fields({{"Oven", PKPlistValue::integer(4)}, {"Mixer", PKPlistValue::integer(2)}});
    wrapper->setValuesForKeysWithDictionary(values);
    wrapper->save();
    // The saving flag is up as soon as save() returns. That lets the second save below show,
    // without waiting, that it started no request.
    EXPECT_TRUE(wrapper->isSaving());
    ASSERT_TRUE(waitFor([&] { return !wrapper->isSaving(); }));
    EXPECT_FALSE(wrapper->hasUnsavedChanges());
    left = objectsOf("CookingwareLevel", a.player.owner());
    EXPECT_EQ(left["results"][0]["Oven"].GetInt(), 4);
    EXPECT_EQ(left["results"][0]["Mixer"].GetInt(), 2);
    // The same Oven 4 and Mixer 2 again: they match what was just saved, so no key counts as
    // changed.
    wrapper->setValuesForKeysWithDictionary(values);
    wrapper->save();
    EXPECT_FALSE(wrapper->isSaving());
    // The target lives on this test's stack, so the wrapper is told to drop it before the test
    // ends.
    wrapper->clearFindTarget();
    wrapper->release();
}

TEST_F(CloudContract, ARateLimitAnswersRequestLimitExceeded)
{
    Device a = signedIn();
    // The backend answers a query on this class with its rate limit error, which has to reach the
    // caller as an error and not as an empty success.
    FindAnswer f = find(*a.store, "RateLimitProbe", a.player.owner());
    EXPECT_EQ(f.error, kitchen::ParseClient::kErrorRequestLimitExceeded);
    EXPECT_TRUE(f.objects.empty());
}

TEST_F(CloudContract, ARevokedSessionSignsThePlayerOut)
{
    Device a = signedIn();
    int ended = 0;
    a.client->setSessionEndedHandler([&] { ++ended; });

    // The same session on a second client (the saved session of this device), which logs
    // out: the server revokes the token.
    std::filesystem::copy_file(m_dir + "/session-0.json", m_dir + "/copied-session.json");
    // Works on a copy of the session file, so its logout leaves session-0.json alone. The last
    // check can then show that a's own client cleared that file.
    kitchen::ParseClient restored(m_loop, m_dir + "/copied-session.json");
    restored.initialize(backend().configuration());
    restored.initializeSocialLogin({});
    ASSERT_EQ(restored.currentUserId(), a.userId) << "the saved session is restored";
    restored.logOut();
    EXPECT_EQ(restored.currentUserId(), "");
    // The user id is emptied at once, but the request to the server is still under way. Without
    // this wait the find below could arrive while the token is still valid.
    ASSERT_TRUE(waitFor([&] { return restored.pendingCount() == 0; }));

    FindAnswer f = find(*a.store, "HighScore", a.player.owner());
    EXPECT_EQ(f.error, kitchen::ParseClient::kErrorInvalidSessionToken);
    // The handler has to run once for the lost session, and the client must have signed itself out
    // by then.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(a.client->currentUserId(), "");
    std::string saved = records_test::readFile(m_dir + "/session-0.json");
    EXPECT_EQ(saved.find("sessionToken"), std::string::npos) << "the ended session is forgotten on disk too";
}

TEST_F(CloudContract, TheSessionFileIsPrivateAndBoundToItsServer)
{
    Device a = signedIn();
    struct stat st {};
    ASSERT_EQ(::stat((m_dir + "/session-0.json").c_str(), &st), 0);
    // The mask drops the file type bits. What remains must be read and write for the file's owner
    // and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another server never receives this session.
    std::filesystem::copy_file(m_dir + "/session-0.json", m_dir + "/session-1.json");
    kitchen::ParseClient other(m_loop, m_dir + "/session-1.json");
    kitchen::CloudClientConfiguration elsewhere = backend().configuration();
    // Only the server differs from the configuration that wrote the file, so that alone must keep
    // the session from being restored.
    elsewhere.server = "http://127.0.0.1:9/parse/";
    other.initialize(elsewhere);
    other.initializeSocialLogin({});
    EXPECT_EQ(other.currentUserId(), "");
}

TEST_F(CloudContract, CacheThenNetworkAnswersTwice)
{
    Device a = signedIn();
    Device b = signedIn();
    ASSERT_TRUE(save(*a.store, "FestoraRecord", record(a, {{"Level2", PKPlistValue::integer(2003400)}})).ok);

    struct Answer {
        int error;
        std::string level;
    };
    // Collects the answers in the order they come: first the cache, then the network. A null
    // object or a missing field gives an empty level, so a miss can be recorded too.
    auto firstMatch = [&](const std::string& owner) {
        std::vector<Answer> answers;
        b.store->findFirstByOwnerCacheThenNetwork("FestoraRecord", owner, [&](int error, const Object* o) {
            const PKPlistValue* v = o ? o->fields.find("Level2") : nullptr;
            answers.push_back({error, v ? v->toString() : ""});
        });
        EXPECT_TRUE(waitFor([&] { return answers.size() == 2; }));
        return answers;
    };

    std::vector<Answer> cold = firstMatch(a.player.owner());
    ASSERT_EQ(cold.size(), 2u);
    // B has not asked for this owner before, so the cache reports a miss and the network then
    // delivers the value.
    EXPECT_EQ(cold[0].error, CloudObjectStore::kErrorCacheMiss);
    EXPECT_EQ(cold[1].error, 0);
    EXPECT_EQ(cold[1].level, "2003400");

    std::vector<Answer> warm = firstMatch(a.player.owner());
    ASSERT_EQ(warm.size(), 2u);
    EXPECT_EQ(warm[0].error, 0);
    EXPECT_EQ(warm[0].level, "2003400") << "the cached copy comes first";
    EXPECT_EQ(warm[1].level, "2003400");

    std::vector<Answer> nobody = firstMatch("fb0");
    ASSERT_EQ(nobody.size(), 2u);
    EXPECT_EQ(nobody[0].error, CloudObjectStore::kErrorCacheMiss);
    // Unlike a find that returns a list, a search for the first match reports it as an error when
    // there is none.
    EXPECT_EQ(nobody[1].error, CloudObjectStore::kErrorObjectNotFound);
}

TEST_F(CloudContract, NoServerAnswersConnectionFailed)
{
    kitchen::ParseClient offline(m_loop, "");
    kitchen::CloudClientConfiguration c = backend().configuration();
    c.server = "http://127.0.0.1:9/parse/";
    offline.initialize(c);
    ParseCloudStore store(offline);
    // Nobody is signed in on this client. The find must still call back with an error and not
    // leave its caller waiting.
    FindAnswer f = find(store, "HighScore", "fb1");
    EXPECT_EQ(f.error, kitchen::CloudClient::kErrorConnectionFailed);
}

} // namespace
