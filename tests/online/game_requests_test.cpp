/*
 * Checks the handling of game requests between friends, from message text to inbox, deletion,
 * sending and friend ranking. Tests feed CVSNSController by hand with friends, requests and
 * network answers, then read the result in three places: the inbox of PKNetWorkManager, the posted
 * notifications, and a journal of what reached the social client. Several tests also set barrier
 * levels in PKDataManager, because these decide whether a barrier help message still counts. The
 * singletons are shared state, so the fixture builds them up before a test and purges them after
 * it.
 */
#include "../data/records_test_support.h"

#include <memory>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "online/CVSNSController.h"
#include "online/CVSNSRequestResult.h"
#include "online/PKNetWorkManager.h"
#include "online/PKRankingInfo.h"
#include "online/heard_notifications.h"
#include "platform/clients/SocialClient.h"
#include "recording_social_client.h"

using namespace cocos2d;

namespace {

// Logs in player 100001 with five friends, 100002 to 100006. Requests in the tests use these
// sender ids when they must pass as coming from a friend, and others such as 200009 when they must
// not.
class GameRequests : public records_test::RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        kitchen::SocialClient::setShared(std::make_unique<RecordingSocialClient>(m_journal));
        CVSNSController::getInstance()->setSession("100001");
        CVSNSController::getInstance()->setFriends(
            {{"100002", "Ann"}, {"100003", "Ben"}, {"100004", "Cat"}, {"100005", "Dan"}, {"100006", "Eve"}});
        // The manager has to exist before a test posts anything: it reacts to notifications, and
        // some tests touch it only when they read the result.
        PKNetWorkManager::getInstance();
    }
    void TearDown() override
    {
        PKNetWorkManager::purge();
        CVSNSController::purge();
        // The client was given m_journal, which dies with the fixture, so it is taken out of the
        // shared slot while the journal still lives.
        kitchen::SocialClient::setShared(nullptr);
        RecordsTest::TearDown();
    }

    // Builds a request sent age seconds before now(); a negative age puts it in the future. The
    // default of one minute is well inside the seven days the inbox accepts.
    CVSNSController::Request request(std::string id, std::string sender, std::string message, double age = 60)
    {
        // The sender is copied, not moved, because the next field reads it again to build the
        // name.
        return {std::move(id), sender, "Name of " + sender, std::move(message), (double)now() - age};
    }

    std::vector<std::string> inboxIds() const
    {
        std::vector<std::string> ids;
        for (const auto& [id, m] : PKNetWorkManager::getInstance()->getMessages()) ids.push_back(id);
        return ids;
    }

    // Holds what reached the client: ids in deleted, and pairs of message text and recipients in
    // sent. Tests clear deleted between steps to count afresh.
    SocialJournal m_journal;
};

