/*
 * Drives a restore from the notifications that PKRemoteDBObject posts, and hands the results to
 * the delegate. The handlers share m_restoreObject, which tells whether a notification concerns
 * this player, and m_values, which carries the fields from the network answer to the moment the
 * deletion is confirmed. Both are retained and change only through their setters until the
 * destructor releases them. Nothing is written to the records before onDeleteSuccess.
 */
#include "data/PKRestoreManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "data/PKRemoteDBObject.h"
#include "data/PKRestoreManagerDelegate.h"
#include "data/PKUserDBObject.h"
#include "events/CCNotificationCenter.h"
#include "online/CVSNSController.h"

using namespace cocos2d;

namespace {

PKRestoreManager* g_restoreManager = nullptr;

// Every field a "Restore" object may set; all of them are integers.
const char* const kWhitelist[] = {
    "gd_Cash",
    "gd_Coin",
    "gd_barrierLevel",
    "gd_openLevel",
    "cw_Bread_maker",
    "cw_Coffee_maker",
    "cw_Cutting_board",
    "cw_Electric_steamer",
    "cw_Frying_pan",
    "cw_Holding_plate",
    "cw_ice_cream_maker",
    "cw_Juicer",
    "cw_Mixer",
    "cw_Mixing_bowl",
    "cw_Oven",
    "cw_Rice_cooker",
    "cw_Sauce_pan",
    "cw_Stockpot",
    "cw_Waffle",
    "cw_Work_board",
    "cw_Black_Tea_maker",
    "cw_Fryer",
    "cw_Grill",
    "cw_Juice_extractor",
    "cw_Sushi_mat",
    "cw_Yerba_mate_maker",
};

bool isWhitelisted(const char* name)
{
    // The match is exact and case-sensitive: "gd_Coin" passes, "gd_coin" does not. A new
    // restorable field needs an entry here as well as a prefix known to recordForName.
    for (const char* allowed : kWhitelist)
        if (std::strcmp(name, allowed) == 0) return true;
    return false;
}

// The record a restored name goes to, by its prefix; null for other names.
const char* recordForName(const std::string& name)
{
    // Names shorter than three characters simply compare unequal, so no length check is needed.
    if (name.compare(0, 3, "gd_") == 0) return "GameDataRecord";
    if (name.compare(0, 3, "cw_") == 0) return "CookingwareLevel";
    return nullptr;
}

} // namespace

PKRestoreManager* PKRestoreManager::getInstance()
{
    if (!g_restoreManager) g_restoreManager = new PKRestoreManager();
    return g_restoreManager;
}

void PKRestoreManager::purge()
{
    if (!g_restoreManager) return;
    PKRestoreManager* instance = g_restoreManager;
    // Cleared before the release so that the global never points to an instance being destroyed.
    g_restoreManager = nullptr;
    instance->release();
}

PKRestoreManager::PKRestoreManager()
{
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // The null sender subscribes to every copy, friends' score records included, so each handler
    // has to compare the sender with m_restoreObject.
    center->addObserver(this, callfuncO_selector(PKRestoreManager::onFetchedNetwork),
                        PKRemoteDBObject::kFetchedNetworkEvent, nullptr);
    center->addObserver(this, callfuncO_selector(PKRestoreManager::onFetchFailed), PKRemoteDBObject::kFetchFailedEvent,
                        nullptr);
    center->addObserver(this, callfuncO_selector(PKRestoreManager::onDeleteSuccess),
                        PKRemoteDBObject::kDeleteSuccessEvent, nullptr);
    center->addObserver(this, callfuncO_selector(PKRestoreManager::onDeleteFailed),
                        PKRemoteDBObject::kDeleteFailedEvent, nullptr);
}

PKRestoreManager::~PKRestoreManager()
{
    // The notification center does not retain its observers; a registration left behind would call
    // into a deleted object. Each name added in the constructor needs its removal here.
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, PKRemoteDBObject::kFetchedNetworkEvent);
    center->removeObserver(this, PKRemoteDBObject::kFetchFailedEvent);
    center->removeObserver(this, PKRemoteDBObject::kDeleteSuccessEvent);
    center->removeObserver(this, PKRemoteDBObject::kDeleteFailedEvent);
    CC_SAFE_RELEASE(m_restoreObject);
    CC_SAFE_RELEASE(m_values);
}

