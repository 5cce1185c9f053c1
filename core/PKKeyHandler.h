#pragma once

#include "base/CCArray.h"
#include "base/CCObject.h"
#include "events/CCKeypadDelegate.h"

// The back-key stack: the open dialogs in opening order. The back key closes the topmost
// one (it leaves the stack when it leaves the screen). Lives from its first use until the
// shutdown purge.
class PKKeyHandler : public cocos2d::CCKeypadDelegate, public cocos2d::CCObject {
public:
    // Created on first use, registered with the director's keypad dispatcher.
    static PKKeyHandler* getInstance();
    // Unregisters and frees the stack.
    static void purge();

    // Only dialogs (PKBaseDialog) are kept; anything else is ignored.
    void pushDialog(cocos2d::CCNode* node);
    void popDialog(cocos2d::CCObject* dialog);
    void removeAllDialogs();
    int getDialogCount() const;

    // The topmost dialog hides to the top; nothing with an empty stack.
    void keyBackClicked() override;
    void keyMenuClicked() override;

private:
    PKKeyHandler();
    ~PKKeyHandler() override;

    cocos2d::CCArray* m_pDialogs;

    static PKKeyHandler* s_pInstance;
};
