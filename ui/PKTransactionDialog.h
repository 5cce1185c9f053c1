#pragma once

#include "base/CCObject.h"

// The single purchase-progress dialog of store purchases.
//
// The dialog arrives with the shop; until then purchases have no progress to show and this
// holds only the place of its purge in the shutdown order.
class PKTransactionDialog : public cocos2d::CCObject {
public:
    // Deletes the dialog when one exists.
    static void purge();
    static bool hasInstance();
};
