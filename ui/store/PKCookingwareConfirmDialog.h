#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/CCWeakRef.h"
#include "core/PKBaseDialog.h"

struct PKCookingWareRecord;

// One market offer in detail ("uiPanels/CookingwareUpdataInfo.ExportJson"): the ware it
// gives, its level as stars, its speeds and the gain over the owned level, and its price on
// a buy button or, while it is not sold yet, the level that unlocks it. Buying takes the
// money at the press and flies its icon; the family's new level is stored when the icon
// lands, then the market hears (true, page). Short of money the market hears (false, page
// of the missing currency) and nothing is spent.
class PKCookingwareConfirmDialog : public PKBaseDialog {
public:
    static constexpr int kTagTitle = 1267;
    static constexpr int kTagLight = 1885;
    static constexpr int kTagPicture = 1245;
    static constexpr int kTagStarLine = 1888;
    static constexpr int kTagCookSpeed = 1247;
    static constexpr int kTagBurnSpeed = 1248;
    static constexpr int kTagCookCaption = 1249;
    static constexpr int kTagBurnCaption = 1250;
    static constexpr int kTagCookIcon = 1887;
    static constexpr int kTagBurnIcon = 1889;
    static constexpr int kTagClose = 1265;
    static constexpr int kTagBuy = 1256;
    static constexpr int kTagUnlock = 1272;
    static constexpr int kTagButtons = 1000;
    // The guide mask of the guided purchase.
    static constexpr int kZGuideMask = 10;
    static constexpr int kTagGuideMask = 1290;

    using Callback = std::function<void(bool bought, int shopPage)>;

    // The group is copied.
    static PKCookingwareConfirmDialog* create(const std::vector<int>& group, PKDialogDelegate* delegate);
    // Runs only while the target lives.
    void setCallback(cocos2d::CCObject* target, Callback callback);
    void enableGuide() override { setGuideMode(true); }

    // Current and target of a group: {current ware (0 none), target ware, target level}.
    struct Target {
        int currentWare = 0;
        int targetWare = 0;
        int targetLevel = 0;
    };
    static Target targetOf(const std::vector<int>& group, int familyBase, int ownedLevel, int highestLevel,
                           bool firstHasCoinPrice);
    // "%d%%" of the target speed, or "%d%%(%d%%)" with the gain when the owned ware differs.
    static std::string speedText(int target, const int* current);

    void onEnter() override;
    void onExit() override;
    void onShowFinished() override;
    void onHideFinished() override;
    void onButtonClicked(cocos2d::CCObject* sender);
    void onCoinsFlown(cocos2d::CCObject* flyingNode);
    void onGemsFlown(cocos2d::CCObject* flyingNode);

    int getOwnedLevel() const { return m_ownedLevel; }
    const Target& getTarget() const { return m_target; }

private:
    explicit PKCookingwareConfirmDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKCookingwareConfirmDialog() override;
    bool initWithGroup(const std::vector<int>& group);
    // Stores the level paid for; true when there was one to store.
    bool deliver();
    void landed(cocos2d::CCObject* flyingNode, int page);

    std::vector<int> m_group;
    int m_ownedLevel = 0;
    Target m_target;
    int m_highestLevel = 0;
    std::string m_familyKey;
    cocos2d::CCWeakRef m_callbackTarget;
    Callback m_callback;
    // Paid, level not yet stored (the icon is flying).
    bool m_pending = false;
};
