#pragma once

#include "base/ccMacros.h"

namespace cocos2d {

class CCObject;
class CCNode;
class CCEvent;
class CCZone;

// Copy support for objects that define copyWithZone (actions, value boxes).
class CCCopying {
public:
    virtual ~CCCopying() = default;
    virtual CCObject* copyWithZone(CCZone* zone);
};

// Carries an existing object into copyWithZone so subclasses can fill it.
class CCZone {
public:
    explicit CCZone(CCObject* object = nullptr) : m_pCopyObject(object) {}
    CCObject* m_pCopyObject;
};

// Base of every engine object: intrusive reference count plus an autorelease flag.
// A new object has one reference; autorelease() hands it to the current pool, which
// releases it when the frame ends.
class CCObject : public CCCopying {
public:
    CCObject();
    ~CCObject() override;
    CCObject(const CCObject&) = delete;
    CCObject& operator=(const CCObject&) = delete;

    void release();
    void retain();
    CCObject* autorelease();
    CCObject* copy();
    bool isSingleReference() const { return m_uReference == 1; }
    unsigned int retainCount() const { return m_uReference; }
    virtual bool isEqual(const CCObject* object) { return this == object; }
    virtual void update(float dt) {}

    unsigned int m_uID;
    int m_nLuaID = 0;

protected:
    unsigned int m_uReference = 1;
    unsigned int m_uAutoReleaseCount = 0;
    // Set once the object is a notification target, so that its deletion drops its
    // registrations (an observer left behind would call into freed memory).
    bool m_bNotificationTarget = false;

    friend class CCAutoreleasePool;
    friend class CCNotificationCenter;
};

typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef void (CCObject::*SEL_EventHandler)(CCEvent*);
typedef int (CCObject::*SEL_Compare)(CCObject*);

#define schedule_selector(_SELECTOR) static_cast<::cocos2d::SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<::cocos2d::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::cocos2d::SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<::cocos2d::SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<::cocos2d::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<::cocos2d::SEL_MenuHandler>(&_SELECTOR)
#define event_selector(_SELECTOR) static_cast<::cocos2d::SEL_EventHandler>(&_SELECTOR)
#define compare_selector(_SELECTOR) static_cast<::cocos2d::SEL_Compare>(&_SELECTOR)

} // namespace cocos2d
