#pragma once

namespace cocos2d {

class CCTouch;
class CCEvent;
class CCSet;

// Receiver of touches. Targeted delegates implement the single-touch callbacks
// (ccTouchBegan returns whether the delegate claims the touch); standard delegates the
// set callbacks.
class CCTouchDelegate {
public:
    CCTouchDelegate() = default;
    virtual ~CCTouchDelegate() = default;

    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) { return false; }
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) {}
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) {}
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) {}

    virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) {}
    virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) {}
    virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) {}
    virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) {}

    // A modal barrier (a dialog's mask): while it is a node shown in a running scene, touches
    // reach no delegate that is a node drawn under it (its ancestors excepted), whatever
    // their priorities: nothing under a modal reacts.
    virtual bool isModalBarrier() { return false; }
};

class CCTargetedTouchDelegate : public CCTouchDelegate {};

class CCStandardTouchDelegate : public CCTouchDelegate {};

} // namespace cocos2d
