#pragma once

#include "base/CCWeakRef.h"
#include "events/CCTouchDelegateProtocol.h"
#include "extensions/CCScale9Sprite.h"

// A dialog's full-screen backdrop: a 9-slice image stretched over the visible screen that
// claims every touch while it is on screen and is a modal barrier, so nothing drawn below an
// open dialog is touched.
// A touch that ends on it is reported to the callback (the dialog closes itself or checks
// its touch area).
class PKMask : public cocos2d::extension::CCScale9Sprite, public cocos2d::CCTouchDelegate {
public:
    // Null when the image cannot be loaded.
    static PKMask* create(const char* file, int touchPriority);

    // target->selector(touch) when a touch ends. The target is not retained; once it is
    // deleted the mask stops calling it.
    void setTouchCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector);

    int getTouchPriority() const { return m_nTouchPriority; }

    void onEnter() override;
    void onExit() override;

    bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    // Nothing drawn under the mask takes touches, whatever its priority.
    bool isModalBarrier() override { return true; }

protected:
    PKMask() = default;

private:
    int m_nTouchPriority = 0;
    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFuncO m_pCallback = nullptr;
    bool m_bRegistered = false;
};
