#pragma once

#include <string>

#include "base/CCObject.h"
#include "data/PKPlistValue.h"

namespace cocos2d {
class CCArray;
}

// A read-only copy of a cloud object that belongs to another owner: a friend's score
// record ("HighScore", "ChristmasRecord", "FestoraRecord") or the player's "Restore" object.
// Copies are kept in a registry by class and owner for the whole run.
//
// So far a fetch asks the cloud store for the object once (network only) and keeps the
// first match; getters read the kept object. The cached first answer, the notifications of
// each answer, deletion and the periodic refresh come with the restore manager.
class PKRemoteDBObject : public cocos2d::CCObject {
public:
    // The copy for (class, "fb" + user id), created and fetched on first use; null when
    // either argument is null or empty.
    static PKRemoteDBObject* getObject(const char* className, const char* userId);
    // Deletes every copy (shutdown).
    static void purgeAll();

    void fetch();
    void refresh() { fetch(); }

    // Keys have their spaces replaced by underscores, as in the player's own records.
    int getInt(const char* key, int defaultValue) const;
    bool getBool(const char* key, bool defaultValue) const;
    std::string getString(const char* key, const char* defaultValue) const;
    // Every key of the kept object (autoreleased); null when no object is kept.
    cocos2d::CCArray* getAllKeys() const;

    bool hasObject() const { return m_hasObject; }
    const std::string& getClassName() const { return m_className; }
    const std::string& getOwner() const { return m_owner; }
    unsigned int getAnswerCount() const { return m_answerCount; }

private:
    PKRemoteDBObject(const std::string& className, const std::string& owner);
    ~PKRemoteDBObject() override = default;
    const PKPlistValue* value(const char* key) const;

    std::string m_className;
    std::string m_owner;
    PKPlistValue m_object = PKPlistValue::dictionary();
    bool m_hasObject = false;
    unsigned int m_answerCount = 0;
};
