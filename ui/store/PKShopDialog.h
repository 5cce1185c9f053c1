#pragma once

#include <memory>
#include <vector>

#include "extensions/CCTableView.h"
#include "ui/store/PKBaseStoreDialog.h"

struct PKShopGoodInfo;

// The shop of gem packs (page 1) and coin packs (page 2), sold for real money: a tap on a
// row starts the store purchase and shows the purchase progress dialog; the store manager
// credits the pack when the store reports it paid. One shop at a time.
class PKShopDialog : public PKBaseStoreDialog,
                     public cocos2d::extension::CCTableViewDataSource,
                     public cocos2d::extension::CCTableViewDelegate {
public:
    static constexpr float kCellWidth = 200;

    // Null while another shop exists.
    static PKShopDialog* create(PKDialogDelegate* delegate, int page);
    static int getOpenCount();

    void onEnter() override;
    void onExit() override;
    void onShowFinished() override {}
    void onHideFinished() override;
    void showPage() override;

    cocos2d::CCSize tableCellSizeForIndex(cocos2d::extension::CCTableView* table, unsigned int idx) override;
    cocos2d::extension::CCTableViewCell* tableCellAtIndex(cocos2d::extension::CCTableView* table,
                                                          unsigned int idx) override;
    unsigned int numberOfCellsInTableView(cocos2d::extension::CCTableView* table) override;
    void tableCellTouched(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(cocos2d::extension::CCScrollView*) override {}
    void scrollViewDidZoom(cocos2d::extension::CCScrollView*) override {}

    void onPurchaseSucceeded(cocos2d::CCObject* object);
    void onStoreConnectBroken(cocos2d::CCObject* object);

    cocos2d::extension::CCTableView* getGemTable() const { return m_gemTable; }
    cocos2d::extension::CCTableView* getCoinTable() const { return m_coinTable; }

private:
    explicit PKShopDialog(PKDialogDelegate* delegate) : PKBaseStoreDialog(delegate) {}
    ~PKShopDialog() override;
    bool initWithPage(int page);
    const std::vector<std::unique_ptr<PKShopGoodInfo>>* packsOf(cocos2d::extension::CCTableView* table) const;
    void makeTable(cocos2d::extension::CCTableView*& slot);

    cocos2d::extension::CCTableView* m_gemTable = nullptr;
    cocos2d::extension::CCTableView* m_coinTable = nullptr;
};
