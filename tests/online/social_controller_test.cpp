// The social controller between the game and the social client: login through the cloud,
// the profile setting the records' owner, friends and their pictures, fetched requests,
// logout and shares; every id from the network is checked before it is used.
#include "../data/records_test_support.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKLocalization.h"
#include "data/PKUserDBObject.h"
#include "online/CVSNSController.h"
#include "online/heard_notifications.h"
#include "online/instant_cloud_client.h"
#include "platform/CCImage.h"
#include "platform/clients/CloudClient.h"
#include "platform/clients/PhotoSharer.h"
#include "platform/clients/SocialClient.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"
#include "renderer/CCTexture2D.h"

using namespace cocos2d;

namespace {

// What the game asked of the network; the test answers through the listener.
struct SocialCalls {
    // One entry per call in the order made, with the argument after the name, so a comparison of
    // the list also catches calls that should not have happened.
    std::vector<std::string> calls;
    // The last photo share: bytes, type, caption, link.
    std::string picture, pictureType, caption, link;
    // Set by the test, not by logIn, just as a real token arrives some time after the request.
    bool hasToken = false;
    std::string userId;
    // For tests that care whether a call was made but not what came before or after it.
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// Plays both roles in one object. It is installed just as the social client, so the controller has
// to find the photo sharer through that same object.
class ScriptedSocialClient : public kitchen::SocialClient, public kitchen::PhotoSharer {
public:
    // The journal belongs to the fixture, so it can still be read after the shared slot has
    // destroyed the client.
    explicit ScriptedSocialClient(SocialCalls& calls) : m_calls(calls) {}
    void didFinishLaunching(const kitchen::LaunchOptions&) override {}
    void activateApp() override {}
    bool handleOpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    bool hasAccessToken() const override { return m_calls.hasToken; }
    std::string userId() const override { return m_calls.userId; }
    // Records the wish and answers nothing; the outcome comes when the test calls onSocialLogin.
    void logIn() override { m_calls.calls.push_back("login"); }
    // The token is gone at once, without waiting for an answer.
    void logOut() override
    {
        m_calls.calls.push_back("logout");
        m_calls.hasToken = false;
    }
    void fetchProfile() override { m_calls.calls.push_back("profile"); }
    void fetchFriends() override { m_calls.calls.push_back("friends"); }
    void fetchRequests() override { m_calls.calls.push_back("requests"); }
    void fetchPicture(const std::string& id) override { m_calls.calls.push_back("picture " + id); }
    void deleteRequest(const std::string& id) override { m_calls.calls.push_back("delete " + id); }
    // Notes the number of tags, not their ids, which is enough to see whether a malformed one was
    // dropped.
    void share(bool photo, const std::vector<std::string>& tags) override
    {
        m_calls.calls.push_back(std::string(photo ? "share photo" : "share link") + " " + std::to_string(tags.size()));
    }
    // Copies everything it is given, so the picture can be decoded after the caller has released
    // its image.
    void sharePhoto(const std::string& picture, const std::string& type, const std::string& caption,
                    const std::string& link) override
    {
        m_calls.calls.push_back("share picture");
        m_calls.picture = picture;
        m_calls.pictureType = type;
        m_calls.caption = caption;
        m_calls.link = link;
    }

private:
    SocialCalls& m_calls;
};

// A 2 x 2 PNG.
const unsigned char kTinyPng[]
    = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
       0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49,
       0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x10, 0x0a, 0x00, 0x1f, 0xee, 0x03, 0xfd,
       0x8b, 0x5f, 0x14, 0xd4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A records sandbox with a scripted network. The cloud is left to each test through useCloud,
// since some need one that refuses.
class SocialController : public records_test::RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        kitchen::SocialClient::setShared(std::make_unique<ScriptedSocialClient>(m_social));
    }
    // The controller goes while the clients it talks to still exist, and the records it sets the
    // owner of go last.
    void TearDown() override
    {
        CVSNSController::purge();
        kitchen::SocialClient::setShared(nullptr);
        kitchen::CloudClient::setShared(nullptr);
        RecordsTest::TearDown();
    }
    // The shared slot owns the client; m_cloud is borrowed and valid until the slot is replaced or
    // cleared. accept decides how the cloud answers a login.
    void useCloud(bool accept)
    {
        auto cloud = std::make_unique<InstantCloudClient>(accept);
        m_cloud = cloud.get();
        kitchen::CloudClient::setShared(std::move(cloud));
    }
    // Walks the whole login in the network's order: request, token, login outcome, profile. The
    // friends and requests fetches started by the profile are left unanswered, so a test that
    // fetches again right away meets one still under way.
    CVSNSController* loggedIn(const std::string& id)
    {
        useCloud(true);
        CVSNSController* sns = CVSNSController::getInstance();
        sns->login();
        m_social.hasToken = true;
        sns->onSocialLogin(true, id, "token");
        sns->onProfileFetched(true, {id, "Anna Baker", "anna@example.org", "Anna", "Baker"});
        // Clears the login's own calls, so a test sees just what it causes itself.
        m_social.calls.clear();
        return sns;
    }

