#pragma once

#include <vector>

#include "extensions/CCTableView.h"
#include "ui/store/PKBaseStoreDialog.h"

// The cooking-ware market: one scrolling row of offers, one per group of wares, each the
// next ware the player can buy or upgrade to. A tap opens the upgrade dialog; when it
// reports a purchase the row changes or goes. Opened with a focus ware it scrolls to that
// ware's offer; from the map it also closes once the player owns the focused family's first
// level and reopens the level start dialog.
class PKMarketDialog : public PKBaseStoreDialog,
                       public cocos2d::extension::CCTableViewDelegate,
                       public cocos2d::extension::CCTableViewDataSource {
public:
    static constexpr float kCellWidth = 200;
    // The focused offer's card (when its board is missing), which the guide mask leaves open,
    // and the mask's place.
    static constexpr float kGuideCardWidth = 184;
    static constexpr float kGuideCardHeight = 276;
    static constexpr int kZGuideMask = 10;
    static constexpr int kTagGuideMask = 1290;
    // The pop-up naming a ware just bought, on the running scene above every dialog.
    static constexpr int kZConfirmation = 1000;
    static constexpr int kTagConfirmation = 1291;

    static PKMarketDialog* create(PKDialogDelegate* delegate, int focusWareId, bool fromMap);
    // Where the last market's row was left (shared by every market of the run).
    static float getScrollOffset();
    static void setScrollOffset(float offset);

    void onEnter() override;
    void onExit() override;
    void onShowFinished() override;
    void onHideFinished() override;
    void showPage() override {}

    cocos2d::CCSize tableCellSizeForIndex(cocos2d::extension::CCTableView* table, unsigned int idx) override;
    cocos2d::extension::CCTableViewCell* tableCellAtIndex(cocos2d::extension::CCTableView* table,
                                                          unsigned int idx) override;
    unsigned int numberOfCellsInTableView(cocos2d::extension::CCTableView* table) override;
    void tableCellTouched(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(cocos2d::extension::CCScrollView* view) override;
    void scrollViewDidZoom(cocos2d::extension::CCScrollView*) override {}

    // From the upgrade dialog: bought, or not (then shopPage names the missing currency).
    void onWareBought(bool bought, int shopPage);

    const std::vector<std::vector<int>>& getGroups() const { return m_groups; }
    cocos2d::extension::CCTableView* getTable() const { return m_table; }
    int getFocusIndex() const { return m_focusIndex; }

private:
    explicit PKMarketDialog(PKDialogDelegate* delegate) : PKBaseStoreDialog(delegate) {}
    bool initMarket(int focusWareId, bool fromMap);
    void applyOffsetAfterChange();
    int familyOf(const std::vector<int>& group) const;
    // Names the ware just bought in a pop-up the player taps away.
    void confirmPurchase(int wareId);

    cocos2d::extension::CCTableView* m_table = nullptr;
    std::vector<std::vector<int>> m_groups;
    int m_selectedIndex = -1;
    bool m_fromMap = false;
    int m_focusWare = 0;
    int m_focusIndex = 0;
};
