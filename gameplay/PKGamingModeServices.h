#pragma once

#include <functional>

#include "cocos2d.h"

class PKDialogDelegate;
class PKGameResultInfo;
class PKLevelData;

// What the play mode reaches beyond its play screen: the level goal and continue dialogs and
// the advertising prompts at the level end. The application installs the real ones at launch;
// tests script them. Each one left empty has a safe default, noted below.
struct PKGamingModeServices {
    // The goal dialog shown when a level starts; it calls target->done once when it closes.
    // Empty, or a null dialog: the play begins at once.
    std::function<cocos2d::CCNode*(PKLevelData* level, cocos2d::CCObject* target, cocos2d::SEL_CallFunc done)>
        createGoalDialog;
    // The continue offer; it calls target->choice with an autoreleased CCBool (true: paid to
    // continue). Empty, or a null dialog: the offer counts as declined.
    std::function<cocos2d::CCNode*(PKDialogDelegate* delegate, PKGameResultInfo* result, cocos2d::CCObject* target,
                                   cocos2d::SEL_CallFuncO choice)>
        createContinueDialog;
    // Counts a level end towards the rate prompt; whether the prompt is due now.
    std::function<void()> countRatePrompt;
    std::function<bool()> shouldPromptRate;
    // Shows an interstitial when one is due; true when it is now shown (its dismissal posts
    // "cvads_interstitial_dismissed"). Empty: none is shown.
    std::function<bool()> showInterstitialIfDue;

    static PKGamingModeServices& shared();
};
