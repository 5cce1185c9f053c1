#pragma once

#include <vector>

#include "base/CCObject.h"
#include "events/CCKeypadDelegate.h"
#include "events/CCKeypadHandler.h"

namespace cocos2d {

typedef enum {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
} ccKeypadMSGType;

// Sends back/menu key presses to every registered delegate, in registration order.
// Adds and removes requested while a key is being dispatched are applied, in the order
// they were asked for, once the dispatch ends; a delegate removed meanwhile gets no
// further call in that dispatch.
class CCKeypadDispatcher : public CCObject {
public:
    CCKeypadDispatcher() = default;
    ~CCKeypadDispatcher() override;

    // Adding a delegate that is already registered does nothing.
    void addDelegate(CCKeypadDelegate* pDelegate);
    void removeDelegate(CCKeypadDelegate* pDelegate);
    // Immediate versions, even in the middle of a dispatch.
    void forceAddDelegate(CCKeypadDelegate* pDelegate);
    void forceRemoveDelegate(CCKeypadDelegate* pDelegate);

    // Returns false for an unknown message type.
    bool dispatchKeypadMSG(ccKeypadMSGType nMsgType);

private:
    struct PendingChange {
        bool add;
        CCKeypadDelegate* delegate;
    };

    std::vector<CCKeypadHandler*> m_handlers; // retained
    std::vector<PendingChange> m_pending;
    int m_nLocked = 0;
};

} // namespace cocos2d
