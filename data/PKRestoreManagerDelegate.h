#pragma once

// The receiver of a restore (PKRestoreManager): whether the player's "Restore" cloud
// object was found, and, after confirmRestore, that its values were written into the
// records (in memory; the receiver saves them).
class PKRestoreManagerDelegate {
public:
    virtual void onRestoreFetched(bool found) = 0;
    virtual void onRestoreApplied() = 0;

protected:
    virtual ~PKRestoreManagerDelegate() = default;
};
