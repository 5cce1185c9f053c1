#pragma once

class PKUserDBObject;

// Receives the result of a record's cloud lookup (PKUserDBObject::syncWithRemote).
class PKUserDBObjectSyncDelegate {
public:
    // Statuses: 1 cloud object found, 2 cloud object created, -1 cloud error, 5 not
    // attempted (the record has no owner or no name).
    enum { kSyncFound = 1, kSyncCreated = 2, kSyncError = -1, kSyncNotAttempted = 5 };

    virtual void onRecordSynced(PKUserDBObject* record, int status) = 0;

protected:
    virtual ~PKUserDBObjectSyncDelegate() = default;
};
