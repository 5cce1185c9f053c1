#pragma once

#include "base/CCWeakRef.h"
#include "core/PKBaseDialog.h"

// The end of a recipe practice: practise again (the practice mode seats a new customer) or
// done, back to the map with the level start dialog open again. The back key means done, so
// a practice always has a way out.
class PKPracticeFinishDialog : public PKBaseDialog {
public:
    enum Tag {
        kTagPanel = 1702,
        kTagTitle = 1708,
        kTagRetry = 1709,
        kTagDone = 1710,
    };
    static constexpr const char* kLayoutFile = "uiPanels/PracticeDoneDialog.ExportJson";

    // Autoreleased, not added; null when it cannot be built.
    static PKPracticeFinishDialog* create();

    // What retry calls once the dialog has closed.
    void setCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFunc selector);

    void onButton(cocos2d::CCObject* sender);
    void onEnter() override;
    void onShowFinished() override {}
    void onHideFinished() override;

    int getPendingChoice() const { return m_pendingChoice; }
    cocos2d::CCNode* getTitle() const { return m_title; }
    cocos2d::CCNode* getButton(int tag) const { return m_buttons ? m_buttons->getChildByTag(tag) : nullptr; }
    // The title's scale for its width and the panel's: at most 60 % of the panel wide.
    static float titleScale(float titleWidth, float panelWidth);

private:
    PKPracticeFinishDialog() : PKBaseDialog(nullptr) {}
    bool init() override;

    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFunc m_selector = nullptr;
    int m_pendingChoice = 0;
    bool m_closed = false;
    cocos2d::CCNode* m_title = nullptr;
    cocos2d::CCNode* m_buttons = nullptr;
};
