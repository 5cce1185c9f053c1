/*
 * Runs the market as a horizontal table whose rows come from m_groups. Opening builds the groups
 * through PKMarketRules, scrolls to the focus ware's group if a ware was given and, when sent from
 * the map, masks the screen around that offer. A tap stores the row's index and opens the confirm
 * dialog, whose callback leads to onWareBought, which uses that index to redraw or drop the row.
 * The table reads m_groups through the data source methods, so the two must change together.
 */
#include "ui/store/PKMarketDialog.h"

#include <algorithm>

#include "cocos2d.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameSound.h"
#include "core/PKLocalization.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKGuideTarget.h"
#include "data/PKStoreManager.h"
#include "gameplay/PKCustomMask.h"
#include "online/CVSNSController.h"
#include "online/PKInterfaceManager.h"
#include "sprites/CCSprite.h"
#include "ui/dialogs/PKShareDialog.h"
#include "ui/dialogs/PKUnlockItemDialog.h"
#include "ui/store/PKCookingwareConfirmDialog.h"
#include "ui/store/PKCookingwareItemTableCell.h"
#include "ui/store/PKMarketRules.h"
#include "ui/store/PKShopPrompt.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

float g_marketScrollOffset = 0;
constexpr int kJuiceFirstWare = 4121;
// A family base, not a ware id: adding a level gives the ware, so level 1 is 4131. The constant
// above is a ware id, the one that opens the juicer's group.
constexpr int kJuiceFamily = 4130;

} // namespace

float PKMarketDialog::getScrollOffset() { return g_marketScrollOffset; }

void PKMarketDialog::setScrollOffset(float offset) { g_marketScrollOffset = offset; }

PKMarketDialog* PKMarketDialog::create(PKDialogDelegate* delegate, int focusWareId, bool fromMap)
{
    auto* market = new PKMarketDialog(delegate);
    if (!market->initMarket(focusWareId, fromMap)) {
        delete market;
        return nullptr;
    }
    market->autorelease();
    return market;
}

bool PKMarketDialog::initMarket(int focusWareId, bool fromMap)
{
    if (!PKBaseStoreDialog::init()) return false;
    // It asks for the ad banner while it shows: it keeps clear of it.
    setShowBanner(true);
    setTitle("store_market_title");
    m_focusWare = focusWareId;
    m_fromMap = fromMap;
    if (PKButtonLayer* tabs = getTabLayer()) {
        if (auto* first = dynamic_cast<PKBaseButton*>(tabs->getChildByTag(kTagFirstTab))) {
            first->setTouchEnabled(false);
            if (CCSprite* icon = CCSprite::createWithSpriteFrameName("cookingwareType_icon.png")) {
                icon->setPosition(first->getPosition());
                m_pContentNode->addChild(icon, tabs->getZOrder());
            }
        }
        if (CCNode* second = tabs->getChildByTag(kTagSecondTab)) second->removeFromParent();
    }
    // Built before the table is created, because the table asks its data source for the number and
    // size of rows at once.
    m_groups = PKMarketRules::fromGame().buildGroups(PKStoreManager::getInstance()->getCookingwareIds());

    m_table = CCTableView::create(this, m_tableSize);
    m_table->setDelegate(this);
    m_table->setDirection(kCCScrollViewDirectionHorizontal);
    m_table->setPosition(m_tablePosition);
    m_table->reloadData();
    m_pContentNode->addChild(m_table, 10);

    if (m_focusWare != 0) {
        auto found = std::find_if(m_groups.begin(), m_groups.end(), [&](const std::vector<int>& group) {
            return std::find(group.begin(), group.end(), m_focusWare) != group.end();
        });
        // If no group holds the ware, the index becomes m_groups.size(): no row has it, so neither
        // the mask nor the guided purchase starts.
        m_focusIndex = static_cast<int>(found - m_groups.begin());
    }
    // Needs the content width that reloadData has just set. With a focus ware the call also
    // overwrites the shared offset.
    float x = PKMarketRules::openingOffset(m_focusIndex, m_focusWare != 0, kCellWidth, m_table->getContentSize().width,
                                           m_table->getViewSize().width, g_marketScrollOffset);
    m_table->setContentOffset(ccp(x, 0), false);
    addChild(m_pContentNode);
    return true;
}

void PKMarketDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
    // Paired with the pop in onExit; each entry must be matched by one exit.
    PKInterfaceManager::getInstance()->pushBannerShown();
}

void PKMarketDialog::onExit()
{
    PKBaseDialog::onExit();
    PKInterfaceManager::getInstance()->popBannerShown();
}

void PKMarketDialog::onShowFinished()
{
    // Sent from the map for a ware a level needs: the guide mask leaves only its offer open.
    if (m_focusWare == 0 || !m_fromMap) return;
    // The table returns null for a row it is not showing, so the mask depends on initMarket having
    // scrolled the focused row into view.
    auto* row = dynamic_cast<PKCookingwareItemTableCell*>(m_table->cellAtIndex(m_focusIndex));
    if (!row) return;
    CCNode* board = row->getContainer()->getChildByTag(PKCookingwareItemTableCell::kTagBoard);
    CCRect card = board
        ? PKGuideTarget::overNode(board).touchRect
        : CCRectApplyAffineTransform(CCRect(0, 0, kGuideCardWidth, kGuideCardHeight), row->nodeToWorldTransform());
    if (PKCustomMask* mask = PKCustomMask::create(card.origin, ccp(card.getMaxX(), card.getMaxY())))
        addChild(mask, kZGuideMask, kTagGuideMask);
}

void PKMarketDialog::onHideFinished()
{
    // Read before the removal. The level start reopens for any market that had a focus ware,
    // whether or not it came from the map.
    PKDialogDelegate* delegate = m_focusWare != 0 ? getDelegate() : nullptr;
    // removeFromParent may drop the last reference, so the dialog holds itself until the delegate
    // has been called.
    retain();
    removeFromParent();
    if (delegate) delegate->openLevelStart();
    release();
}

CCSize PKMarketDialog::tableCellSizeForIndex(CCTableView*, unsigned int)
{
    return CCSize(kCellWidth, m_tableSize.height);
}

unsigned int PKMarketDialog::numberOfCellsInTableView(CCTableView*)
{
    return static_cast<unsigned int>(m_groups.size());
}

CCTableViewCell* PKMarketDialog::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    if (idx >= m_groups.size()) {
        CCLOG("PKMarketDialog: no offer at row %u", idx);
        return nullptr;
    }
    // The rules are asked anew for each row, so a redraw after a purchase shows the next level
    // without any change to m_groups.
    int ware = PKMarketRules::fromGame().offeredWare(m_groups[idx]);
    if (auto* reused = dynamic_cast<PKCookingwareItemTableCell*>(table->dequeueCell())) {
        reused->setWare(ware);
        return reused;
    }
    return PKCookingwareItemTableCell::create(ware);
}

void PKMarketDialog::tableCellTouched(CCTableView*, CCTableViewCell* cell)
{
    if (!cell) return;
    PKGameSound::getInstance()->playButtonSound();
    // Stored before the dialog opens, since onWareBought later finds the bought group by this
    // index alone.
    m_selectedIndex = static_cast<int>(cell->getIdx());
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_groups.size())) return;
    PKCookingwareConfirmDialog* upgrade = PKCookingwareConfirmDialog::create(m_groups[m_selectedIndex], getDelegate());
    if (!upgrade) return;
    upgrade->setCallback(this, [this](bool bought, int page) { onWareBought(bought, page); });
    if (m_selectedIndex == m_focusIndex && m_fromMap) upgrade->enableGuide();
    addChild(upgrade, 20);
}

void PKMarketDialog::scrollViewDidScroll(CCScrollView* view)
{
    if (view) g_marketScrollOffset = view->getContentOffset().x;
}

int PKMarketDialog::familyOf(const std::vector<int>& group) const
{
    return group.empty() ? 0 : PKCookingWareManager::getInstance()->getFamilyBaseId(group.front());
}

