#pragma once

#include "base/CCWeakRef.h"
#include "core/PKBaseDialog.h"

class PKGameResultInfo;
class PKButtonImage;

// The offer to go on with a level whose limit is reached while the score is below the
// first star or the requirement is unmet: it shows what is missing with check marks, what
// continuing gives for the level type, and sells the continue for 6 gems. It answers its
// callback once, after it has closed, with a CCBool: true when paid for, false when refused
// (the close button or the back key).
class PKContinueDialog : public PKBaseDialog {
public:
    enum Tag {
        kTagScoreCheck = 1357,
        kTagScoreText = 1355,
        kTagRequirementCheck = 1358,
        kTagRequirementText = 1359,
        kTagTitle = 1354,
        kTagTypeText = 1883,
        kTagRefuse = 1353,
        kTagContinue = 1360,
        // The continue button's face: "Continue", the gem and the price.
        kTagContinueFace = 1,
    };
    static constexpr const char* kLayoutFile = "uiPanels/ContinueDialog.ExportJson";
    static constexpr int kPrice = 6;

    static PKContinueDialog* create(PKDialogDelegate* delegate, PKGameResultInfo* result);

    void setCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector);

    void onButton(cocos2d::CCObject* sender);
    void onGemArrived(cocos2d::CCObject* icon);
    void onShowFinished() override {}
    void onHideFinished() override;

    // Exposed for tests: the texts as built.
    std::string getScoreText() const;
    std::string getRequirementText() const;
    std::string getTypeText() const;
    int getPendingChoice() const { return m_pendingChoice; }

    // The text key of the level type's line ("" for types without one).
    static const char* typeTextKey(int levelType);
    // The picture's x offset from its placeholder for a requirement text and language.
    static float requirementPictureOffset(const char* textKey, int gameLanguage);

private:
    explicit PKContinueDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKContinueDialog() override;
    bool init(PKGameResultInfo* result);
    void buildContent(PKGameResultInfo* result);

    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFuncO m_selector = nullptr;
    int m_pendingChoice = 0;
    bool m_answered = false;
    PKButtonImage* m_continueButton = nullptr;
};
