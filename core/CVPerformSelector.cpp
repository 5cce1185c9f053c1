#include "core/CVPerformSelector.h"

#include "actions/CCActionInstant.h"
#include "core/PKNotificationObserver.h"
#include "events/CCNotificationCenter.h"

using namespace cocos2d;

CVPerformSelector::Notification* CVPerformSelector::Notification::create(const char* name, CCObject* object)
{
    Notification* n = new Notification(name, object);
    n->autorelease();
    return n;
}

CVPerformSelector::Notification::Notification(const char* name, CCObject* object) :
    m_name(name ? name : ""), m_object(object)
{
    CC_SAFE_RETAIN(m_object);
}

CVPerformSelector::Notification::~Notification() { CC_SAFE_RELEASE(m_object); }

CVPerformSelector* CVPerformSelector::create()
{
    CVPerformSelector* task = new CVPerformSelector();
    if (!task->init()) {
        // Drop the task's own reference too.
        task->release();
        task->release();
        return nullptr;
    }
    task->autorelease();
    return task;
}

CVPerformSelector::CVPerformSelector() :
    m_calls(CCArray::createWithCapacity(4)), m_notifications(CCArray::createWithCapacity(4))
{
    m_calls->retain();
    m_notifications->retain();
    // The task's own reference, dropped when it finishes.
    retain();
}

CVPerformSelector::~CVPerformSelector()
{
    CC_SAFE_RELEASE(m_calls);
    CC_SAFE_RELEASE(m_notifications);
}

void CVPerformSelector::addCallFuncO(CCObject* target, SEL_CallFuncO selector, CCObject* object)
{
    if (!target || !selector) return;
    CCCallFuncO* call = CCCallFuncO::create(target, selector, object);
    if (!call) return;
    m_calls->addObject(call);
    m_callsPending = true;
}

void CVPerformSelector::addNotification(const char* name, CCObject* object)
{
    if (!name) return;
    m_notifications->addObject(Notification::create(name, object));
    m_notificationsPending = true;
}

void CVPerformSelector::perform()
{
    // Registering twice would run the task twice and drop its own reference twice.
    if (m_started) {
        CCLOG("CVPerformSelector: task started twice; ignored");
        return;
    }
    m_started = true;
    PKNotificationObserver::getInstance()->addUpdateTarget(this);
}

void CVPerformSelector::performAfterDelay(float seconds)
{
    if (m_started) {
        CCLOG("CVPerformSelector: task started twice; ignored");
        return;
    }
    m_delay = seconds;
    perform();
}

void CVPerformSelector::postNotifications()
{
    // Taken off the queue as they are posted: one queued later (by a call of this task)
    // goes out alone in the next pass.
    CCArray* batch = m_notifications;
    batch->retain();
    m_notifications->release();
    m_notifications = CCArray::createWithCapacity(4);
    m_notifications->retain();
    m_notificationsPending = false;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    for (CCObject* o : batch->data()) {
        auto* n = static_cast<Notification*>(o);
        center->postNotification(n->getName().c_str(), n->getObject());
    }
    batch->release();
}

void CVPerformSelector::update(float dt)
{
    if (m_finished) return;
    if (m_notificationsPending) postNotifications();

    if (m_callsPending) {
        if (m_calls->count() == 0) {
            m_callsPending = false;
            m_elapsed += dt;
        } else if (m_elapsed < m_delay) {
            m_elapsed += dt;
            return;
        } else {
            CCArray* calls = m_calls;
            calls->retain();
            m_calls->release();
            m_calls = CCArray::createWithCapacity(4);
            m_calls->retain();
            m_callsPending = false;
            for (CCObject* o : calls->data()) static_cast<CCCallFuncO*>(o)->execute();
            calls->release();
            m_elapsed += dt;
            // A call queued more work on this task: the next pass carries it out.
            if (m_notificationsPending || m_callsPending) return;
        }
    } else {
        m_elapsed += dt;
    }
    finish();
}

void CVPerformSelector::abandon()
{
    if (m_finished) return;
    m_finished = true;
    release();
}

void CVPerformSelector::finish()
{
    m_finished = true;
    PKNotificationObserver::getInstance()->removeUpdateTarget(this);
    // The update list still holds the task; it goes at the start of the next pass.
    release();
}
