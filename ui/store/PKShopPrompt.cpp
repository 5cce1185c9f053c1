#include "ui/store/PKShopPrompt.h"

#include "base/CCString.h"
#include "core/PKDialogDelegate.h"
#include "core/PKLocalization.h"
#include "ui/store/PKConfirmDialog.h"

using namespace cocos2d;

const char* PKShopPrompt::messageKey(int page) { return page == kGemPage ? "shop_needGems" : "shop_needCoins"; }

CCNode* PKShopPrompt::show(CCNode* owner, PKDialogDelegate* delegate, int page)
{
    if (!owner || (page != kGemPage && page != kCoinPage)) return nullptr;
    if (owner->getChildByTag(kTagPrompt)) return nullptr;
    auto* prompt = new PKShopPrompt(delegate, page);
    prompt->init();
    prompt->autorelease();
    // The question itself has no delegate: the opener keeps its money bar as it is.
    auto* info = new PKConfirmInfo {getLocalizedString(messageKey(page)), 0, PKConfirmDialog::kKindPlain, prompt,
                                    callfunc_selector(PKShopPrompt::openShop)};
    PKConfirmDialog* question = PKConfirmDialog::create(nullptr, info);
    if (!question) return nullptr;
    // The prompt lives as long as the question that calls it.
    question->addChild(prompt);
    owner->addChild(question, kZOrder, kTagPrompt);
    return question;
}

void PKShopPrompt::openShop()
{
    if (m_delegate) m_delegate->openShop(CCInteger::create(m_page));
}
