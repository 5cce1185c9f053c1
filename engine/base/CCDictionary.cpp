/*
 * Implements a map whose entries live in m_elements, in insertion order, with a hash map per key
 * kind pointing at the same entries for lookup. The first setObject() fixes the key kind, and from
 * then on only the matching hash map is filled. Insertion and removal must change the vector and
 * the hash map together. setObject() retains the stored object; erase() and removeAllObjects()
 * give that reference back, after the entry has been unlinked.
 */
#include "base/CCDictionary.h"

#include <algorithm>
#include <cstdlib>

#include "base/CCArray.h"

namespace cocos2d {

CCDictionary::~CCDictionary()
{
    removeAllObjects();
}

CCDictionary* CCDictionary::create()
{
    auto* d = new CCDictionary();
    d->autorelease();
    return d;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* srcDict)
{
    if (!srcDict) return nullptr;
    // copy() returns a reference owned by this method; autorelease() passes it to the current
    // pool.
    auto* d = static_cast<CCDictionary*>(srcDict->copy());
    d->autorelease();
    return d;
}

CCArray* CCDictionary::allKeys()
{
    CCArray* keys = CCArray::createWithCapacity(count());
    for (CCDictElement* e : m_elements) {
        if (m_eDictType == kCCDictStr) {
            keys->addObject(CCString::create(e->m_strKey));
        } else {
            keys->addObject(CCInteger::create((int)e->m_iKey));
        }
    }
    return keys;
}

CCArray* CCDictionary::allKeysForObject(CCObject* object)
{
    CCArray* keys = CCArray::create();
    for (CCDictElement* e : m_elements) {
        // Compares pointers, not contents, so an equal but distinct object does not match. One
        // object stored under several keys yields all of them.
        if (e->m_pObject != object) continue;
        if (m_eDictType == kCCDictStr) {
            keys->addObject(CCString::create(e->m_strKey));
        } else {
            keys->addObject(CCInteger::create((int)e->m_iKey));
        }
    }
    return keys;
}

CCDictElement* CCDictionary::find(const std::string& key) const
{
    // find() rather than operator[], which would insert a null entry for a missing key.
    auto it = m_byString.find(key);
    return it == m_byString.end() ? nullptr : it->second;
}

CCDictElement* CCDictionary::find(intptr_t key) const
{
    auto it = m_byInt.find(key);
    return it == m_byInt.end() ? nullptr : it->second;
}

CCObject* CCDictionary::objectForKey(const std::string& key) const
{
    CCDictElement* e = find(key);
    return e ? e->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(intptr_t key) const
{
    CCDictElement* e = find(key);
    return e ? e->m_pObject : nullptr;
}

static const CCString* emptyString()
{
    // One shared instance, created on first use and kept for the life of the program, so callers
    // can hold the pointer.
    static CCString* empty = new CCString("");
    return empty;
}

const CCString* CCDictionary::valueForKey(const std::string& key) const
{
    // dynamic_cast of a null pointer gives null, so a missing key and an object of another class
    // both end in the shared empty string.
    auto* s = dynamic_cast<CCString*>(objectForKey(key));
    return s ? s : emptyString();
}

const CCString* CCDictionary::valueForKey(intptr_t key) const
{
    auto* s = dynamic_cast<CCString*>(objectForKey(key));
    return s ? s : emptyString();
}

void CCDictionary::setObject(CCObject* object, const std::string& key)
{
    if (!object) return;
    if (m_eDictType == kCCDictUnknown) m_eDictType = kCCDictStr;
    if (m_eDictType != kCCDictStr) {
        CCLOG("CCDictionary: string key '%s' used on an integer-keyed dictionary", key.c_str());
        return;
    }
    // Retain before releasing the old object: if the same object is set again and this dictionary
    // holds its only reference, releasing first would destroy it.
    object->retain();
    if (CCDictElement* e = find(key)) {
        CCObject* old = e->m_pObject;
        // The new object is in place before the old one is released, so a destructor that looks up
        // this key finds a live object.
        e->m_pObject = object;
        old->release();
        return;
    }
    auto* e = new CCDictElement();
    e->m_strKey = key;
    e->m_pObject = object;
    m_elements.push_back(e);
    m_byString[key] = e;
}

void CCDictionary::setObject(CCObject* object, intptr_t key)
{
    if (!object) return;
    // The kind is settled here on first use, before the check, so a fresh dictionary accepts
    // either overload.
    if (m_eDictType == kCCDictUnknown) m_eDictType = kCCDictInt;
    if (m_eDictType != kCCDictInt) {
        CCLOG("CCDictionary: integer key %ld used on a string-keyed dictionary", (long)key);
        return;
    }
    object->retain();
    if (CCDictElement* e = find(key)) {
        CCObject* old = e->m_pObject;
        e->m_pObject = object;
        old->release();
        return;
    }
    auto* e = new CCDictElement();
    e->m_iKey = key;
    e->m_pObject = object;
    m_elements.push_back(e);
    m_byInt[key] = e;
}

// The entry must belong to this dictionary, because the result of std::find is used unchecked. Its
// key is read before the entry is deleted, and the object is released last, when its destructor
// can no longer meet a half-removed entry.
void CCDictionary::erase(CCDictElement* e)
{
    m_elements.erase(std::find(m_elements.begin(), m_elements.end(), e));
    if (m_eDictType == kCCDictStr) {
        m_byString.erase(e->m_strKey);
    } else {
        m_byInt.erase(e->m_iKey);
    }
    CCObject* object = e->m_pObject;
    delete e;
    object->release();
}

void CCDictionary::removeObjectForKey(const std::string& key)
{
    if (CCDictElement* e = find(key)) erase(e);
}

void CCDictionary::removeObjectForKey(intptr_t key)
{
    if (CCDictElement* e = find(key)) erase(e);
}

void CCDictionary::removeObjectsForKeys(CCArray* keyArray)
{
    if (!keyArray) return;
    for (CCObject* k : keyArray->data()) {
        // Keys that are neither CCString nor CCInteger are ignored. A key of the wrong kind finds
        // nothing, as the other hash map is empty.
        if (auto* s = dynamic_cast<CCString*>(k)) removeObjectForKey(s->m_sString);
        else if (auto* i = dynamic_cast<CCInteger*>(k)) removeObjectForKey((intptr_t)i->getValue());
    }
}

void CCDictionary::removeObjectForElememt(CCDictElement* element)
{
    // The pointer is only compared, not dereferenced, until it is found in the list, so null or an
    // element of another dictionary is ignored.
    if (element && std::find(m_elements.begin(), m_elements.end(), element) != m_elements.end()) erase(element);
}

void CCDictionary::removeAllObjects()
{
    std::vector<CCDictElement*> old;
    // The members are emptied before any release, so a destructor that calls back in sees an empty
    // dictionary. The key kind stays as it was.
    old.swap(m_elements);
    m_byString.clear();
    m_byInt.clear();
    for (CCDictElement* e : old) {
        CCObject* o = e->m_pObject;
        delete e;
        o->release();
    }
}

CCObject* CCDictionary::randomObject()
{
    if (m_elements.empty()) return nullptr;
    return m_elements[(size_t)std::rand() % m_elements.size()]->m_pObject;
}

// Copies the stored objects too, not just the pointers. The caller owns the returned dictionary's
// single reference.
CCObject* CCDictionary::copyWithZone(CCZone*)
{
    auto* d = new CCDictionary();
    for (CCDictElement* e : m_elements) {
        CCObject* c = e->m_pObject->copy();
        if (m_eDictType == kCCDictStr) d->setObject(c, e->m_strKey);
        else d->setObject(c, e->m_iKey);
        // setObject() added its own reference, so the one from copy() is dropped here: 1 after
        // copy, 2 after setObject, 1 now.
        c->release();
    }
    return d;
}

} // namespace cocos2d
