// The gift loop end to end against the live local services and on screen: a player logged in
// by settings sends energy to a friend; the friend logs in, opens the inbox from the map,
// ticks the gift and accepts it. The energy is credited and the request is gone from the
// social network.
#include "backend/backend_test_support.h"
#include "scenarios/title_panel_support.h"
#include "ui/map_test_support.h"

#include <chrono>
#include <thread>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "data/PKEnergyManager.h"
#include "data/PKRemoteDBObject.h"
#include "extensions/CCTableView.h"
#include "network/CurlTransfer.h"
#include "online/CVSNSController.h"
#include "online/PKMessageCell.h"
#include "online/PKMessageDialog.h"
#include "online/PKNetWorkManager.h"
#include "online/heard_notifications.h"
#include "platform/clients/CloudClient.h"
#include "platform/clients/HttpSocialClient.h"
#include "platform/clients/SocialClient.h"
#include "platform/cloud/ParseClient.h"

using namespace cocos2d;

namespace {

class InboxLoop : public MapFixture {
protected:
    // The game clock starts at the real time: the network dates its requests with it.
    cocos2d::HeadlessRunner::Options options() const override
    {
        cocos2d::HeadlessRunner::Options o;
        o.startWallTime = (double)std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
        return o;
    }

    void SetUp() override
    {
        KITCHEN_LOAD_BACKEND(m_backend);
        MapFixture::SetUp();
        if (HasFatalFailure()) return;
        auto social = std::make_unique<kitchen::HttpSocialClient>(loop(), m_backend->social, "");
        m_social = social.get();
        kitchen::SocialClient::setShared(std::move(social));
        auto cloud = std::make_unique<kitchen::ParseClient>(loop(), tempDir() + "/session.json");
        cloud->initialize(m_backend->configuration());
        m_cloud = cloud.get();
        kitchen::CloudClient::setShared(std::move(cloud));
    }

    void TearDown() override
    {
        if (m_social) {
            CCDirector::sharedDirector()->replaceScene(CCScene::create());
            runFrames(2);
            PKNetWorkManager::purge();
            CVSNSController::purge();
            m_social->shutdown();
            m_cloud->shutdown(0);
            kitchen::SocialClient::setShared(nullptr);
            kitchen::CloudClient::setShared(nullptr);
            PKRemoteDBObject::purgeAll(); // the friend's records the map's heads asked for
        }
        MapFixture::TearDown();
    }

    // Frames until done() holds or the wall-clock limit passes (it only bounds a hang);
    // whether it held.
    bool waitFor(const std::function<bool()>& done, double seconds = 60)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Logs in as the identity (the login setting) and waits for its friends and requests.
    void logInAs(const std::string& id)
    {
        ASSERT_TRUE(m_social->setLoginIdentity(id));
        Heard login("cvsns_event_login");
        CVSNSController* sns = CVSNSController::getInstance();
        sns->login();
        ASSERT_TRUE(waitFor([&] { return login.count > 0; }));
        ASSERT_EQ(login.values, (std::vector<bool> {true}));
        ASSERT_TRUE(waitFor([&] { return sns->isFriendsReady() && m_social->pendingCount() == 0; }));
        runFrames(3);
    }

    // A tap at a point of the node, as the player makes it.
    void tapOn(CCNode* node, const CCPoint& at = CCPointZero)
    {
        ASSERT_NE(node, nullptr);
        CCPoint world = node->convertToWorldSpace(at);
        tap(world.x, CCDirector::sharedDirector()->getWinSize().height - world.y);
        runFrames(2);
    }

    // The identity's pending requests as the social network lists them.
    size_t requestsOnTheNetwork(const backend_test::Player& player)
    {
        cocos2d::extension::CurlTransfer::Request r;
        r.method = "GET";
        r.url = m_backend->social + "/me/apprequests";
        r.headers = {"Authorization: Bearer " + player.token};
        r.timeout = 20;
        auto result = cocos2d::extension::CurlTransfer::perform(r);
        rapidjson::Document json;
        json.Parse(std::string(result.body.begin(), result.body.end()).c_str());
        EXPECT_EQ(result.status, 200);
        return !json.HasParseError() && json.IsObject() && json.HasMember("data") && json["data"].IsArray()
            ? json["data"].Size()
            : 999;
    }

    std::unique_ptr<backend_test::Backend> m_backend;
    kitchen::HttpSocialClient* m_social = nullptr;
    kitchen::ParseClient* m_cloud = nullptr;
};

TEST_F(InboxLoop, AFriendsEnergyGiftIsAcceptedInTheInboxAndLeavesTheNetwork)
{
    backend_test::Player anna = backend_test::addIdentity(*m_backend, "Anna Inbox");
    backend_test::Player ben = backend_test::addIdentity(*m_backend, "Ben Inbox");
    ASSERT_TRUE(backend_test::addFriendship(*m_backend, anna.socialId, ben.socialId));
    CVSNSController* sns = CVSNSController::getInstance();
    PKNetWorkManager* manager = PKNetWorkManager::getInstance();

    logInAs(anna.socialId);
    Heard sent("nw_message_sent");
    manager->sendGiftEnergy(CCArray::create(CCString::create(ben.socialId), nullptr));
    ASSERT_TRUE(waitFor([&] { return sent.count > 0; }));
    ASSERT_TRUE(sent.last.ok);
    Heard logout("cvsns_event_logout");
    sns->logout();
    ASSERT_TRUE(waitFor([&] { return logout.count > 0 && m_social->pendingCount() == 0; }));

    logInAs(ben.socialId);
    ASSERT_TRUE(waitFor([&] { return manager->getMessageCount() == 1; }));
    ASSERT_EQ(requestsOnTheNetwork(ben), 1u);
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    energy->refillEnergy("test");
    energy->useEnergy();
    energy->useEnergy();
    ASSERT_EQ(energy->getEnergy(), 3);

    markMapTipGuidesSeen();
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(leaveTitlePanel(map));
    runFrames(60); // the panel leaves
    tapOn(map->getButton(PKMapScene::kInboxButton));
    PKMessageDialog* inbox = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            for (CCNode* child : childrenOf(map))
                if ((inbox = dynamic_cast<PKMessageDialog*>(child))) return true;
            return false;
        },
        5));
    runFrames(40); // the dialog slides in
    auto* row = dynamic_cast<PKMessageCell*>(inbox->getTable()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getMessage().senderName, "Anna Inbox");
    tapOn(row, ccp(380, PKMessageDialog::kRowHeight / 2));
    ASSERT_TRUE(row->isSelected());
    tapOn(findTagged(inbox, PKMessageDialog::kTagProcess));

    ASSERT_TRUE(waitFor([&] { return manager->getMessageCount() == 0 && !inbox->isPassRunning(); }));
    EXPECT_EQ(energy->getEnergy(), 4);
    EXPECT_EQ(requestsOnTheNetwork(ben), 0u);
}

} // namespace
