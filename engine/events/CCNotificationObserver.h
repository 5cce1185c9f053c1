#pragma once

#include <string>

#include "base/CCObject.h"

namespace cocos2d {

// One registration in the notification centre: who to call, with which selector, for which
// notification name, optionally only for posts about one object. Neither the target nor
// the object is retained: an observer must unregister before it goes away.
class CCNotificationObserver : public CCObject {
public:
    CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);

    // Calls the target with obj, or with the registered object when obj is null.
    void performSelector(CCObject* obj);

    CCObject* getTarget() const { return m_target; }
    SEL_CallFuncO getSelector() const { return m_selector; }
    const char* getName() const { return m_name.c_str(); }
    CCObject* getObject() const { return m_object; }
    int getHandler() const { return m_nHandler; }
    void setHandler(int handler) { m_nHandler = handler; }

private:
    CCObject* m_target;
    SEL_CallFuncO m_selector;
    std::string m_name;
    CCObject* m_object;
    int m_nHandler = 0;
    // Set once the centre drops this observer, so a post already under way skips it.
    bool m_bDetached = false;

    friend class CCNotificationCenter;
};

} // namespace cocos2d