    SocialCalls m_social;
    InstantCloudClient* m_cloud = nullptr;
};

// Times come out as seconds since 1970 in UTC, with the offset taken off: 11:30 at +01:30 and
// 08:00 at -0200 are both 10:00 UTC. A space for the T, month 13, a missing zone, a fifth offset
// digit or a letter in the hour gives 0. The epoch is 0 as well, so a result of 0 does not tell
// the two apart.
TEST(SocialRequestTime, ReadsTheNetworksTimesAndRefusesOthers)
{
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"2026-12-14T10:00:00+0000", 1797242400},
        {"2026-12-14T11:30:00+01:30", 1797242400},
        {"2026-12-14T08:00:00-0200", 1797242400},
        {"2026-12-14T10:00:00Z", 1797242400},
        {"1970-01-01T00:00:00+0000", 0},
        {"2026-12-14 10:00:00+0000", 0},
        {"2026-13-14T10:00:00+0000", 0},
        {"2026-12-14T10:00:00", 0},
        {"2026-12-14T10:00:00+00000", 0},
        {"2026-12-14T1a:00:00+0000", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CVSNSController::parseRequestTime(c.text), c.seconds) << c.text;
}

TEST_F(SocialController, ALoginGoesThroughTheCloudAndTheProfileSetsTheOwner)
{
    useCloud(true);
    Heard login("cvsns_event_login");
    CVSNSController* sns = CVSNSController::getInstance();
    sns->login();
    // The network is logged out first, so the login does not continue an earlier session.
    EXPECT_EQ(m_social.calls, (std::vector<std::string> {"logout", "login"}));
    m_social.hasToken = true;
    sns->onSocialLogin(true, "100001", "token");
    EXPECT_TRUE(sns->isLoggedIn());
    EXPECT_TRUE(m_social.has("profile"));
    // The cloud has accepted by now and the player counts as logged in, but the game is not told
    // until the profile has arrived and the owner of the records is set.
    EXPECT_EQ(login.count, 0);

    m_social.calls.clear();
    sns->onProfileFetched(true, {"100001", "Anna Baker", "anna@example.org", "Anna", "Baker"});
    // The owner is the network id behind the prefix fb, so records of different players stay
    // apart.
    EXPECT_EQ(PKUserDBObject::getDefaultOwner(), "fb100001");
    EXPECT_STREQ(sns->getUserName(), "Anna Baker");
    EXPECT_STREQ(sns->getFirstName(), "Anna");
    // The profile sets off the rest in this order: the player's own picture, the friends, the
    // requests.
    EXPECT_EQ(m_social.calls, (std::vector<std::string> {"picture 100001", "friends", "requests"}));
    EXPECT_EQ(login.values, (std::vector<bool> {true}));

    // Logged in already: only the profile again.
    m_social.calls.clear();
    sns->login();
    EXPECT_EQ(m_social.calls, (std::vector<std::string> {"profile"}));
}

TEST_F(SocialController, RefusedLoginsAndBadProfilesNeverSetAnOwner)
{
    Heard login("cvsns_event_login");
    useCloud(false);
    CVSNSController* sns = CVSNSController::getInstance();
    sns->login();
    // The first attempt fails at the network, the second passes there and fails at the cloud. Each
    // reports false exactly once.
    sns->onSocialLogin(false, "", "");
    sns->login();
    sns->onSocialLogin(true, "100001", "token"); // the cloud refuses
    EXPECT_FALSE(sns->isLoggedIn());
    EXPECT_EQ(login.values, (std::vector<bool> {false, false}));

    // The id becomes part of the owner's name and of a picture's file name, so one holding a path
    // or a space must be refused whole, although the network calls the profile a success.
    for (const char* id : {"", "../etc", "12 34"}) {
        sns->onProfileFetched(true, {id, "Mallory", "", "", ""});
        EXPECT_EQ(PKUserDBObject::getDefaultOwner(), "") << id;
        EXPECT_EQ(sns->getUserId(), nullptr) << id;
    }
    // Two refused logins and three refused profiles: each of the five tells the game, so a waiting
    // screen is never left without an answer.
    ASSERT_EQ(login.values.size(), 5u);
    EXPECT_FALSE(login.values.back());
    // Getters say null, never an empty text.
    EXPECT_EQ(sns->getUserName(), nullptr);
    EXPECT_EQ(sns->getFirstName(), nullptr);
    EXPECT_EQ(sns->getLastName(), nullptr);
}

