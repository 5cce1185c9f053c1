#pragma once

#include "base/CCWeakRef.h"
#include "nodes/CCLayerRGBA.h"

class PKBaseButton;

// Touch phases reported to a button layer's listener.
enum PKTouchPhase {
    kPKTouchBegan = 0,
    kPKTouchMoved = 1,
    kPKTouchEnded = 2,
    kPKTouchCancelled = 3,
};

typedef void (cocos2d::CCObject::*SEL_PKTouchListener)(cocos2d::CCTouch* touch, int phase);
#define pktouchlistener_selector(_SELECTOR) static_cast<SEL_PKTouchListener>(&_SELECTOR)

// The layer under a group of buttons: it finds the button under a touch (its children from
// the last added to the first; invisible and touch-disabled buttons never), presses it,
// releases it when the touch leaves it and clicks it when the touch ends on it without
// having left. Touches that begin on no button are not claimed. A listener can follow the
// touch phases (PKTouchPhase) of the touches the layer claimed.
//
// Registered as a targeted touch handler at its touch priority, swallowing or not, while
// it is on screen. The listener target is not retained; once deleted it is not called.
class PKButtonLayer : public cocos2d::CCLayerRGBA {
public:
    static PKButtonLayer* create(int touchPriority, bool swallowTouches);
    virtual bool init(int touchPriority, bool swallowTouches);

    void setTouchListener(cocos2d::CCObject* target, SEL_PKTouchListener listener);

    // Cleared: touches are refused (users switch the layer off for a while).
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    bool isSwallowTouches() const { return m_bSwallowTouches; }
    // Touches that begin outside this world rectangle are refused (buttons scrolled out of
    // a clipped view); an empty one: everywhere.
    void setTouchRegion(const cocos2d::CCRect& world) { m_touchRegion = world; }
    PKBaseButton* getPressedButton() const;

    // The button under a touch location (world), or null.
    PKBaseButton* buttonAt(const cocos2d::CCPoint& location);
    // Where a tap hits the button, in the button's own space: its fitted content size
    // centred on its origin (its picture is drawn centred there), unscaled.
    static cocos2d::CCRect hitArea(PKBaseButton* button);

    // A button leaving the layer while pressed is forgotten, so a pooled button put back
    // under the same finger cannot be clicked by the old touch.
    using cocos2d::CCLayerRGBA::removeChild;
    void removeChild(cocos2d::CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;

protected:
    PKButtonLayer() = default;
    void notifyListener(cocos2d::CCTouch* touch, int phase);

    bool m_bEnabled = true;
    cocos2d::CCRect m_touchRegion;
    // Not retained: a button removed while pressed reads as none.
    cocos2d::CCWeakRef m_pressedButton;
    bool m_bSwallowTouches = false;
    bool m_bMoved = false;
    cocos2d::CCWeakRef m_listenerTarget;
    SEL_PKTouchListener m_pListener = nullptr;
};
