// A win's picture shared through the game's social client against the live local social
// network: the photo arrives with its pixels, its caption and the app link, and is served
// back to its owner and the owner's friends only.
#include "backend/backend_test_support.h"

#include <chrono>

#include "core/PKLocalization.h"
#include "online/CVSNSController.h"
#include "online/PKPhotoShare.h"
#include "online/heard_notifications.h"
#include "platform/CCImage.h"
#include "platform/clients/HttpSocialClient.h"
#include "platform/clients/SocialClient.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/shell/ScriptedShell.h"
#include "ui/PKLevelEndServices.h"

using namespace cocos2d;

namespace {

using backend_test::BackendTest;

class PhotoShareLoop : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A fatal failure in the base SetUp does not stop this one by itself. Returning here
        // leaves the client pointers null, which TearDown() checks for.
        if (HasFatalFailure()) return;
        m_clock.setWallTime((double)std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
        kitchen::Settings::setShared(std::make_unique<kitchen::ScriptedSettings>());
        auto shell = std::make_unique<kitchen::ScriptedShell>();
        // The raw pointer is taken before ownership moves to the shared slot. It stays valid until
        // TearDown() clears that slot, and the same goes for the two clients below.
        m_shell = shell.get();
        kitchen::Shell::setShared(std::move(shell));
        auto social = std::make_unique<kitchen::HttpSocialClient>(m_loop, backend().social, "");
        m_social = social.get();
        kitchen::SocialClient::setShared(std::move(social));
        auto cloud = std::make_unique<kitchen::ParseClient>(m_loop, "");
        cloud->initialize(backend().configuration());
        m_cloudClient = cloud.get();
        kitchen::CloudClient::setShared(std::move(cloud));
        PKPhotoShare::install();
    }

    void TearDown() override
    {
        // Puts a default set of services back, so the sharing set up for this test does not carry
        // over into the next one.
        PKLevelEndServices::shared() = PKLevelEndServices();
        CVSNSController::purge();
        // The controller is purged first because it works through these clients. They are then
        // shut down while they still exist, and only after that released.
        if (m_social) m_social->shutdown();
        if (m_cloudClient) m_cloudClient->shutdown(0);
        kitchen::SocialClient::setShared(nullptr);
        kitchen::CloudClient::setShared(nullptr);
        kitchen::Shell::setShared(nullptr);
        kitchen::Settings::setShared(nullptr);
        BackendTest::TearDown();
    }

    void logInAs(const std::string& id)
    {
        ASSERT_TRUE(m_social->setLoginIdentity(id));
        // Starts listening before the login is requested, so the notification cannot be missed.
        Heard login("cvsns_event_login");
        CVSNSController::getInstance()->login();
        ASSERT_TRUE(waitFor([&] { return login.count > 0; }));
        ASSERT_EQ(login.values, (std::vector<bool> {true}));
        // The login sets off further requests. Waiting for them keeps their traffic out of the
        // steps that follow.
        ASSERT_TRUE(waitFor([&] { return m_social->pendingCount() == 0; }));
        frames(3);
    }

    // A GET of the social network with the player's token (none: no header).
    extension::CurlTransfer::Result get(const std::string& path, const std::string& token)
    {
        extension::CurlTransfer::Request r;
        r.method = "GET";
        r.url = backend().social + path;
        // Leaving the header out, rather than sending an empty token, lets the test check what a
        // request without any login gets.
        if (!token.empty()) r.headers = {"Authorization: Bearer " + token};
        r.timeout = 20;
        // Returns the finished result directly, so unlike the game's own calls it needs no
        // waitFor().
        return extension::CurlTransfer::perform(r);
    }

    kitchen::ScriptedShell* m_shell = nullptr;
    kitchen::HttpSocialClient* m_social = nullptr;
    kitchen::ParseClient* m_cloudClient = nullptr;
};

