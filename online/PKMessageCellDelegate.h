#pragma once

#include "online/PKNetWorkManager.h"

// Told when the player ticks or unticks an inbox row.
class PKMessageCellDelegate {
public:
    virtual void onMessageSelected(const PKNetWorkManager::Message& message, bool selected) = 0;

protected:
    ~PKMessageCellDelegate() = default;
};
