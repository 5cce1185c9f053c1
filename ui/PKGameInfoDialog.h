#pragma once

#include "base/CCWeakRef.h"
#include <string>
#include <vector>

#include "core/PKBaseDialog.h"

class PKLevelData;

// The goal of a level, shown when play starts: the coins to earn under the level's limit,
// the extra requirement and the premium materials taken in. A tap anywhere (or the back key)
// closes it; then the callback runs once and the dialog removes itself.
class PKGameInfoDialog : public PKBaseDialog {
public:
    static constexpr const char* kRotateEffectFile = "effects/rotateEffect/rotateEffect.ExportJson";
    static constexpr float kLineX = -330.f;
    static constexpr float kLineStep = 70.f;
    static constexpr float kBoardWidth = 850.f;

    // What a goal or requirement line shows, in the order of its table column.
    enum class LineKind { LostCustomer, FixedCustomer, FixedTime, RequiredFood, RequiredCustomer };

    static PKGameInfoDialog* create(PKLevelData* level);

    void setCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFunc selector);

    void onEnter() override;
    void onShowFinished() override {}
    void onHideFinished() override;
    // A tap anywhere closes the dialog.
    void onMaskTapped(cocos2d::CCObject* touch);

    // The time of a timed level as the goal sentence shows it ("1:30").
    static std::string timeText(int seconds);
    // The board's height for the lowest line's y (0 or below).
    static float boardHeight(float bottom);
    // x of premium material i of n, centred and 100 apart.
    static float materialX(int index, int count);
    // Whether a language's sentence of this kind names its second group first (the gaps of
    // the translated sentence come in that order).
    static bool secondGroupFirst(LineKind kind, int gameLanguage);

    // For tests: the built lines (null when absent), the board and the sentence texts.
    cocos2d::CCNode* getGoalLine() const { return m_goalLine; }
    cocos2d::CCNode* getRequirementLine() const { return m_requirementLine; }
    const std::vector<cocos2d::CCNode*>& getMaterialIcons() const { return m_materialIcons; }
    cocos2d::CCNode* getBoard() const { return m_board; }
    cocos2d::CCNode* getMaterialHeading() const { return m_materialHeading; }

private:
    PKGameInfoDialog() : PKBaseDialog(nullptr) {}
    bool init(PKLevelData* level);
    cocos2d::CCNode* buildGoalLine(PKLevelData* level);
    cocos2d::CCNode* buildRequirementLine(const std::string& name, int count);

    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFunc m_selector = nullptr;
    bool m_closing = false;
    bool m_closed = false;
    cocos2d::CCNode* m_goalLine = nullptr;
    cocos2d::CCNode* m_requirementLine = nullptr;
    cocos2d::CCNode* m_board = nullptr;
    cocos2d::CCNode* m_materialHeading = nullptr;
    std::vector<cocos2d::CCNode*> m_materialIcons;
};
