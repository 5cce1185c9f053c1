#pragma once

// Receives the end of the data manager's synchronisation pass (PKDataManager::syncWithCloud).
class PKDataManagerSyncDelegate {
public:
    virtual void onSyncFinished(bool ok) = 0;
    virtual ~PKDataManagerSyncDelegate() = default;
};
