/*
 * Shows packs from the store manager in two horizontal tables, one per page, and passes a tapped
 * row's product id to the purchase manager. This dialog is data source and delegate of both
 * tables, and packsOf() tells from the table pointer which list a callback is about. A file-wide
 * count keeps a second shop from being made while one exists. Notifications drive the rest: a
 * finished purchase refreshes the prices, and a broken store connection slides the dialog away,
 * after which it removes itself.
 */
#include "ui/store/PKShopDialog.h"

#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameSound.h"
#include "data/PKStoreManager.h"
#include "events/CCNotificationCenter.h"
#include "online/CVIAPManager.h"
#include "online/PKInterfaceManager.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKChargeItemTableCell.h"
#include "ui/store/PKTransactionDialog.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Goes up in create() and down in the destructor, so a shop still counts while it slides out,
// until its last reference is gone.
int g_openShops = 0;

} // namespace

int PKShopDialog::getOpenCount() { return g_openShops; }

PKShopDialog* PKShopDialog::create(PKDialogDelegate* delegate, int page)
{
    if (g_openShops != 0) return nullptr;
    auto* shop = new PKShopDialog(delegate);
    // Counted before init, because deleting a shop whose init failed runs the destructor, which
    // takes one off.
    ++g_openShops;
    if (!shop->initWithPage(page)) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

PKShopDialog::~PKShopDialog()
{
    --g_openShops;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // Both names are removed whether or not they were registered; the connection one is added only
    // when onEnter() finds the store not ready. The center does not retain its observers, so
    // leaving one behind would let it call a destroyed dialog.
    center->removeObserver(this, "break_connecting_appStore");
    center->removeObserver(this, "iap_transaction_sucess");
}

bool PKShopDialog::initWithPage(int page)
{
    if (!PKBaseStoreDialog::init()) return false;
    // It asks for the ad banner while it shows: it keeps clear of it.
    setShowBanner(true);
    setTitle("store_shop_title");
    PKButtonLayer* tabs = getTabLayer();
    if (tabs) {
        for (auto [tag, frame] :
             {std::pair {kTagFirstTab, "diamondIcon.png"}, std::pair {kTagSecondTab, "coinIcon.png"}}) {
            CCNode* tab = tabs->getChildByTag(tag);
            CCSprite* icon = CCSprite::createWithSpriteFrameName(frame);
            if (!tab || !icon) continue;
            // The icon goes into the content node but takes the tab's position unchanged, so it
            // lines up only while the tab layer shares the content node's origin and scale.
            icon->setPosition(tab->getPosition());
            m_pContentNode->addChild(icon, tabs->getZOrder());
        }
    }
    addChild(m_pContentNode);
    m_currentPage = page;
    // Opening on page 2 has to dim the first tab and light the second by hand, as no tab was
    // tapped.
    if (page == 2 && tabs) {
        if (auto* first = dynamic_cast<PKButtonImage*>(tabs->getChildByTag(kTagFirstTab))) first->setImage(kDimTab);
        if (auto* second = dynamic_cast<PKButtonImage*>(tabs->getChildByTag(kTagSecondTab))) second->setImage(kLitTab);
    }
    showPage();
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(PKShopDialog::onPurchaseSucceeded), "iap_transaction_sucess", nullptr);
    return true;
}

void PKShopDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
    // While the store is not ready, the progress dialog covers the wait, and only then can a
    // broken connection close the shop.
    if (!CVIAPManager::getInstance()->isReady()) {
        PKTransactionDialog::getInstance()->showState(PKTransactionDialog::kStateConnecting, nullptr);
        CCNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(PKShopDialog::onStoreConnectBroken), "break_connecting_appStore", nullptr);
    }
    // Paired with the pop in onExit(), so each entry must be matched by one exit.
    PKInterfaceManager::getInstance()->pushBannerShown();
}

void PKShopDialog::onExit()
{
    PKBaseDialog::onExit();
    PKInterfaceManager::getInstance()->popBannerShown();
}

void PKShopDialog::onStoreConnectBroken(CCObject*) { hideToTop(); }

void PKShopDialog::onHideFinished() { removeFromParent(); }

