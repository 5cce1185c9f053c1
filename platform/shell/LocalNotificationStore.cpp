/*
 * Keeps pending reminders and the badge number in memory and mirrors them to a JSON file. The
 * constructor loads the file once; after that memory is what counts, and each change rewrites the
 * whole file through save. Callers pass in the current time, since the store has no clock or timer
 * of its own.
 */
#include "platform/shell/LocalNotificationStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "support/JsonText.h"

namespace kitchen {

LocalNotificationStore::LocalNotificationStore(std::string path) : m_path(std::move(path)) { load(); }

void LocalNotificationStore::load()
{
    if (m_path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec)) return;
    rapidjson::Document doc;
    std::string error = "not a JSON object";
    if (!cocos2d::JsonText::parseFile(doc, m_path, error) || !doc.IsObject()) {
        CCLOG("shell: %s is unreadable or corrupt (%s); starting with no scheduled notifications", m_path.c_str(),
              error.c_str());
        return;
    }
    if (doc.HasMember("badge") && doc["badge"].IsInt()) m_badge = doc["badge"].GetInt();
    if (!doc.HasMember("notifications") || !doc["notifications"].IsArray()) return;
    for (const auto& n : doc["notifications"].GetArray()) {
        // Key and fire time are required. A missing text stays empty and a missing badge stays 1,
        // and one bad entry does not cost the others.
        if (!n.IsObject() || !n.HasMember("key") || !n["key"].IsString() || !n.HasMember("fireTime")
            || !n["fireTime"].IsNumber()) {
            CCLOG("shell: %s: skipping a malformed notification", m_path.c_str());
            continue;
        }
        LocalNotification ln;
        ln.key = n["key"].GetString();
        if (n.HasMember("text") && n["text"].IsString()) ln.text = n["text"].GetString();
        ln.fireTime = n["fireTime"].GetDouble();
        if (n.HasMember("badge") && n["badge"].IsInt()) ln.badge = n["badge"].GetInt();
        m_pending.push_back(std::move(ln));
    }
}

bool LocalNotificationStore::save() const
{
    // A store without a path has nothing to write, which counts as success.
    if (m_path.empty()) return true;
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("badge");
    w.Int(m_badge);
    w.Key("notifications");
    w.StartArray();
    for (const LocalNotification& n : m_pending) {
        w.StartObject();
        w.Key("key");
        w.String(n.key.c_str(), (rapidjson::SizeType)n.key.size());
        w.Key("text");
        w.String(n.text.c_str(), (rapidjson::SizeType)n.text.size());
        w.Key("fireTime");
        w.Double(n.fireTime);
        w.Key("badge");
        w.Int(n.badge);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    std::error_code ec;
    // The error code is not looked at, because a directory that could not be made shows up as a
    // failed write below.
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ec);
    std::string data = std::string(buffer.GetString()) + "\n";
    if (!cocos2d::CCFileUtils::sharedFileUtils()->writeFileAtomically(m_path, data)) {
        CCLOG("shell: cannot write %s", m_path.c_str());
        return false;
    }
    return true;
}

void LocalNotificationStore::schedule(const LocalNotification& notification)
{
    m_pending.push_back(notification);
    // If the write fails, the entry stays in memory and goes out with the next successful save.
    save();
}

bool LocalNotificationStore::cancel(const std::string& key)
{
    // Stops after one match, so a key scheduled twice needs two calls.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->key == key) {
            m_pending.erase(it);
            save();
            return true;
        }
    }
    return false;
}

std::vector<LocalNotification> LocalNotificationStore::deliverDue(double now)
{
    std::vector<LocalNotification> due;
    std::vector<LocalNotification> left;
    // Splits without sorting: fire times 10, 30, 20 at now = 20 give 10 and 20 as due and leave
    // 30. A time equal to now is due.
    for (LocalNotification& n : m_pending) (n.fireTime <= now ? due : left).push_back(std::move(n));
    m_pending = std::move(left);
    if (!due.empty()) {
        // The last in scheduling order decides, even if another due entry has a later fire time.
        m_badge = due.back().badge;
        save();
    }
    return due;
}

void LocalNotificationStore::setBadge(int number)
{
    // An unchanged number costs no file write.
    if (number == m_badge) return;
    m_badge = number;
    save();
}

} // namespace kitchen