TEST_F(SocialController, FriendsWithoutANameOrAWellFormedIdAreLeftOut)
{
    CVSNSController* sns = loggedIn("100001");
    Heard ready("cvsns_event_friends_ready");
    // The login's own fetch is still out: one at a time.
    sns->fetchFriends();
    // Nothing new is asked while a fetch is out; a second one would bring two answers for one
    // list.
    EXPECT_TRUE(m_social.calls.empty());
    sns->onFriendsFetched(
        true, {{"100002", "Ben"}, {"", "Nobody"}, {"100003", ""}, {"../../x", "Evil"}, {"100004", "David"}});
    // Ben and David remain, in the order they came. An entry needs both a name and a well-formed
    // id, since the id is used for the picture's path.
    ASSERT_EQ(sns->getFriends().size(), 2u);
    EXPECT_EQ(sns->getFriends()[0].id, "100002");
    EXPECT_EQ(sns->getFriends()[1].name, "David");
    // Pictures are asked for just the friends that were kept.
    EXPECT_EQ(m_social.calls, (std::vector<std::string> {"picture 100002", "picture 100004"}));
    EXPECT_TRUE(sns->isFriendsReady());
    EXPECT_EQ(ready.count, 1);

    // A failed fetch keeps the list.
    sns->fetchFriends();
    // After the first answer a new fetch is allowed again; its failure must not empty a list that
    // is already shown.
    sns->onFriendsFetched(false, {});
    EXPECT_EQ(sns->getFriends().size(), 2u);
}