void PKMarketDialog::applyOffsetAfterChange()
{
    float x = PKMarketRules::offsetAfterChange(g_marketScrollOffset, m_table->getContentSize().width,
                                               m_table->getViewSize().width);
    m_table->setContentOffset(ccp(x, 0), false);
}

// Called by the confirm dialog once the new level is stored, so the owned level read here already
// counts the purchase. The family is worked out first, because its group may be erased below while
// the id is still needed for the pop-up and the focus check.
void PKMarketDialog::onWareBought(bool bought, int shopPage)
{
    PKDialogDelegate* delegate = getDelegate();
    if (!bought) {
        PKShopPrompt::show(this, delegate, shopPage);
        return;
    }
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_groups.size())) return;
    int family = familyOf(m_groups[m_selectedIndex]);
    PKMarketRules rules = PKMarketRules::fromGame();

    auto juice = std::find_if(m_groups.begin(), m_groups.end(),
                              [](const std::vector<int>& group) { return group.front() == kJuiceFirstWare; });
    // The level is part of the ware id: base 4130 with owned level 2 names ware 4132. Once the
    // juicer's offer has gone this branch is skipped, and later purchases in the family take the
    // general path.
    if (family == kJuiceFamily && juice != m_groups.end()) {
        // Owning a juice machine ends the juicer's offer; the bought row is redrawn with it.
        m_groups.erase(juice);
        m_table->reloadData();
        applyOffsetAfterChange();
        if (delegate) delegate->refreshMoney();
        confirmPurchase(family + rules.ownedLevel(family));
        return;
    }
    int owned = rules.ownedLevel(family);
    // A first level is not shared, only an upgrade by a logged-in player. If no share dialog is
    // made, the plain confirmation takes its place.
    PKShareDialog* share = owned > 1 && CVSNSController::getInstance()->isLoggedIn()
        ? PKShareDialog::createUpgrade(delegate, family + owned)
        : nullptr;
    if (share) {
        addChild(share, 100);
    } else {
        // The share offer names the upgrade; without it the purchase is named here.
        confirmPurchase(family + owned);
    }
    // A family can be spread over several groups, as a ware with a cash price starts its own. At
    // the top level they all go, not just the tapped one.
    if (owned == rules.maxLevel(family)) {
        std::erase_if(m_groups, [&](const std::vector<int>& group) { return familyOf(group) == family; });
        // The data source and the table change together.
        m_table->reloadData();
        // The owned level is also the index of the next ware in the group. With two wares, owning
        // level 1 redraws the row with the second; owning level 2 leaves nothing to offer, so the
        // row goes although the family's top level is not reached.
        applyOffsetAfterChange();
    } else if (static_cast<int>(m_groups[m_selectedIndex].size()) != owned) {
        m_table->updateCellAtIndex(m_selectedIndex);
    } else {
        m_groups.erase(m_groups.begin() + m_selectedIndex);
        m_table->reloadData();
        applyOffsetAfterChange();
    }
    if (delegate) delegate->refreshMoney();
    // Compares families rather than ware ids, so any level of the focused family counts. Hiding
    // ends in onHideFinished, which reopens the level start.
    if (m_focusWare != 0 && m_fromMap && family == PKCookingWareManager::getInstance()->getFamilyBaseId(m_focusWare)
        && owned >= 1) {
        hideToTop();
    }
}

void PKMarketDialog::confirmPurchase(int wareId)
{
    const PKCookingWareRecord* ware = PKCookingWareManager::getInstance()->getCookingWareById(wareId);
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!ware || !scene) return;
    std::string name = getLocalizedStringWithValues("cwUp_cwNameLvl", {ware->name, std::to_string(ware->level)});
    // On the scene: the market may close after this purchase (a ware a level asked for).
    if (PKUnlockItemDialog* shown = PKUnlockItemDialog::create(wareId, name, getLocalizedString("cwUp_bought")))
        scene->addChild(shown, kZConfirmation, kTagConfirmation);
}
