#pragma once

#include "base/CCObject.h"
#include "data/PKDataManagerSyncDelegate.h"

class PKDataSyncDelegate;

// Entry point of the cloud synchronisation of the player's records. A pass (run by the
// data manager) fetches the cloud copies of the synchronised records, lets them replace
// the local records when the cloud is ahead, and only then lets record saves push their
// changes to the cloud copies: uploads are on between the end of a completed pass and the
// start of the next one.
class PKDataSync : public cocos2d::CCObject, public PKDataManagerSyncDelegate {
public:
    static PKDataSync* getInstance();
    // The singleton when one exists (for callers that only tidy up).
    static PKDataSync* getInstanceIfAny();
    static void purge();
    // The upload flag of the singleton; false when there is none.
    static bool isUploadEnabled();

    // 0, changing nothing, when the player is not logged in. Otherwise remembers the
    // delegate (not owned), starts (or skips) a pass, turns uploads off and returns 1.
    int sync(PKDataSyncDelegate* delegate);
    bool uploadEnabled() const { return m_uploadEnabled; }
    // A delegate going away before its answer: the pass then answers nobody.
    void forgetDelegate(PKDataSyncDelegate* delegate);

    void onSyncFinished(bool ok) override;

private:
    PKDataSync() = default;
    ~PKDataSync() override = default;

    bool m_uploadEnabled = false;
    PKDataSyncDelegate* m_delegate = nullptr;
};
