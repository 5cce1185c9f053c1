#pragma once

#include <vector>

#include "base/CCObject.h"
#include "events/CCNotificationObserver.h"

namespace cocos2d {

// Named broadcast messages delivered synchronously, in registration order. An observer
// registered with an object hears only posts about that object, plus posts that carry no
// object (it then receives its own registered object). Observers may add and remove
// observers from inside a callback: a post works on the list as it was when it started,
// skipping any observer removed meanwhile.
class CCNotificationCenter : public CCObject {
public:
    CCNotificationCenter();
    ~CCNotificationCenter() override;

    static CCNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();
    // Drops what a deleted target left registered in any centre.
    static void targetDeleted(CCObject* target);

    // A second registration of the same target for the same name is ignored.
    void addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);
    void removeObserver(CCObject* target, const char* name);
    // Returns how many observers of target were removed.
    int removeAllObservers(CCObject* target);

    void postNotification(const char* name);
    void postNotification(const char* name, CCObject* object);

private:
    bool observerExisted(CCObject* target, const char* name) const;
    void detach(size_t index);

    std::vector<CCNotificationObserver*> m_observers; // retained
};

} // namespace cocos2d
