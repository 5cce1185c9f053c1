/*
 * Listens to the notification center, holds notifications back while neither the map nor a gaming
 * scene is up, and runs a list of tasks before each director update. Held notifications wait in
 * m_held until flushNotifications posts them. Tasks are updated in onBeforeUpdate, and the list
 * does not change while it is walked: removals wait for the start of the next pass, and additions
 * made during a pass are joined at its end. Account events clear or load the records, and
 * advertisement events request the next interstitial.
 */
#include "core/PKNotificationObserver.h"

#include <vector>

#include "core/CVPerformSelector.h"
#include "core/PKNotification.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "online/CVAds.h"
#include "online/CVSNSController.h"
#include "ui/PKMapActiveFlag.h"

using namespace cocos2d;

namespace {

PKNotificationObserver* g_notificationObserver = nullptr;

// The destructor unsubscribes by this list. A name the constructor subscribes to must stand here
// as well, since the center does not retain its observers and would go on calling a deleted one.
const char* const kObservedNames[] = {
    "cvsns_event_login",         "cvsns_event_logout",        "cvsns_event_profile_ready",
    "cvsns_event_friends_ready", "cvads_interstitial_failed", "cvads_interstitial_dismissed",
    kDirectorBeforeUpdateEvent,
};

CCArray* newArray(unsigned int capacity)
{
    CCArray* a = CCArray::createWithCapacity(capacity);
    // createWithCapacity gives an autoreleased array; this reference is the caller's to release.
    a->retain();
    return a;
}

} // namespace

PKNotificationObserver* PKNotificationObserver::getInstance()
{
    if (!g_notificationObserver) g_notificationObserver = new PKNotificationObserver();
    return g_notificationObserver;
}

void PKNotificationObserver::purge()
{
    if (!g_notificationObserver) return;
    PKNotificationObserver* instance = g_notificationObserver;
    // Cleared before the release, so getInstance called during destruction does not return the
    // dying instance.
    g_notificationObserver = nullptr;
    instance->release();
}

PKNotificationObserver::PKNotificationObserver() :
    m_held(newArray(0)), m_updateList(newArray(10)), m_removals(newArray(10)), m_additions(newArray(0))
{
    // The null object in these subscriptions accepts an event whatever object it is posted with.
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKNotificationObserver::onLogin), "cvsns_event_login", nullptr);
    center->addObserver(this, callfuncO_selector(PKNotificationObserver::onLogout), "cvsns_event_logout", nullptr);
    center->addObserver(this, callfuncO_selector(PKNotificationObserver::onProfileReady), "cvsns_event_profile_ready",
                        nullptr);
    center->addObserver(this, callfuncO_selector(PKNotificationObserver::onFriendsReady), "cvsns_event_friends_ready",
                        nullptr);
    center->addObserver(this, callfuncO_selector(PKNotificationObserver::onInterstitialFailed),
                        "cvads_interstitial_failed", nullptr);
    center->addObserver(this, callfuncO_selector(PKNotificationObserver::onInterstitialDismissed),
                        "cvads_interstitial_dismissed", nullptr);
    center->addObserver(this, callfuncO_selector(PKNotificationObserver::onBeforeUpdate), kDirectorBeforeUpdateEvent,
                        nullptr);
}

PKNotificationObserver::~PKNotificationObserver()
{
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    for (const char* name : kObservedNames) center->removeObserver(this, name);
    // Tasks still waiting would keep themselves alive for ever.
    for (CCArray* list : {m_updateList, m_additions}) {
        for (CCObject* o : list->data())
            if (auto* task = dynamic_cast<CVPerformSelector*>(o)) task->abandon();
    }
    CC_SAFE_RELEASE(m_held);
    CC_SAFE_RELEASE(m_updateList);
    CC_SAFE_RELEASE(m_removals);
    CC_SAFE_RELEASE(m_additions);
}