// A help message is valid only if its number is the current barrier of one of the maps, here 30, 0
// or 12. So 12 passes through the Festora map, while 31 matches none and is refused, though kind
// and value are still filled in. A request asking for help is not compared with the barriers: 45
// passes. A number too large for the value reads as 0.
TEST_F(GameRequests, TellsRequestKindsAndNumbersFromTheirTexts)
{
    PKDataManager::getInstance()->setBarrierLevel(30, PKDataManager::kMapMain);
    PKDataManager::getInstance()->setBarrierLevel(0, PKDataManager::kMapChristmas);
    PKDataManager::getInstance()->setBarrierLevel(12, PKDataManager::kMapFestora);
    struct Case {
        const char* text;
        bool ok;
        int kind;
        int value;
    };
    const Case cases[] = {
        {"gift_energy", true, REQUEST_GIFT_ENERGY, 0},
        {"hello gift_energy from me", true, REQUEST_GIFT_ENERGY, 0},
        {"ask_for_energy", true, REQUEST_ASK_ENERGY, 0},
        {"ask_for_barrier_help_level45", true, REQUEST_ASK_BARRIER_HELP, 45},
        {"ask_for_barrier_help_level", true, REQUEST_ASK_BARRIER_HELP, 0},
        // Blanks before the number are skipped; the number ends at the first non-digit.
        {"ask_for_barrier_help_level 42", true, REQUEST_ASK_BARRIER_HELP, 42},
        {"ask_for_barrier_help_level \t\n-7", true, REQUEST_ASK_BARRIER_HELP, -7},
        {"ask_for_barrier_help_level 4 2", true, REQUEST_ASK_BARRIER_HELP, 4},
        {"ask_for_barrier_help_level  ", true, REQUEST_ASK_BARRIER_HELP, 0},
        {"help_barrier_level 30", true, REQUEST_BARRIER_HELP, 30},
        {"ask_for_barrier_help_level99999999999999", true, REQUEST_ASK_BARRIER_HELP, 0},
        {"help_barrier_level30", true, REQUEST_BARRIER_HELP, 30},
        {"help_barrier_level12", true, REQUEST_BARRIER_HELP, 12},
        {"help_barrier_level", true, REQUEST_BARRIER_HELP, 0}, // the Christmas map has no barrier
        {"help_barrier_level31", false, REQUEST_BARRIER_HELP, 31},
        {"", false, 0, 0},
        {"gift energy", false, 0, 0},
        {"GIFT_ENERGY", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a 0 in the result was really written by the parser.
        int kind = -1;
        int value = -1;
        EXPECT_EQ(PKNetWorkManager::parseRequestMessage(c.text, &kind, &value), c.ok) << c.text;
        // Rows of kind 0 match no marker, so only the return value is checked for them.
        if (c.kind) {
            EXPECT_EQ(kind, c.kind) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Twelve requests go in: four stay, seven are deleted on the network, and the one without an id is
// neither kept nor deleted.
TEST_F(GameRequests, InboxKeepsFreshUsefulRequestsAndDeletesTheRest)
{
    PKDataManager* data = PKDataManager::getInstance();
    data->setBarrierLevel(30, PKDataManager::kMapMain);
    // Friend 100004 is marked as having helped on the main map, so request 106 is dropped although
    // level 30 is current; 107, with the same text from 100005, stays.
    CCArray* helped = CCArray::create();
    helped->addObject(CCString::create("100004"));
    data->setGotFriendHelp(helped, PKDataManager::kMapMain);
    Heard updates("nw_message_update");

    // Ages are judged against 7 * 24 * 3600 = 604800 seconds, in both directions. The exact limit
    // in 103 holds only while the inbox reads the same time as now().
    CVSNSController::getInstance()->setRequests({
        request("101", "100002", "gift_energy"),
        request("102", "100002", "gift_energy"),            // the same again
        request("103", "100003", "ask_for_energy", 604800), // exactly seven days
        request("104", "100003", "gift_energy", 604801),    // a second older
        request("105", "100003", "gift_energy", -604801),   // from the future
        request("106", "100004", "help_barrier_level30"),   // already helped
        request("107", "100005", "help_barrier_level30"),
        request("108", "100005", "help_barrier_level29"), // no longer current
        request("109", "100005", "hello"),                // no marker
        request("110", "100005", ""),                     // incomplete
        request("", "100005", "gift_energy"),             // no id: ignored
        request("111", "100006", "ask_for_barrier_help_level30"),
    });

    EXPECT_EQ(inboxIds(), (std::vector<std::string> {"101", "103", "107", "111"}));
    EXPECT_EQ(PKNetWorkManager::getInstance()->getMessageCount(), 4);
    const PKNetWorkManager::Message& help = PKNetWorkManager::getInstance()->getMessages().at("107");
    EXPECT_EQ(help.kind, REQUEST_BARRIER_HELP);
    EXPECT_EQ(help.value, 30);
    EXPECT_EQ(help.senderName, "Name of 100005");
    // Sorted in a copy, so the test does not depend on the order in which the inbox throws
    // requests away.
    std::vector<std::string> deleted = m_journal.deleted;
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::string> {"102", "104", "105", "106", "108", "109", "110"}));
    // The whole batch causes one update, not one for each request.
    EXPECT_EQ(updates.count, 1);
}

TEST_F(GameRequests, OnlyFriendsRequestsCountAndWaitForTheFriendList)
{
    PKDataManager::getInstance()->setBarrierLevel(30, PKDataManager::kMapMain);
    // A fresh login: the friend list is not known yet.
    CVSNSController::purge();
    // Fetched after the purge, so that the session, requests and friends below all go to the new
    // instance.
    CVSNSController* sns = CVSNSController::getInstance();
    sns->setSession("100001");
    // All five are fresh and well formed, and 30 is the current barrier, so only the sender
    // decides: 100002 and 100003 become friends below, 200009 does not.
    const std::vector<CVSNSController::Request> requests = {
        request("301", "100002", "gift_energy"),          request("302", "200009", "gift_energy"),
        request("303", "200009", "help_barrier_level30"), request("304", "200009", "ask_for_energy"),
        request("305", "100003", "help_barrier_level30"),
    };
    sns->setRequests(requests);
    EXPECT_TRUE(inboxIds().empty());
    EXPECT_TRUE(m_journal.deleted.empty()) << "nothing is thrown away before the friends are known";

    sns->setFriends({{"100002", "Ann"}, {"100003", "Ben"}});
    Heard updates("nw_message_update");
    // This makes the inbox judge the requests it held back. Nothing is delivered a second time.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_friends_ready");
    EXPECT_EQ(inboxIds(), (std::vector<std::string> {"301", "305"}));
    EXPECT_EQ(m_journal.deleted, (std::vector<std::string> {"302", "303", "304"}));
    EXPECT_EQ(updates.count, 1);
    EXPECT_TRUE(PKNetWorkManager::isFromFriend("100003"));
    EXPECT_FALSE(PKNetWorkManager::isFromFriend(""));
}

// Calls to onRequestDeleted play the network's answer. Success for a request in the inbox removes
// it and posts both an inbox update and a deletion notice naming its sender.
TEST_F(GameRequests, DeletionAnswersUpdateTheInboxAndFailuresRetryBoundedly)
{
    CVSNSController* sns = CVSNSController::getInstance();
    sns->setRequests({request("201", "100002", "gift_energy")});
    Heard updates("nw_message_update");
    Heard deletions("nw_messsage_delete");

    sns->onRequestDeleted("201", true);
    EXPECT_TRUE(PKNetWorkManager::getInstance()->getMessages().empty());
    EXPECT_EQ(updates.count, 1);
    ASSERT_EQ(deletions.count, 1);
    EXPECT_TRUE(deletions.last.ok);
    EXPECT_EQ(deletions.last.userId, "100002");

    // A request the inbox never showed: nothing to tell.
    sns->onRequestDeleted("999", true);
    EXPECT_EQ(deletions.count, 1);

    // The network keeps failing: every try is answered, until the tries run out.
    m_journal.deleted.clear();
    sns->deleteRequest("202");
    // Each failed answer may add another try to the journal, so the size is read again every
    // round. The loop ends when an answer brings no new try; the cap of 100 stops it if retries
    // never ended.
    for (size_t answered = 0; answered < m_journal.deleted.size() && answered < 100; ++answered) {
        sns->onRequestDeleted(m_journal.deleted[answered], false);
    }
    // The first try plus the allowed retries.
    EXPECT_EQ(m_journal.deleted.size(), 1u + CVSNSController::kMaxDeleteRetries);
    // The last notice was a success, for 201, so false here shows that the final failure was
    // announced too.
    EXPECT_FALSE(deletions.last.ok);

    // Ids that are not request ids never reach the network; nor does anything logged out.
    m_journal.deleted.clear();
    for (const char* bad : {"", "../me", "12/34", "1 2", "123456789012345678901"}) sns->deleteRequest(bad);
    sns->deleteRequest(nullptr);
    sns->clearSession();
    // This id is well formed, so only the missing session can keep it from the network.
    sns->deleteRequest("203");
    EXPECT_TRUE(m_journal.deleted.empty());
}

// A bad recipient, whether a malformed id or an object that is not a string, is left out and the
// others still get the message. Four calls make three sends, since an empty list sends nothing.
// Asking for barrier help takes no recipients and passes an empty list on.
TEST_F(GameRequests, SendsOnlyToWellFormedRecipients)
{
    PKNetWorkManager* manager = PKNetWorkManager::getInstance();
    CCArray* to = CCArray::create();
    to->addObject(CCString::create("100002"));
    to->addObject(CCString::create("../100003"));
    to->addObject(CCInteger::create(5));
    to->addObject(CCString::create("100004"));
    manager->sendGiftEnergy(to);
    manager->sendBarrierHelp(to, 30);
    manager->sendGiftEnergy(CCArray::create());
    manager->askBarrierHelp(45);
    ASSERT_EQ(m_journal.sent.size(), 3u);
    EXPECT_EQ(m_journal.sent[0].first, "gift_energy");
    EXPECT_EQ(m_journal.sent[0].second, (std::vector<std::string> {"100002", "100004"}));
    EXPECT_EQ(m_journal.sent[1].first, "help_barrier_level30");
    EXPECT_EQ(m_journal.sent[2].first, "ask_for_barrier_help_level45");
    EXPECT_TRUE(m_journal.sent[2].second.empty());

    Heard sent("nw_message_sent");
    // Plays the network's answer to a send. The notice carries the logged-in player as userId and
    // the recipients from the answer.
    CVSNSController::getInstance()->onRequestSent(true, "gift_energy", {"100002"}, kitchen::RequestRefusal::None);
    ASSERT_EQ(sent.count, 1);
    EXPECT_EQ(sent.last.userId, "100001");
    EXPECT_EQ(sent.last.recipients, (std::vector<std::string> {"100002"}));
}

// Sorting goes by falling score and puts the player ahead of a friend with the same score: c 900,
// me 500, b 500, a 300, d 10. It also rewrites each entry's index to its new place, counted from
// 0.
TEST_F(GameRequests, RankingIsBestFirstWithThePlayerFirstAmongEquals)
{
    struct Entry {
        const char* id;
        int score;
        bool me;
    };
    CCArray* ranking = CCArray::create();
    for (const Entry& e : {Entry {"a", 300, false}, Entry {"me", 500, true}, Entry {"b", 500, false},
                           Entry {"c", 900, false}, Entry {"d", 10, false}}) {
        ranking->addObject(PKRankingInfo::create(e.id, e.id, e.score, e.me));
    }
    PKNetWorkManager::sortRanking(ranking);
    std::vector<std::string> order;
    for (unsigned i = 0; i < ranking->count(); ++i) {
        auto* info = static_cast<PKRankingInfo*>(ranking->objectAtIndex(i));
        EXPECT_EQ(info->index, (int)i);
        order.push_back(info->userId);
    }
    EXPECT_EQ(order, (std::vector<std::string> {"c", "me", "b", "a", "d"}));

    // Without friends there is no ranking; with friends but no scores it is empty.
    CVSNSController::getInstance()->setFriends({});
    // Null and an empty array mean different things here, so a caller must test for null before
    // counting.
    EXPECT_EQ(PKNetWorkManager::getFriendRanking(3, true), nullptr);
    CVSNSController::getInstance()->setFriends({{"100002", "Ben", "", ""}});
    CCArray* none = PKNetWorkManager::getFriendRanking(3, true);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0u);
    // The friend set above does not matter once the session is gone: the answer is null again.
    CVSNSController::getInstance()->clearSession();
    EXPECT_EQ(PKNetWorkManager::getFriendRanking(3, true), nullptr);
}

TEST_F(GameRequests, LogoutEmptiesTheInbox)
{
    CVSNSController::getInstance()->setRequests({request("301", "100002", "gift_energy")});
    // Without a message in the inbox first, the zero below would prove nothing.
    ASSERT_EQ(PKNetWorkManager::getInstance()->getMessageCount(), 1);
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_logout");
    EXPECT_EQ(PKNetWorkManager::getInstance()->getMessageCount(), 0);
}

} // namespace
