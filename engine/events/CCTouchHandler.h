#pragma once

#include "base/CCObject.h"
#include "base/CCSet.h"
#include "events/CCTouchDelegateProtocol.h"

namespace cocos2d {

// A registration in the touch dispatcher: a delegate and its priority (lower values see
// touches first). Retains the delegate when it is a CCObject (layers are), so a
// delegate cannot disappear while registered; owners must remove themselves on exit.
class CCTouchHandler : public CCObject {
public:
    CCTouchHandler() = default;
    ~CCTouchHandler() override;

    static CCTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
    virtual bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

    CCTouchDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(CCTouchDelegate* pDelegate);
    int getPriority() const { return m_nPriority; }
    void setPriority(int nPriority) { m_nPriority = nPriority; }
    int getEnabledSelectors() const { return m_nEnabledSelectors; }
    void setEnalbedSelectors(int nValue) { m_nEnabledSelectors = nValue; }

protected:
    CCTouchDelegate* m_pDelegate = nullptr;
    // The delegate as a CCObject when it is one (and we hold a reference), found once at
    // registration so release never needs to inspect a delegate that may be gone.
    CCObject* m_pRetainedDelegate = nullptr;
    int m_nPriority = 0;
    int m_nEnabledSelectors = 0;
};

// Receives the touch set of every phase.
class CCStandardTouchHandler : public CCTouchHandler {
public:
    static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
};

// Receives one touch at a time; later phases of a touch go only to handlers that claimed it
// in ccTouchBegan. A swallowing handler keeps its claimed touches from the handlers after it.
class CCTargetedTouchHandler : public CCTouchHandler {
public:
    CCTargetedTouchHandler();
    ~CCTargetedTouchHandler() override;

    static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);
    using CCTouchHandler::initWithDelegate;
    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool bSwallowsTouches) { m_bSwallowsTouches = bSwallowsTouches; }
    CCSet* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    bool m_bSwallowsTouches = false;
    CCSet* m_pClaimedTouches;
};

} // namespace cocos2d