void PKNotificationObserver::postNotificationLater(const char* name, CCObject* object)
{
    if (!name) return;
    if (isMapActive() || isGamingSceneRunning()) {
        CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
        return;
    }
    // The name was checked above, so create does not give null here, and the array's reference
    // keeps the record past the autorelease.
    m_held->addObject(PKNotification::create(name, object));
}

void PKNotificationObserver::flushNotifications()
{
    // Observers may hold new notifications while these are posted: work on a copy.
    CCArray* held = m_held;
    // The old array is taken over whole and a fresh one put in its place: what is held from here
    // on waits for the next flush, so the loop below cannot grow under its own posts.
    m_held = newArray(0);
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    for (CCObject* o : held->data()) {
        auto* n = dynamic_cast<PKNotification*>(o);
        if (!n) continue;
        center->postNotification(n->getName() ? n->getName()->getCString() : nullptr, n->getObject());
    }
    held->release();
}

void PKNotificationObserver::addUpdateTarget(CCObject* task)
{
    if (!task) return;
    // Tasks never wait for the pass to end: one added from inside it runs in the next.
    (m_updating ? m_additions : m_updateList)->addObject(task);
}

void PKNotificationObserver::removeUpdateTarget(CCObject* task)
{
    if (!task) return;
    if (m_updateList->containsObject(task)) {
        // Only marked here, because erasing would shift the indexes of a running pass. A task
        // removed during a pass before its turn is therefore still updated once more. The check
        // keeps a second call from marking it twice.
        if (!m_removals->containsObject(task)) m_removals->addObject(task);
    } else if (m_additions->containsObject(task)) {
        // Never seen by a pass, so it can go at once.
        m_additions->removeObject(task);
    }
}

void PKNotificationObserver::onLogin(CCObject*) {}

void PKNotificationObserver::onLogout(CCObject*)
{
    if (!m_records) return;
    m_records->clearSyncMarks();
    m_records->releaseAllRemoteObjects();
}

void PKNotificationObserver::onProfileReady(CCObject*) {}

void PKNotificationObserver::onFriendsReady(CCObject*)
{
    if (m_friendsPreloaded) return;
    // Set before the loading starts, so an event posted meanwhile does not begin a second round.
    m_friendsPreloaded = true;
    if (!m_records) return;
    // A copy: loading may touch the controller.
    std::vector<CVSNSController::Friend> friends = CVSNSController::getInstance()->getFriends();
    for (const CVSNSController::Friend& f : friends) m_records->loadFriendHighScoreRecord(f.id);
}

void PKNotificationObserver::onInterstitialFailed(CCObject*) { CVAds::getInstance()->loadInterstitial(10); }

void PKNotificationObserver::onInterstitialDismissed(CCObject*) { CVAds::getInstance()->loadInterstitial(0); }

void PKNotificationObserver::onBeforeUpdate(CCObject*)
{
    // Keep the observer alive should a task purge it.
    retain();
    // While this is set, addUpdateTarget sends new tasks to m_additions.
    m_updating = true;
    // Applied before the updates, so a task removed since the last pass is not run again.
    if (m_removals->count() > 0) {
        for (CCObject* task : m_removals->data()) m_updateList->removeObject(task);
        m_removals->removeAllObjects();
    }
    float dt = CCDirector::sharedDirector()->getDeltaTime();
    unsigned int n = m_updateList->count();
    // The count taken above stays right because tasks can neither lengthen nor shorten the list
    // here. With three tasks, the first of which adds a fourth, n stays 3 and the fourth runs in
    // the next pass.
    for (unsigned int i = 0; i < n; ++i) m_updateList->objectAtIndex(i)->update(dt);
    m_updating = false;
    if (m_additions->count() > 0) {
        m_updateList->addObjectsFromArray(m_additions);
        m_additions->removeAllObjects();
    }
    // This may drop the last reference if a task purged the observer, so no member may be used
    // after it.
    release();
}
