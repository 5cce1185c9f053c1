#pragma once

#include <string>

#include "base/CCObject.h"

namespace cocos2d {
class CCDictionary;
}
class PKRemoteDBObject;
class PKRestoreManagerDelegate;

// Applies the player's "Restore" cloud object: an object written outside the game (owner
// "fb" + the player's social user id) whose whitelisted integer fields replace values of
// the player's records: "gd_<key>" goes to "GameDataRecord", "cw_<key>" to
// "CookingwareLevel". Other fields are ignored.
//
// The sequence: checkRestore fetches the object (PKRemoteDBObject); its network answer
// collects the whitelisted values and the delegate hears onRestoreFetched(true) (false
// when there is none or the player is not logged in); confirmRestore deletes the cloud
// object; only once the deletion succeeded are the values written into the records (in
// memory) and the delegate hears onRestoreApplied. Deleting before applying makes each
// object apply at most once. A failed deletion is tried again 5 s later, for as long as it
// fails. The copies' 1800 s refresh fetches the object again, so one created while the
// game runs is found within that time.
//
// The delegate is not owned; it is replaced whenever an operation is given one. Main
// thread only; created on first use, purge deletes it (shutdown).
class PKRestoreManager : public cocos2d::CCObject {
public:
    static constexpr const char* kRestoreClass = "Restore";

    static PKRestoreManager* getInstance();
    static void purge();

    // Looks for the player's "Restore" object (a null delegate keeps the remembered one).
    void checkRestore(PKRestoreManagerDelegate* delegate);
    // Deletes the found object; its values are applied once the deletion succeeded.
    void confirmRestore(PKRestoreManagerDelegate* delegate);

    // Whitelisted name → engine value, from the last network answer; null before one.
    cocos2d::CCDictionary* getValues() const { return m_values; }
    PKRemoteDBObject* getRestoreObject() const { return m_restoreObject; }
    PKRestoreManagerDelegate* getDelegate() const { return m_delegate; }

private:
    PKRestoreManager();
    ~PKRestoreManager() override;

    void onFetchedNetwork(cocos2d::CCObject* object);
    void onFetchFailed(cocos2d::CCObject* object);
    void onDeleteSuccess(cocos2d::CCObject* object);
    void onDeleteFailed(cocos2d::CCObject* object);

    void setRestoreObject(PKRemoteDBObject* object);
    void setValues(cocos2d::CCDictionary* values);
    void applyValues();

    PKRestoreManagerDelegate* m_delegate = nullptr;
    PKRemoteDBObject* m_restoreObject = nullptr; // retained
    cocos2d::CCDictionary* m_values = nullptr;   // retained
};
