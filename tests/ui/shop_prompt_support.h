#pragma once

#include <string>

#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "core/PKLocalization.h"
#include "label/CCLabelTTF.h"
#include "ui/store/PKConfirmDialog.h"
#include "ui/store/PKShopPrompt.h"

// The "not enough money" question a dialog puts up before the shop opens: its message ("" when
// none asks) and its answer.
inline PKConfirmDialog* shopPromptOf(cocos2d::CCNode* owner)
{
    return owner ? dynamic_cast<PKConfirmDialog*>(owner->getChildByTag(PKShopPrompt::kTagPrompt)) : nullptr;
}

inline std::string shopPromptMessage(cocos2d::CCNode* owner)
{
    PKConfirmDialog* prompt = shopPromptOf(owner);
    auto* label = prompt ? dynamic_cast<cocos2d::CCLabelTTF*>(
                      prompt->getContentNode()->getChildByTag(PKConfirmDialog::kTagMessage))
                         : nullptr;
    return label ? label->getString() : "";
}

// Presses "Yes" (or "No") on the question; false when there is none.
inline bool answerShopPrompt(cocos2d::CCNode* owner, bool yes)
{
    PKConfirmDialog* prompt = shopPromptOf(owner);
    if (!prompt) return false;
    for (cocos2d::CCObject* child : prompt->getContentNode()->getChildren()->data()) {
        auto* layer = dynamic_cast<PKButtonLayer*>(child);
        auto* button = layer ? dynamic_cast<PKBaseButton*>(
                           layer->getChildByTag(yes ? PKConfirmDialog::kTagYes : PKConfirmDialog::kTagNo))
                             : nullptr;
        if (button) {
            button->onClicked();
            return true;
        }
    }
    return false;
}
