#pragma once

// A logged-in player with friends whose best scores of a level come from their cloud score
// records, as the social client and the cloud deliver them.

#include <string>
#include <vector>

#include "base/CCObject.h"
#include "base/ccMacros.h"
#include "data/PKDataManager.h"
#include "data/PKPlistValue.h"
#include "data/PKRemoteDBObject.h"
#include "events/CCNotificationCenter.h"
#include "online/CVSNSController.h"
#include "online/CloudObjectStore.h"
#include "online/ScriptedCloudStore.h"

class FriendScores {
public:
    struct Friend {
        std::string name;
        int score;
    };

    FriendScores() { CloudObjectStore::setShared(&m_cloud); }
    ~FriendScores()
    {
        PKRemoteDBObject::purgeAll();
        CloudObjectStore::setShared(nullptr);
    }

    // Logs in as "me" with these friends and their scores of the level (main map). The
    // friends' records arrive one update pass later: run a frame before reading them.
    void loginWith(const std::vector<Friend>& friends, int level)
    {
        PKRemoteDBObject::purgeAll();
        CVSNSController* sns = CVSNSController::getInstance();
        sns->setSession("me");
        // Fresh ids each time: the cloud keeps the records of earlier logins.
        ++m_generation;
        std::vector<CVSNSController::Friend> list;
        for (size_t i = 0; i < friends.size(); ++i) {
            const std::string id = "g" + std::to_string(m_generation) + "f" + std::to_string(i);
            list.push_back({id, friends[i].name, "", ""});
            PKPlistValue fields = PKPlistValue::dictionary();
            fields.entries()["owner"] = PKPlistValue::string("fb" + id);
            fields.entries()["lv_" + std::to_string(level)] = PKPlistValue::integer(friends[i].score);
            m_cloud.putObject("HighScore", fields, "other");
        }
        sns->setFriends(list);
        for (const auto& f : list) PKDataManager::getInstance()->getFriendHighScoreRecord(f.id.c_str());
        m_cloud.deliverAll();
    }

    // Friends F0, F1, ... scoring 1000, 900, ...
    static std::vector<Friend> descending(int count)
    {
        std::vector<Friend> friends;
        for (int i = 0; i < count; ++i) friends.push_back({"F" + std::to_string(i), 1000 - 100 * i});
        return friends;
    }

private:
    ScriptedCloudStore m_cloud;
    int m_generation = 0;
};

// Counts the posts of one notification and keeps the last object, retained.
class LastPost : public cocos2d::CCObject {
public:
    explicit LastPost(const char* name)
    {
        cocos2d::CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(LastPost::on),
                                                                               name, nullptr);
    }
    ~LastPost() override
    {
        cocos2d::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
        CC_SAFE_RELEASE(last);
    }
    void on(cocos2d::CCObject* object)
    {
        ++count;
        CC_SAFE_RELEASE_NULL(last);
        last = object;
        CC_SAFE_RETAIN(last);
    }
    int count = 0;
    cocos2d::CCObject* last = nullptr;
};
