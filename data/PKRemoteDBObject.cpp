#include "data/PKRemoteDBObject.h"

#include <climits>
#include <map>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "data/PKUserDBObject.h"
#include "online/CloudObjectStore.h"

using namespace cocos2d;

namespace {

std::map<std::string, PKRemoteDBObject*>& registry()
{
    static std::map<std::string, PKRemoteDBObject*> objects;
    return objects;
}

} // namespace

PKRemoteDBObject* PKRemoteDBObject::getObject(const char* className, const char* userId)
{
    if (!className || !className[0] || !userId || !userId[0]) return nullptr;
    std::string owner = std::string("fb") + userId;
    std::string key = className + owner;
    auto& objects = registry();
    auto it = objects.find(key);
    if (it != objects.end()) return it->second;
    auto* object = new PKRemoteDBObject(className, owner);
    objects[key] = object;
    object->fetch();
    return object;
}

void PKRemoteDBObject::purgeAll()
{
    std::map<std::string, PKRemoteDBObject*> doomed;
    doomed.swap(registry());
    for (auto& [key, object] : doomed) object->release();
}

PKRemoteDBObject::PKRemoteDBObject(const std::string& className, const std::string& owner) :
    m_className(className), m_owner(owner)
{
}

void PKRemoteDBObject::fetch()
{
    CloudObjectStore* store = CloudObjectStore::shared();
    if (!store || m_owner.empty() || m_className.empty()) return;
    m_answerCount = 0;
    retain();
    store->findByOwner(m_className, m_owner, [this](int error, const std::vector<CloudObjectStore::Object>& objects) {
        if (error == 0 && !objects.empty() && objects.front().fields.isDictionary()) {
            m_object = objects.front().fields;
            m_hasObject = true;
        }
        ++m_answerCount;
        release();
    });
}

const PKPlistValue* PKRemoteDBObject::value(const char* key) const
{
    if (!m_hasObject) return nullptr;
    return m_object.find(PKUserDBObject::keyFor(key));
}

int PKRemoteDBObject::getInt(const char* key, int defaultValue) const
{
    const PKPlistValue* v = value(key);
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    int64_t n = v->toInt64();
    return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : (int)n);
}

bool PKRemoteDBObject::getBool(const char* key, bool defaultValue) const
{
    const PKPlistValue* v = value(key);
    if (!v || !(v->isNumber() || v->isString())) return defaultValue;
    return v->toBool();
}

std::string PKRemoteDBObject::getString(const char* key, const char* defaultValue) const
{
    const PKPlistValue* v = value(key);
    if (!v || !v->isString()) return defaultValue ? defaultValue : "";
    return v->stringValue();
}

CCArray* PKRemoteDBObject::getAllKeys() const
{
    if (!m_hasObject) return nullptr;
    CCArray* keys = CCArray::createWithCapacity((unsigned int)m_object.entries().size());
    for (const auto& [key, value] : m_object.entries()) keys->addObject(CCString::create(key));
    return keys;
}