void PKRestoreManager::checkRestore(PKRestoreManagerDelegate* delegate)
{
    CVSNSController* sns = CVSNSController::getInstance();
    if (!sns->isLoggedIn()) {
        // Answered directly inside the call, unlike the other results, and without remembering
        // this delegate.
        if (delegate) delegate->onRestoreFetched(false);
        return;
    }
    if (delegate) m_delegate = delegate;
    // Looked up for the current user each time: after a change of player, or once the
    // copies were purged, the object kept so far is not this player's any more.
    const char* userId = sns->getUserId();
    PKRemoteDBObject* object = PKRemoteDBObject::findObject(kRestoreClass, userId);
    if (object) {
        // Only a copy that already exists needs this; getObject starts the first fetch itself, so
        // either branch sends one request.
        object->refresh();
    } else {
        // Created and fetched; null without a user id.
        object = PKRemoteDBObject::getObject(kRestoreClass, userId);
    }
    // Setting the object after starting the fetch is early enough, because answers are posted for
    // a later frame. If it is the same object as before, the values collected so far stay until
    // the next network answer.
    setRestoreObject(object);
}

void PKRestoreManager::confirmRestore(PKRestoreManagerDelegate* delegate)
{
    if (delegate) m_delegate = delegate;
    if (m_restoreObject) m_restoreObject->deleteRemote();
}

void PKRestoreManager::onFetchedNetwork(CCObject* object)
{
    // The cache event has no handler here: a cached answer may describe an object that has since
    // been deleted in the cloud.
    if (!object || object != m_restoreObject || !m_delegate) return;
    CCDictionary* values = CCDictionary::create();
    if (CCArray* keys = m_restoreObject->getAllKeys()) {
        for (CCObject* o : keys->data()) {
            // The cast relies on getAllKeys filling the array with CCString objects only.
            const char* key = static_cast<CCString*>(o)->getCString();
            if (isWhitelisted(key)) values->setObject(CCInteger::create(m_restoreObject->getInt(key, 0)), key);
        }
    }
    // Stored even when empty. An object without whitelisted fields thus still reaches
    // onRestoreApplied after its deletion, while null means that no network answer has been
    // collected.
    setValues(values);
    m_delegate->onRestoreFetched(true);
}

void PKRestoreManager::onFetchFailed(CCObject* object)
{
    if (!object || object != m_restoreObject || !m_delegate) return;
    m_delegate->onRestoreFetched(false);
}

void PKRestoreManager::onDeleteSuccess(CCObject* object)
{
    // Without collected values there is nothing to apply, so the delegate is not told of the
    // deletion either.
    if (!object || object != m_restoreObject || !m_values) return;
    applyValues();
    if (m_delegate) m_delegate->onRestoreApplied();
}

void PKRestoreManager::onDeleteFailed(CCObject* object)
{
    if (!object || object != m_restoreObject) return;
    // Needs no delegate, so the attempts go on without one. The event already comes 5 s after the
    // failure, and deleteRemote itself refuses once its failure limit is reached.
    m_restoreObject->deleteRemote();
}

void PKRestoreManager::applyValues()
{
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_values, element)
    {
        std::string name = element->getStrKey();
        const char* recordName = recordForName(name);
        if (!recordName) continue;
        // Every whitelisted value is an integer; coins and gems are never below 0.
        int value = static_cast<CCInteger*>(element->getObject())->getValue();
        if (name == "gd_Coin" || name == "gd_Cash") value = std::max(value, 0);
        // The prefix selects the record and is then cut off: "cw_Oven" with 3 stores 3 under
        // "Oven" in "CookingwareLevel". For "gd_Coin" with -5, the line above has already made the
        // value 0.
        PKUserDBObject::getObject(recordName)->setInt(value, name.substr(3).c_str());
    }
}

void PKRestoreManager::setRestoreObject(PKRemoteDBObject* object)
{
    if (object == m_restoreObject) return;
    // Retained before the old one is released, so the new object cannot be lost in between.
    CC_SAFE_RETAIN(object);
    CC_SAFE_RELEASE(m_restoreObject);
    m_restoreObject = object;
    // Values collected from another player's object must never be applied here.
    setValues(nullptr);
}

void PKRestoreManager::setValues(CCDictionary* values)
{
    // The dictionary from onFetchedNetwork is autoreleased; without this retain it would be gone
    // before the deletion is confirmed. Null is accepted and clears the values.
    CC_SAFE_RETAIN(values);
    CC_SAFE_RELEASE(m_values);
    m_values = values;
}
