#pragma once

#include <string>
#include <vector>

#include "gameplay/PKGameHud.h"

class PKExtraBar;
class PKItemBar;
class PKPEBar;
class PKScoreBar;

// The heads-up display of a level being played: the score bar, the love bar, the booster
// bar, the extra-goal bar of levels with a requirement, the customer counter of the
// customer-limited level types and the pause dialog. The play mode creates it and drives it;
// it reaches the level only through the play screen it was created with. The bars are
// built when the layer enters the scene.
class PKGameControl : public PKGameHud {
public:
    enum Tag {
        kTagScoreBar = 1000,
        kTagPEBar = 1001,
        kTagItemBar = 1002,
        kTagExtraBar = 1003,
        kTagPauseDialog = 101,
        kTagCounterDone = 10,
    };
    // The counter's check mark, drawn smaller than its picture so it fits on the plate.
    static constexpr float kCounterDoneScale = 0.6f;

    static PKGameControl* create(PKGamingModeUIDelegate* ui, int levelType, const std::string& requirementImage);

    void showPauseDialog() override;
    void setStarScores(int first, int second, int third) override;
    void setScore(int score) override;
    void showFinalScore(int score) override;
    void setPEPercent(float percent) override;
    void setPEFull(bool full) override;
    cocos2d::CCPoint getPEBarPosition() override;
    cocos2d::CCPoint getMedalPosition() override;
    cocos2d::CCPoint getTopBarPointA() override;
    cocos2d::CCPoint getTopBarPointB() override;
    void slideIn() override;
    void slideOut() override;
    void setCustomerCounter(int current, int target, bool immediate) override;
    void setExtraProgress(int current, int target, bool immediate) override;
    cocos2d::CCRect getItemButtonRect(int itemId) override;
    cocos2d::CCPoint getItemButtonPosition(int itemId) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void keyBackClicked() override;

    // Notification handlers: a booster to buy, a booster used, the pause button.
    void onGotoBuy(cocos2d::CCObject* itemId);
    void onUseItem(cocos2d::CCObject* usage);
    void onPauseTapped(cocos2d::CCObject* sender);
    void onBackKeyPause(float dt);
    // Booster purchase dialog callbacks.
    void onBoosterBought(cocos2d::CCObject* item);
    void onBoosterDialogClosed();

    PKScoreBar* getScoreBar();
    cocos2d::CCRect getScorePanelRect() override;
    cocos2d::CCRect getCustomerCounterRect() override;
    PKPEBar* getPEBar();
    PKItemBar* getItemBar();
    PKExtraBar* getExtraBar();
    cocos2d::CCNode* getCustomerCounter() const { return m_counter; }
    std::string getCustomerCounterText() const;

private:
    PKGameControl() = default;
    bool init(PKGamingModeUIDelegate* ui, int levelType, const std::string& requirementImage);
    void buildBars();
    void buildCustomerCounter(float scale);
    void refreshCustomerCounter();

    int m_levelType = 0;
    std::string m_requirementImage;
    PKGamingModeUIDelegate* m_ui = nullptr;
    int m_counterCurrent = 0;
    int m_counterTarget = 0;
    cocos2d::CCNode* m_counter = nullptr;
    float m_counterScale = 1.f;
    cocos2d::CCNode* m_counterIcon = nullptr;
    cocos2d::CCLabelTTF* m_counterLabel = nullptr;
    std::vector<int> m_pendingStarScores;
    bool m_built = false;
};