// The slot is a reference to m_gemTable or m_coinTable. If it were set after reloadData(),
// packsOf() would match neither member and the table would load no rows.
void PKShopDialog::makeTable(CCTableView*& slot)
{
    // Kept before it loads, so the data source knows whose rows it gives.
    CCTableView* table = slot = CCTableView::create(this, m_tableSize);
    table->setDelegate(this);
    table->setDirection(kCCScrollViewDirectionHorizontal);
    table->setPosition(m_tablePosition);
    table->reloadData();
    m_pContentNode->addChild(table, 10);
}

// A table is built the first time its page is shown and afterwards only hidden, so going back to a
// page finds the same table. Page numbers other than 1 and 2 change nothing.
void PKShopDialog::showPage()
{
    if (m_currentPage != 1 && m_currentPage != 2) return;
    CCTableView*& shown = m_currentPage == 1 ? m_gemTable : m_coinTable;
    CCTableView* hidden = m_currentPage == 1 ? m_coinTable : m_gemTable;
    if (!shown) makeTable(shown);
    if (hidden) hidden->setVisible(false);
    shown->setVisible(true);
}

// The null test matters: a page not yet opened has a null table member, and a null argument would
// otherwise match it and be given a pack list.
const std::vector<std::unique_ptr<PKShopGoodInfo>>* PKShopDialog::packsOf(CCTableView* table) const
{
    PKStoreManager* store = PKStoreManager::getInstance();
    if (table && table == m_gemTable) return &store->getGemPacks();
    if (table && table == m_coinTable) return &store->getCoinPacks();
    return nullptr;
}

CCSize PKShopDialog::tableCellSizeForIndex(CCTableView*, unsigned int)
{
    return CCSize(kCellWidth, m_tableSize.height);
}

unsigned int PKShopDialog::numberOfCellsInTableView(CCTableView* table)
{
    const auto* packs = packsOf(table);
    return packs ? static_cast<unsigned int>(packs->size()) : 0;
}

CCTableViewCell* PKShopDialog::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    const auto* packs = packsOf(table);
    if (!packs) return nullptr;
    if (idx >= packs->size()) {
        CCLOG("PKShopDialog: no pack at row %u", idx);
        return nullptr;
    }
    const PKShopGoodInfo* pack = (*packs)[idx].get();
    // A cell that scrolled out of view still carries its former pack, so it gets the new one
    // before it is used again. With no spare cell the cast gives null and a new one is made.
    if (auto* reused = dynamic_cast<PKChargeItemTableCell*>(table->dequeueCell())) {
        reused->setGood(pack);
        return reused;
    }
    PKChargeItemTableCell* cell = PKChargeItemTableCell::create(pack);
    if (cell) cell->setAnchorPoint(CCPointZero);
    return cell;
}

void PKShopDialog::tableCellTouched(CCTableView* table, CCTableViewCell* cell)
{
    const auto* packs = packsOf(table);
    if (!packs || !cell) return;
    PKGameSound::getInstance()->playButtonSound();
    // The row is checked against the list as it is now, since the index comes from a cell built
    // earlier.
    if (cell->getIdx() >= packs->size()) {
        CCLOG("PKShopDialog: touched row %u has no pack", cell->getIdx());
        return;
    }
    const std::string& productId = (*packs)[cell->getIdx()]->IAP_ID;
    CVIAPManager::getInstance()->purchase(productId.c_str());
    PKTransactionDialog::getInstance()->showState(PKTransactionDialog::kStateWaiting, productId.c_str());
}

void PKShopDialog::onPurchaseSucceeded(CCObject*)
{
    for (CCTableView* table : {m_coinTable, m_gemTable}) {
        const auto* packs = packsOf(table);
        if (!packs) continue;
        for (unsigned int i = 0; i < packs->size(); ++i) {
            // cellAtIndex() gives null for rows without a live cell, and the cast passes that on,
            // so only rows that have a cell are refreshed.
            if (auto* cell = dynamic_cast<PKChargeItemTableCell*>(table->cellAtIndex(i))) cell->refreshPrice();
        }
    }
}