TEST_F(SocialController, PicturesAreCachedAsFilesAndReadBackAsTextures)
{
    CVSNSController* sns = loggedIn("100001");
    Heard ready("cvsns_event_profile_ready");
    // The length is given explicitly because the bytes contain zeros, which would end a C string
    // early.
    std::string png(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
    sns->onPictureFetched("100002", true, png);
    std::string path = CVSNSController::picturePath("100002");
    // The file name is fixed by the id alone and ends in .jpg even though these bytes are a PNG,
    // so a reader must go by the content and not by the ending.
    EXPECT_NE(path.find("/UserImage/pic_fb100002.jpg"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ready.texts, (std::vector<std::string> {"100002"}));
    // Kept exactly as downloaded (textures need a GL context, which this test has not).
    EXPECT_EQ(CCFileUtils::sharedFileUtils()->getStringFromFile(path), png);

    // Not a picture, no file, a malformed id, an empty answer.
    sns->onPictureFetched("100003", true, "not a picture");
    // An answer that does not decode gives no texture, the same null as for an id that was never
    // fetched.
    EXPECT_EQ(sns->getPicture("100003"), nullptr);
    EXPECT_EQ(sns->getPicture("100009"), nullptr);
    sns->onPictureFetched("../100004", true, png);
    // A malformed id yields no path at all, so no file outside the picture folder can be named
    // with it.
    EXPECT_EQ(CVSNSController::picturePath("../100004"), "");
    sns->onPictureFetched("100005", true, "");
    EXPECT_FALSE(std::filesystem::exists(CVSNSController::picturePath("100005")));
    // Besides the first picture just one of the three later answers is announced.
    EXPECT_EQ(ready.texts.size(), 2u);
}

TEST_F(SocialController, FetchedRequestsAreKeptAndIncompleteOnesDeleted)
{
    CVSNSController* sns = loggedIn("100001");
    Heard ready("cvsns_event_requests_ready");
    sns->fetchRequests();
    // Leaves the list empty, so the deletions are the only calls to compare below.
    m_social.calls.clear();
    // The starting point for the others: each copy below changes one thing, so its fate can be put
    // down to that change.
    kitchen::SocialRequest complete {"11", "100002", "Ben", "gift_energy", "2026-12-14T10:00:00+0000",
                                     true, true,     true};
    kitchen::SocialRequest badTime = complete;
    badTime.id = "12";
    badTime.createdTime = "yesterday";
    kitchen::SocialRequest noMessage = complete;
    noMessage.id = "13";
    noMessage.hasMessage = false;
    kitchen::SocialRequest noSender = complete;
    noSender.id = "14";
    noSender.hasSender = false;
    kitchen::SocialRequest noId = complete;
    noId.id = "";
    // Of the five, 11 and 12 are kept, 13 and 14 are deleted on the network, and the one without
    // an id is neither kept nor deleted, as a deletion has to name it.
    sns->onRequestsFetched(true, {complete, badTime, noMessage, noSender, noId});
    ASSERT_EQ(sns->getRequests().size(), 2u);
    EXPECT_EQ(sns->getRequests().at("11").createdTime, 1797242400);
    // An unreadable time does not make a request incomplete: it is kept with time 0.
    EXPECT_EQ(sns->getRequests().at("12").createdTime, 0);
    EXPECT_EQ(m_social.calls, (std::vector<std::string> {"delete 13", "delete 14"}));
    EXPECT_TRUE(sns->isRequestsReady());
    EXPECT_EQ(ready.count, 1);

    // A failed fetch changes nothing.
    sns->fetchRequests();
    // A failure leaves both the kept requests and the count of ready events as they were.
    sns->onRequestsFetched(false, {});
    EXPECT_EQ(sns->getRequests().size(), 2u);
    EXPECT_EQ(ready.count, 1);
}

TEST_F(SocialController, LogoutForgetsThePlayerAndThePictures)
{
    CVSNSController* sns = loggedIn("100001");
    std::string png(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
    sns->onPictureFetched("100001", true, png);
    sns->onFriendsFetched(true, {{"100002", "Ben"}});
    // What else a person keeps in the folder is theirs: it stays.
    const std::string folder = m_dir + "/Documents/Caches/UserImage/";
    // A directory that bears a picture's name: the cleanup must not go by the name alone, and must
    // remove neither this nor the folder around it.
    std::filesystem::create_directories(folder + "pic_fb100003.jpg");
    std::filesystem::create_directories(folder + "album");
    std::ofstream(folder + "notes.txt") << "theirs";
    Heard logout("cvsns_event_logout");
    sns->logout();
    EXPECT_FALSE(sns->isLoggedIn());
    EXPECT_EQ(sns->getUserId(), nullptr);
    EXPECT_TRUE(sns->getFriends().empty());
    EXPECT_FALSE(std::filesystem::exists(CVSNSController::picturePath("100001")));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Three kinds of thing survive: a directory named like a picture, an ordinary directory and a
    // file with another name.
    for (const char* theirs : {"pic_fb100003.jpg", "album", "notes.txt"})
        EXPECT_TRUE(std::filesystem::exists(folder + theirs)) << theirs;
    EXPECT_EQ(logout.values, (std::vector<bool> {true}));
    // The logout reaches the cloud too; otherwise the next player would still be working under
    // this one's cloud user.
    EXPECT_TRUE(m_cloud->currentUserId().empty());

    // Without a cloud user nothing is posted, yet the player is forgotten.
    sns->logout();
    // The count stays at the 1 from the first logout.
    EXPECT_EQ(logout.count, 1);
}

TEST_F(SocialController, SharesAndInvitationsReportTheirOutcome)
{
    CVSNSController* sns = loggedIn("100001");
    Heard story("cvsns_event_publish_story");
    Heard photo("cvsns_event_share_image");
    // One good id and one malformed, so a count of 1 in the journal shows that the bad one was
    // left out. The list ends with a null pointer.
    CCArray* tags = CCArray::create(CCString::create("100002"), CCString::create("bad id"), nullptr);
    sns->shareLink("t", "x", "d", tags);
    // Dropped, not queued: if it went through, the journal would also hold "share link 0".
    sns->shareLink("t", "x", "d", nullptr); // one share at a time
    EXPECT_EQ(m_social.calls, (std::vector<std::string> {"share link 1"}));
    // The first argument tells a photo from a link and so picks the event, the second is the
    // outcome. The answer also frees the controller for the next share.
    sns->onShared(false, true);
    EXPECT_EQ(story.values, (std::vector<bool> {true}));
    EXPECT_FALSE(sns->isSharing());

    // A picture goes with its pixels, as a PNG without alpha, with the caption and app link.
    CCImage* image = new CCImage();
    // Four RGBA pixels, each with alpha 255, so leaving the alpha out cannot change a colour.
    const unsigned char pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 99, 199, 255};
    ASSERT_TRUE(image->initWithRawData(pixels, sizeof pixels, 2, 2));
    auto settings = std::make_unique<kitchen::ScriptedSettings>();
    // The link holds a question mark and an ampersand to show that it reaches the network
    // unaltered.
    settings->set(kitchen::setting::kSocialAppLink, "https://example.invalid/kitchen?x=1&y=2");
    kitchen::Settings::setShared(std::move(settings));
    sns->shareImage(image);
    sns->shareImage(image); // one share at a time
    // The test's own reference goes before the answer arrives, so the share may not depend on the
    // caller keeping the image.
    image->release();
    ASSERT_EQ(m_social.calls, (std::vector<std::string> {"share link 1", "share picture"}));
    EXPECT_EQ(m_social.pictureType, "image/png");
    EXPECT_EQ(m_social.caption, getLocalizedString("game_name"));
    EXPECT_EQ(m_social.link, "https://example.invalid/kitchen?x=1&y=2");
    CCImage sent;
    // Decodes the bytes that were sent, so the comparison covers the encoding as well as the call.
    ASSERT_TRUE(sent.initWithImageData((void*)m_social.picture.data(), (int)m_social.picture.size()));
    ASSERT_EQ(sent.getWidth(), 2);
    EXPECT_FALSE(sent.hasAlpha());
    for (int i = 0; i < 4; ++i) {
        // The sent picture has three bytes a pixel, the source four: green of the last pixel is
        // sent byte 10 and source byte 13, both 99.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(sent.getData()[i * 3 + c], pixels[i * 4 + c]) << i;
    }
    kitchen::Settings::setShared(nullptr);
    sns->onShared(true, false);
    EXPECT_EQ(photo.values, (std::vector<bool> {false}));
    EXPECT_FALSE(sns->isSharing());

    // A picture file is shared the same way; a file that is no picture fails at once.
    const std::string file = m_dir + "/tiny.png";
    {
        // The inner scope closes the stream, so the file is complete before it is shared.
        std::ofstream out(file, std::ios::binary);
        out.write((const char*)kTinyPng, sizeof kTinyPng);
    }
    sns->shareImageFile(file.c_str());
    EXPECT_EQ(m_social.calls.back(), "share picture");
    sns->onShared(true, true);
    EXPECT_EQ(photo.values, (std::vector<bool> {false, true}));
    m_social.calls.clear();
    sns->shareImageFile((m_dir + "/none.png").c_str());
    EXPECT_TRUE(m_social.calls.empty());
    // A share that fails before reaching the network must not leave the controller busy, or every
    // later share would be dropped.
    EXPECT_FALSE(sns->isSharing());

    // Offline, an invitation is refused at once.
    kitchen::SocialClient::setShared(nullptr);
    Heard invited("cvsns_event_invitation_sent");
    sns->inviteFriends();
    // The outcome is posted within the call itself, as no network is there to answer later.
    EXPECT_EQ(invited.values, (std::vector<bool> {false}));
}

// A shared text leaves the game as plain text, without the soft hyphens of the long names the
// game's labels may break.
TEST_F(SocialController, SharedTextsLeaveWithoutSoftHyphens)
{
    CVSNSController* sns = loggedIn("100001");
    std::vector<CVSNSController::LinkShare> shared;
    // Receives the finished texts as they would leave the game. The lambda refers to a local
    // vector, so it is taken out again right after the share.
    sns->setLinkSharer([&](const CVSNSController::LinkShare& share) { shared.push_back(share); });
    // C2 AD is the soft hyphen in UTF-8. The detail holds two of them, so removing just the first
    // would not pass.
    sns->shareLink("Kitchen", "Mein Schokoladen\xC2\xADkuchen!", "Warm\xC2\xADhalte\xC2\xADteller", nullptr);
    sns->setLinkSharer(nullptr);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].title, "Kitchen");
    EXPECT_EQ(shared[0].text, "Mein Schokoladenkuchen!");
    EXPECT_EQ(shared[0].detail, "Warmhalteteller");
    // Ends the share, which is still open until an outcome is reported.
    sns->onShared(false, true);
}

} // namespace
