#pragma once

#include "nodes/CCNode.h"

class PKDialogDelegate;

// Says why the shop is about to open ("Not enough coins!" / "Not enough gems!") and opens it on
// the missing currency's page only when the player agrees. Buying without the money used to
// jump straight into the shop, which read as a wrong tap.
class PKShopPrompt : public cocos2d::CCNode {
public:
    static constexpr int kTagPrompt = 7710;
    static constexpr int kZOrder = 200;
    static constexpr int kGemPage = 1;
    static constexpr int kCoinPage = 2;

    // Adds the question over `owner` (a dialog); page 1 gems, 2 coins. Null when no question
    // could be built (then nothing opens); a second call while one asks does nothing.
    static cocos2d::CCNode* show(cocos2d::CCNode* owner, PKDialogDelegate* delegate, int page);

    // The message key for a page.
    static const char* messageKey(int page);

    void openShop();

private:
    PKShopPrompt(PKDialogDelegate* delegate, int page) : m_delegate(delegate), m_page(page) {}

    PKDialogDelegate* m_delegate;
    int m_page;
};
