#pragma once

#include "events/CCKeypadDelegate.h"
#include "events/CCTouchDelegateProtocol.h"
#include "nodes/CCNode.h"

namespace cocos2d {

typedef enum {
    kCCTouchesAllAtOnce,
    kCCTouchesOneByOne,
} ccTouchesMode;

// A full-screen node that can receive touches and the back/menu keys. Touch and keypad
// registration follow the running state: added on enter, removed on exit, and never twice.
class CCLayer : public CCNode, public CCTouchDelegate, public CCKeypadDelegate {
public:
    CCLayer();
    ~CCLayer() override;
    static CCLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    // Registers with the director's touch dispatcher: targeted (with the touch priority,
    // swallowing) in one-by-one mode, standard otherwise.
    virtual void registerWithTouchDispatcher();

    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool value);
    virtual void setTouchMode(ccTouchesMode mode);
    virtual int getTouchMode() { return m_eTouchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() { return m_nTouchPriority; }
    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool value);
    virtual bool isAccelerometerEnabled() { return false; }
    virtual void setAccelerometerEnabled(bool) {}

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;

protected:
    bool m_bTouchEnabled = false;
    bool m_bKeypadEnabled = false;

private:
    void unregisterTouch();
    void unregisterKeypad();

    int m_nTouchPriority = 0;
    ccTouchesMode m_eTouchMode = kCCTouchesAllAtOnce;
    bool m_bTouchRegistered = false;
    bool m_bKeypadRegistered = false;
};

} // namespace cocos2d
