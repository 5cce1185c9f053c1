#pragma once

// The caller's view of a synchronisation (PKDataSync::sync): success, with whether the
// cloud copies replaced the local records, or failure.
class PKDataSyncDelegate {
public:
    virtual void onDataSyncSuccess(bool remoteApplied) = 0;
    virtual void onDataSyncFailed() = 0;

protected:
    virtual ~PKDataSyncDelegate() = default;
};
