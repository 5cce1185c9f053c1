#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCObject.h"
#include "base/CCString.h"

namespace cocos2d {

class CCArray;

// One entry of a CCDictionary: a string or an integer key and a retained object.
class CCDictElement {
public:
    const char* getStrKey() const { return m_strKey.c_str(); }
    intptr_t getIntKey() const { return m_iKey; }
    CCObject* getObject() const { return m_pObject; }

private:
    friend class CCDictionary;
    std::string m_strKey;
    intptr_t m_iKey = 0;
    CCObject* m_pObject = nullptr;
};

// Key/value map of retained objects, keyed either by strings or by integers (one kind per
// dictionary, fixed by the first insertion). Iteration follows insertion order.
class CCDictionary : public CCObject {
public:
    enum CCDictType { kCCDictUnknown = 0, kCCDictStr, kCCDictInt };

    ~CCDictionary() override;

    static CCDictionary* create();
    static CCDictionary* createWithDictionary(CCDictionary* srcDict);
    // XML plist loading and saving (implemented in platform/CCFileUtils.cpp). The thread-safe
    // form is not autoreleased: the caller owns the returned reference.
    static CCDictionary* createWithContentsOfFile(const char* pFileName);
    static CCDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);
    bool writeToFile(const char* fullPath);

    unsigned int count() const { return (unsigned int)m_elements.size(); }
    // Keys as CCString (string dictionary) or CCInteger (integer dictionary).
    CCArray* allKeys();
    CCArray* allKeysForObject(CCObject* object);

    CCObject* objectForKey(const std::string& key) const;
    CCObject* objectForKey(intptr_t key) const;
    // The string under key, or an empty string when absent or not a string.
    const CCString* valueForKey(const std::string& key) const;
    const CCString* valueForKey(intptr_t key) const;

    void setObject(CCObject* object, const std::string& key);
    void setObject(CCObject* object, intptr_t key);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeObjectsForKeys(CCArray* keyArray);
    void removeObjectForElememt(CCDictElement* element);
    void removeAllObjects();
    CCObject* randomObject();

    CCObject* copyWithZone(CCZone* zone) override;

    CCDictType getType() const { return m_eDictType; }
    const std::vector<CCDictElement*>& elements() const { return m_elements; }

private:
    CCDictElement* find(const std::string& key) const;
    CCDictElement* find(intptr_t key) const;
    void erase(CCDictElement* element);

    std::vector<CCDictElement*> m_elements;
    std::unordered_map<std::string, CCDictElement*> m_byString;
    std::unordered_map<intptr_t, CCDictElement*> m_byInt;
    CCDictType m_eDictType = kCCDictUnknown;
};

// Iterates over a snapshot of the entries, so the body may remove the current entry.
#define CCDICT_FOREACH(__dict__, __el__)                                                   \
    if (__dict__)                                                                          \
        for (auto __snapshot_##__el__ = (__dict__)->elements();                            \
             !__snapshot_##__el__.empty(); __snapshot_##__el__.clear())                    \
            for (size_t __i_##__el__ = 0; __i_##__el__ < __snapshot_##__el__.size() &&     \
                                          ((__el__ = __snapshot_##__el__[__i_##__el__]), true); \
                 ++__i_##__el__)

} // namespace cocos2d
