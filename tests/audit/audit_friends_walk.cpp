// The walk's part of a logged-in player with friends who played the level: the friends page of
// the level book (the friends' rows, the player's own and the invite button), the win's rank
// page after the climb and the fail dialog's friends page; then the same pages when no friend
// has played the level. The friends' scores come from their
// cloud records as the social client and the cloud deliver them; logged out again at the end.
#include "AuditWalk.h"

#include <string>
#include <vector>

#include "data/PKDataManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKPlistValue.h"
#include "data/PKRemoteDBObject.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingScene.h"
#include "online/CVSNSController.h"
#include "online/CloudObjectStore.h"
#include "online/ScriptedCloudStore.h"
#include "ui/map/PKMapScene.h"
#include "ui/map/PKRateDialog.h"

using namespace cocos2d;

namespace {

constexpr int kFriendsLevel = 15;

PKGameResultInfo* resultOf(int score, int stars)
{
    PKGameResultInfo* info = PKGameResultInfo::create();
    info->level = kFriendsLevel;
    info->score = score;
    info->stars = stars;
    info->firstStarScore = 75;
    return info;
}

// Logged in with friends for the walk's part; the cloud and the login as they were after it.
class FriendsLogin {
public:
    FriendsLogin() : m_before(CloudObjectStore::shared()) { CloudObjectStore::setShared(&m_cloud); }
    ~FriendsLogin()
    {
        CVSNSController::getInstance()->clearSession();
        PKRemoteDBObject::purgeAll();
        CloudObjectStore::setShared(m_before);
    }
    void logIn(const std::vector<std::pair<std::string, int>>& friends)
    {
        PKRemoteDBObject::purgeAll();
        CVSNSController* sns = CVSNSController::getInstance();
        sns->setSession("audit");
        std::vector<CVSNSController::Friend> list;
        // Each login its own friends: the records of an earlier one's stay in the cloud.
        ++m_logins;
        for (size_t i = 0; i < friends.size(); ++i) {
            const std::string id = "auditf" + std::to_string(m_logins) + "x" + std::to_string(i);
            list.push_back({id, friends[i].first, "", ""});
            PKPlistValue fields = PKPlistValue::dictionary();
            fields.entries()["owner"] = PKPlistValue::string("fb" + id);
            fields.entries()["lv_" + std::to_string(kFriendsLevel)] = PKPlistValue::integer(friends[i].second);
            m_cloud.putObject("HighScore", fields, "other");
        }
        sns->setFriends(list);
        for (const auto& f : list) PKDataManager::getInstance()->getFriendHighScoreRecord(f.id.c_str());
        m_cloud.deliverAll();
    }

private:
    CloudObjectStore* m_before;
    ScriptedCloudStore m_cloud;
    int m_logins = 0;
};

} // namespace

void AuditWalk::walkFriends()
{
    PKMapScene* map = toMap(kFriendsLevel + 1);
    ASSERT_NE(map, nullptr);
    FriendsLogin login;
    login.logIn({{"Ada Lovelace", 1450}, {"Grace Hopper", 960}, {"Edsger Dijkstra", 120}, {"Barbara Liskov", 60}});
    PKDataManager* data = PKDataManager::getInstance();
    data->setLevelScore(kFriendsLevel, 81);
    step(2);

    // The level book: its left page ranks the friends and the player.
    PKMapScene::setCurrentLevelOfRun(kFriendsLevel);
    map->openLevelStart();
    settle();
    audit("level_start_friends");
    closeDialogs();

    // The level played: lost (the fail dialog's friends page), then won past two friends (the
    // rank page's climb).
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(kFriendsLevel);
    ASSERT_NE(level, nullptr);
    level->background = "gamingBg/kitchen1.png";
    PKGamingScene* screen = enterLevel(level);
    ASSERT_NE(screen, nullptr);
    settle();
    closeDialogs();
    screen->showLevelEnd(resultOf(40, 0));
    settle();
    audit("fail_friends");
    closeDialogs();
    data->setLevelScore(kFriendsLevel, 1000);
    screen->showLevelEnd(resultOf(1000, 3));
    settle(240); // the climb; every fifth level the rate prompt comes over the book first
    if (auto* rate = findUnder<PKRateDialog>(CCDirector::sharedDirector()->getRunningScene())) {
        rate->removeFromParent();
        settle(10);
    }
    audit("win_friends");
    closeDialogs();

    // Friends none of whom has played the level, nor has the player: every friends page says so.
    login.logIn({{"Ada Lovelace", 0}, {"Grace Hopper", 0}});
    data->setLevelScore(kFriendsLevel, 0);
    step(2);
    screen->showLevelEnd(resultOf(40, 0));
    settle();
    audit("fail_friends_none");
    closeDialogs();
    data->setLevelScore(kFriendsLevel, 1000);
    screen->showLevelEnd(resultOf(1000, 3));
    settle();
    if (auto* rate = findUnder<PKRateDialog>(CCDirector::sharedDirector()->getRunningScene())) {
        rate->removeFromParent();
        settle(10);
    }
    audit("win_friends_none");
    closeDialogs();
    map = toMap(kFriendsLevel + 1);
    ASSERT_NE(map, nullptr);
    data->setLevelScore(kFriendsLevel, 0);
    PKMapScene::setCurrentLevelOfRun(kFriendsLevel);
    map->openLevelStart();
    settle();
    audit("level_start_friends_none");
    closeDialogs();
}