TEST_F(PhotoShareLoop, AWinsPictureArrivesWithItsPixelsForTheOwnerAndFriendsOnly)
{
    backend_test::Player anna = backend_test::addIdentity(backend(), "Anna Photo");
    backend_test::Player ben = backend_test::addIdentity(backend(), "Ben Photo");
    backend_test::Player carl = backend_test::addIdentity(backend(), "Carl Photo");
    ASSERT_TRUE(backend_test::addFriendship(backend(), anna.socialId, ben.socialId));
    logInAs(anna.socialId);

    // The capture: an opaque picture whose every pixel differs from its neighbours.
    const int w = 640, h = 360;
    std::vector<unsigned char> rgba((size_t)w * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[((size_t)y * w + x) * 4];
            // The bytes wrap at 256, so x = 40 in the top row gives 280 - 256 = 24. A step right
            // still changes red by 7 and a step down by 1, so a shifted or flipped picture cannot
            // match.
            p[0] = (unsigned char)(x * 7 + y);
            p[1] = (unsigned char)(y * 5 + x * 3);
            p[2] = (unsigned char)((x ^ y) * 11);
            p[3] = 255;
        }
    }
    CCImage* capture = new CCImage();
    ASSERT_TRUE(capture->initWithRawData(rgba.data(), (int)rgba.size(), w, h));
    Heard shared("cvsns_event_share_image");
    PKLevelEndServices::shared().shareImage(capture);
    // The test gives up its reference while the share is still running, so the share has to keep
    // hold of what it needs by itself.
    capture->release();
    ASSERT_TRUE(waitFor([&] { return shared.count > 0; }));
    EXPECT_EQ(shared.values, (std::vector<bool> {true}));
    // A successful share shows the player no alert.
    EXPECT_TRUE(m_shell->shownAlerts().empty());

    // The owner's list names it with its size, caption and link.
    extension::CurlTransfer::Result list = get("/me/photos", anna.token);
    ASSERT_EQ(200, list.status);
    rapidjson::Document json;
    json.Parse(std::string(list.body.begin(), list.body.end()).c_str());
    // Demands exactly one photo before the entry is indexed, and prints the raw answer if its
    // shape is different.
    ASSERT_TRUE(json.IsObject() && json.HasMember("data") && json["data"].IsArray() && json["data"].Size() == 1u)
        << std::string(list.body.begin(), list.body.end());
    const rapidjson::Value& entry = json["data"][0];
    const std::string id = backend_test::memberText(entry, "id");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(w, entry["width"].GetInt());
    EXPECT_EQ(h, entry["height"].GetInt());
    EXPECT_EQ(getLocalizedString("game_name"), backend_test::memberText(entry, "caption"));
    EXPECT_EQ("https://example.invalid/kitchen", backend_test::memberText(entry, "link"));

    // The stored picture is the capture.
    extension::CurlTransfer::Result picture = get("/photos/" + id, anna.token);
    ASSERT_EQ(200, picture.status);
    CCImage stored;
    ASSERT_TRUE(stored.initWithImageData(picture.body.data(), (int)picture.body.size()));
    ASSERT_EQ(w, stored.getWidth());
    ASSERT_EQ(h, stored.getHeight());
    // The decoded picture may have three or four bytes per pixel, while the source has four. Pixel
    // 2 therefore starts at byte 6 or 8 in one and at byte 8 in the other.
    const int channels = stored.hasAlpha() ? 4 : 3;
    // Differences are counted over 640 * 360 * 3 = 691200 colour bytes and checked once, so a bad
    // picture gives one failure instead of thousands. Alpha is left out, as the source is opaque
    // throughout.
    int differing = 0;
    for (int i = 0; i < w * h; ++i) {
        for (int c = 0; c < 3; ++c) differing += stored.getData()[i * channels + c] != rgba[(size_t)i * 4 + c];
    }
    EXPECT_EQ(0, differing);

    // A friend sees the same bytes; anybody else learns nothing; no token, no answer.
    extension::CurlTransfer::Result forFriend = get("/photos/" + id, ben.token);
    EXPECT_EQ(200, forFriend.status);
    EXPECT_EQ(picture.body, forFriend.body);
    // A stranger gets the answer for a photo that does not exist, so the reply does not reveal
    // that there is one. A request without a token is turned away as not logged in.
    EXPECT_EQ(404, get("/photos/" + id, carl.token).status);
    EXPECT_EQ(401, get("/photos/" + id, "").status);
}

} // namespace
