#pragma once

#include "base/CCObject.h"
#include "events/CCKeypadDelegate.h"

namespace cocos2d {

// A registration in the keypad dispatcher. Retains its delegate when the delegate is a
// CCObject (layers are), so a delegate stays alive while registered; owners remove
// themselves on exit.
class CCKeypadHandler : public CCObject {
public:
    CCKeypadHandler() = default;
    ~CCKeypadHandler() override;

    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* pDelegate);
    virtual bool initWithDelegate(CCKeypadDelegate* pDelegate);

    CCKeypadDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(CCKeypadDelegate* pDelegate);

private:
    CCKeypadDelegate* m_pDelegate = nullptr;
    // The delegate as a CCObject when it is one (and we hold a reference), found once at
    // registration so release never needs to inspect a delegate that may be gone.
    CCObject* m_pRetainedDelegate = nullptr;
    // Set when the handler is removed while a dispatch is running.
    bool m_bDisabled = false;

    friend class CCKeypadDispatcher;
};

} // namespace cocos2d
