// The social loop against the live local services: a login through the social network and
// the cloud, the profile setting the records' owner, friends with their pictures, an energy
// gift sent to a friend who finds it in the inbox.
#include "backend/backend_test_support.h"

#include <chrono>
#include <filesystem>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "data/PKUserDBObject.h"
#include "online/CVSNSController.h"
#include "online/CVSNSRequestResult.h"
#include "online/PKNetWorkManager.h"
#include "online/heard_notifications.h"
#include "platform/clients/HttpSocialClient.h"
#include "platform/clients/SocialClient.h"

using namespace cocos2d;

namespace {

using backend_test::BackendTest;

class SocialLoop : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (HasFatalFailure()) return;
        // Requests carry the network's real time; the game clock must be near it.
        m_clock.setWallTime((double)std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
        auto social = std::make_unique<kitchen::HttpSocialClient>(m_loop, backend().social, "");
        m_social = social.get();
        kitchen::SocialClient::setShared(std::move(social));
        auto cloud = std::make_unique<kitchen::ParseClient>(m_loop, "");
        cloud->initialize(backend().configuration());
        m_cloudClient = cloud.get();
        kitchen::CloudClient::setShared(std::move(cloud));
    }

    void TearDown() override
    {
        PKNetWorkManager::purge();
        CVSNSController::purge();
        if (m_social) m_social->shutdown();
        if (m_cloudClient) m_cloudClient->shutdown(0);
        kitchen::SocialClient::setShared(nullptr);
        kitchen::CloudClient::setShared(nullptr);
        BackendTest::TearDown();
    }

    // A fresh identity of the network with a name.
    std::string newIdentity(const std::string& name) { return backend_test::addIdentity(backend(), name).socialId; }

    void befriend(const std::string& a, const std::string& b)
    {
        ASSERT_TRUE(backend_test::addFriendship(backend(), a, b));
    }

    // Logs in as the identity and waits for its profile and friends.
    void logInAs(const std::string& id)
    {
        ASSERT_TRUE(m_social->setLoginIdentity(id));
        Heard login("cvsns_event_login");
        CVSNSController* sns = CVSNSController::getInstance();
        sns->login();
        ASSERT_TRUE(waitFor([&] { return login.count > 0; }));
        ASSERT_EQ(login.values, (std::vector<bool> {true}));
        ASSERT_TRUE(sns->isLoggedIn());
        ASSERT_TRUE(waitFor([&] { return sns->isFriendsReady() && m_social->pendingCount() == 0; }));
        frames(3); // the last answers reach the game on the next frames
    }

    kitchen::HttpSocialClient* m_social = nullptr;
    kitchen::ParseClient* m_cloudClient = nullptr;
};

TEST_F(SocialLoop, LoginFriendsAndAnEnergyGiftReachTheFriendsInbox)
{
    std::string anna = newIdentity("Anna Loop");
    std::string ben = newIdentity("Ben Loop");
    befriend(anna, ben);

    CVSNSController* sns = CVSNSController::getInstance();
    PKNetWorkManager* manager = PKNetWorkManager::getInstance();
    logInAs(anna);
    EXPECT_STREQ(sns->getUserId(), anna.c_str());
    EXPECT_EQ(PKUserDBObject::getDefaultOwner(), "fb" + anna);
    ASSERT_EQ(sns->getFriends().size(), 1u);
    EXPECT_EQ(sns->getFriends()[0].id, ben);
    EXPECT_EQ(sns->getFriends()[0].name, "Ben Loop");
    EXPECT_TRUE(std::filesystem::exists(CVSNSController::picturePath(ben)));
    EXPECT_TRUE(std::filesystem::exists(CVSNSController::picturePath(anna)));

    Heard sent("nw_message_sent");
    manager->sendGiftEnergy(CCArray::create(CCString::create(ben), nullptr));
    ASSERT_TRUE(waitFor([&] { return sent.count > 0; }));
    EXPECT_TRUE(sent.last.ok);

    Heard logout("cvsns_event_logout");
    sns->logout();
    ASSERT_TRUE(waitFor([&] { return logout.count > 0 && m_social->pendingCount() == 0; }));
    EXPECT_FALSE(std::filesystem::exists(CVSNSController::picturePath(ben)));

    logInAs(ben);
    EXPECT_EQ(PKUserDBObject::getDefaultOwner(), "fb" + ben);
    ASSERT_TRUE(waitFor([&] { return manager->getMessageCount() > 0; }));
    ASSERT_EQ(manager->getMessageCount(), 1);
    const PKNetWorkManager::Message& gift = manager->getMessages().begin()->second;
    EXPECT_EQ(gift.kind, REQUEST_GIFT_ENERGY);
    EXPECT_EQ(gift.senderId, anna);
    EXPECT_EQ(gift.senderName, "Anna Loop");

    // Accepted: deleted on the network and gone from the inbox.
    Heard deleted("nw_messsage_delete");
    sns->deleteRequest(gift.requestId.c_str());
    ASSERT_TRUE(waitFor([&] { return deleted.count > 0; }));
    EXPECT_TRUE(deleted.last.ok);
    EXPECT_EQ(manager->getMessageCount(), 0);
    sns->fetchRequests();
    ASSERT_TRUE(waitFor([&] { return m_social->pendingCount() == 0; }));
    frames(2);
    EXPECT_TRUE(sns->getRequests().empty());
}

// One friend's share of an inbox is bounded: past it the network refuses the gift, and the
// game hears why instead of a success.
TEST_F(SocialLoop, AGiftPastTheSendersShareOfTheInboxIsRefusedAndTheGameHearsWhy)
{
    std::string anna = newIdentity("Anna Share");
    std::string ben = newIdentity("Ben Share");
    befriend(anna, ben);
    logInAs(anna);
    PKNetWorkManager* manager = PKNetWorkManager::getInstance();
    Heard sent("nw_message_sent");
    const int share = 20;
    for (int i = 1; i <= share + 1; ++i) {
        manager->sendGiftEnergy(CCArray::create(CCString::create(ben), nullptr));
        ASSERT_TRUE(waitFor([&] { return sent.count == i; })) << i;
        if (i <= share) {
            EXPECT_TRUE(sent.last.ok) << i;
        }
    }
    EXPECT_FALSE(sent.last.ok);
    EXPECT_EQ(sent.last.refusal, kitchen::RequestRefusal::SenderFull);
}

TEST_F(SocialLoop, TheNetworkRefusesUnknownIdentitiesAndTheLoginStaysOff)
{
    ASSERT_TRUE(m_social->setLoginIdentity("999999999999"));
    EXPECT_FALSE(m_social->setLoginIdentity("../admin"));
    Heard login("cvsns_event_login");
    CVSNSController* sns = CVSNSController::getInstance();
    sns->login();
    ASSERT_TRUE(waitFor([&] { return login.count > 0; }));
    EXPECT_EQ(login.values, (std::vector<bool> {false}));
    EXPECT_FALSE(sns->isLoggedIn());
    EXPECT_EQ(PKUserDBObject::getDefaultOwner(), "");
}

} // namespace
