/*
 * Shows a kitchen ware's next level, with its picture, stars and speeds compared with the owned
 * level, and sells it for coins or gems. initWithGroup works out the target through targetOf and
 * builds the panel, leaving out the buy button while the ware is locked. A purchase has two steps:
 * onButtonClicked takes the money and sets m_pending, then deliver stores the level once the icon
 * lands, the dialog closes or it is destroyed. The callback hears of success or of a lack of
 * money, and onHideFinished saves the game.
 */
#include "ui/store/PKCookingwareConfirmDialog.h"

#include <algorithm>
#include <cstdio>

#include "cocos2d.h"
#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKDataManager.h"
#include "data/PKGuideTarget.h"
#include "data/PKStoreManager.h"
#include "director/CCDirector.h"
#include "gameplay/PKCustomMask.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNodeRGBA.h"
#include "online/CVAnalytics.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKMarketRules.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKPriceFace.h"
#include "ui/store/PKWareDisplay.h"

using namespace cocos2d;

namespace {

const char* const kCookingwareConfirmDialogLayout = "uiPanels/CookingwareUpdataInfo.ExportJson";
const char* const kLightEffect = "effects/rotateEffect/rotateEffect.ExportJson";
constexpr int kTagRibbon = 1884;
// The board, the ribbon, the two plates and their icons (cooking time, burning).
const int kFramePieces[] = {
    1243, kTagRibbon, 1266, 1886, PKCookingwareConfirmDialog::kTagCookIcon, PKCookingwareConfirmDialog::kTagBurnIcon};

} // namespace

// Picks the level on offer from the group's size and the owned level, relying on ware ids being
// the family's base plus the level. A currentWare of 0 means there is nothing to compare with.
PKCookingwareConfirmDialog::Target PKCookingwareConfirmDialog::targetOf(const std::vector<int>& group, int base,
                                                                        int owned, int highest, bool firstHasCoinPrice)
{
    // First purchase of a coin-priced ware: level 1 is offered, even when the group has a single
    // entry, which would otherwise lead to the highest level.
    if (firstHasCoinPrice && owned == 0) return {0, base + 1, 1};
    int current = owned > 0 ? base + owned : 0;
    // A group of one jumps straight to the top, a longer one climbs by one. With base 100, owned
    // level 2 and highest 5, a single ware gives {102, 105, 5} and a group of three gives {102,
    // 103, 3}.
    if (group.size() == 1) return {current, base + highest, highest};
    return {current, base + owned + 1, owned + 1};
}

std::string PKCookingwareConfirmDialog::speedText(int target, const int* current)
{
    char text[48];
    // Without an owned level, or with no change, the bare percentage is shown. A drop from 100 to
    // 80 reads "80% (-20%)", as %+d writes the sign either way.
    if (!current || *current == target) {
        std::snprintf(text, sizeof text, "%d%%", target);
    } else {
        // The change signed, so a gain reads as one: "130% (+30%)".
        std::snprintf(text, sizeof text, "%d%% (%+d%%)", target, target - *current);
    }
    return text;
}

PKCookingwareConfirmDialog* PKCookingwareConfirmDialog::create(const std::vector<int>& group,
                                                               PKDialogDelegate* delegate)
{
    auto* dialog = new PKCookingwareConfirmDialog(delegate);
    // On failure the dialog is deleted by hand, as it has not been autoreleased yet. Its
    // destructor stores a level only if a purchase is pending.
    if (!dialog->initWithGroup(group)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// Unlike landed and onHideFinished, this path stores the level without running the callback.
PKCookingwareConfirmDialog::~PKCookingwareConfirmDialog()
{
    // Paid for: the level is stored even when the dialog goes before the icon lands.
    deliver();
}

// The callback gets a success flag and a number: (true, 2) after paying coins, (true, 1) after
// gems, (true, 0) when the dialog closed during the flight, and (false, 2) or (false, 1) when
// coins or gems were short. It runs only while m_callbackTarget.get() is not null.
void PKCookingwareConfirmDialog::setCallback(CCObject* target, Callback callback)
{
    m_callbackTarget.reset(target);
    m_callback = std::move(callback);
}

bool PKCookingwareConfirmDialog::initWithGroup(const std::vector<int>& group)
{
    if (group.empty() || !initDialog(0)) return false;
    m_group = group;
    PKCookingWareManager* wares = PKCookingWareManager::getInstance();
    int base = wares->getFamilyBaseId(group.front());
    const PKCookingWareRecord* first = wares->getCookingWareById(base + 1);
    const PKCookingWareRecord* groupFirst = wares->getCookingWareById(group.front());
    // Base 0 counts as an unknown family. The lookups above may already have run with it, so their
    // results must not be used before this test.
    if (!base || !first || !groupFirst) {
        CCLOG("PKCookingwareConfirmDialog: unknown ware %d", group.front());
        return false;
    }
    m_highestLevel = wares->getMaxLevel(base + 1);
    m_familyKey = first->keyName;
    m_ownedLevel = PKDataManager::getInstance()->getCookingwareLevel(m_familyKey.c_str());
    // Needs the owned and highest levels set just above. The result is kept in m_target, because
    // deliver stores that level later.
    m_target = targetOf(group, base, m_ownedLevel, m_highestLevel, groupFirst->coin != 0);
    const PKCookingWareRecord* target = wares->getCookingWareById(m_target.targetWare);
    const PKCookingWareRecord* current
        = m_target.currentWare ? wares->getCookingWareById(m_target.currentWare) : nullptr;
    // A target without a record, such as a step past the last level, ends the build before any
    // node is created.
    if (!target) {
        CCLOG("PKCookingwareConfirmDialog: family %d has no level %d", base, m_target.targetLevel);
        return false;
    }

    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCNodeRGBA* content = CCNodeRGBA::create();
    // Passes the content's opacity down to its children, so that fading the content fades the
    // pieces with it.
    content->setCascadeOpacityEnabled(true);
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);
    addChild(content, 1);
    PKPanelLayout layout(kCookingwareConfirmDialogLayout, this);
    // The frame goes in first, since the ribbon is looked up in the content when the title is
    // fitted to it.
    for (int tag : kFramePieces) layout.move(tag, content);

    std::string title
        = getLocalizedStringWithValues("cwUp_cwNameLvl", {target->name, std::to_string(m_target.targetLevel)});
    // Cream on the red ribbon; "Cutting board Lv.1" and longer names shrink to the band.
    CCLabelTTF* titleLabel = PKLabelFactory::createTitleLabel(title.c_str(), 40);
    PKLabelFit::fitWidth(titleLabel, layout.size(kTagTitle).width);
    layout.place(titleLabel, kTagTitle, content, true);
    PKLabelFit::fitToRibbon(titleLabel, content->getChildByTag(kTagRibbon));
    if (extension::CCArmature* light = PKArmatureEffects::createPlaying(kLightEffect)) {
        layout.place(light, kTagLight, content, true);
    }
    CCSize box = layout.size(kTagPicture);
    layout.place(PKWareDisplay::create(m_target.targetWare, box.width, box.height, 1e6f), kTagPicture, content, true);

    if (CCNode* line = layout.move(kTagStarLine, content)) {
        for (int i = 0; i < m_highestLevel; ++i) {
            // Stars are lit up to the level on offer, not the owned one. They stand 50 apart,
            // centred on the line: with five levels they run from 100 left of its centre to 100
            // right, and for target level 3 the first three are lit.
            CCSprite* star
                = CCSprite::createWithSpriteFrameName(i < m_target.targetLevel ? "star_light.png" : "star_unlight.png");
            if (!star) continue;
            star->setScale(0.8f);
            star->setPosition(ccp(line->getPositionX() - (m_highestLevel - 1) * 25 + 50 * i, line->getPositionY() - 3));
            content->addChild(star, line->getZOrder() + 1);
        }
    }
    // Each plate says what its number is: the caption above, the value and its gain below.
    for (auto [tag, captionTag, captionKey, targetSpeed, currentSpeed] :
         {std::tuple {kTagCookSpeed, kTagCookCaption, "cwUp_cookTime", target->workSpeed,
                      current ? &current->workSpeed : nullptr},
          std::tuple {kTagBurnSpeed, kTagBurnCaption, "cwUp_burnTime", target->burnSpeed,
                      current ? &current->burnSpeed : nullptr}}) {
        // Each in its half of the plate's paper, its letters clear of the frame (Thai marks too).
        auto inPlace = [&](CCLabelTTF* text, int place) {
            // Anchored at the left edge, so texts of different lengths start at the same x.
            text->setAnchorPoint(ccp(0, 0.5f));
            PKLabelFit::fitBox(text, layout.size(place).width, layout.size(place).height);
            if (!layout.place(text, place, content, true)) return;
            const float x = text->getPositionX();
            CCRect room = layout.rect(place);
            room.origin.x = x; // from the left, as the value below it
            PKLabelFit::setInkInto(text, room);
            // Fitting the ink may move the label sideways, so the x it was placed at is put back.
            text->setPositionX(x);
        };
        CCLabelTTF* label = PKLabelFactory::createContentLabel(speedText(targetSpeed, currentSpeed).c_str(), 30);
        label->setScale(0.8f);
        inPlace(label, tag);
        CCLabelTTF* caption = PKLabelFactory::createContentLabel(getLocalizedString(captionKey), 30);
        caption->setScale(0.75f);
        inPlace(caption, captionTag);
    }

    PKButtonLayer* buttons = PKButtonLayer::create(0, true);
    // The tag lets onShowFinished find the buy button through this layer.
    content->addChild(buttons, layout.zOrder(kTagClose), kTagButtons);
    if (PKButtonImage* close
        = PKButtonImage::create("closeBtn.png", this, menu_selector(PKCookingwareConfirmDialog::onButtonClicked))) {
        close->setPosition(layout.position(kTagClose));
        buttons->addChild(close, 0, kTagClose);
    }
    // A locked ware still gets a valid dialog, with the required level in place of the buy button.
    // A ware missing from the unlock table is shown with level 0.
    if (!PKMarketRules::fromGame().unlocked(m_target.targetWare)) {
        const auto& unlocks = PKStoreManager::getInstance()->getUnlockLevels();
        auto level = unlocks.find(m_target.targetWare);
        std::string text = getLocalizedStringWithNumber("cwUp_unlockLvl", level == unlocks.end() ? 0 : level->second);
        layout.place(PKLabelFactory::createHeaderLabel(text.c_str(), 30), kTagUnlock, content, false, 1);
        return true;
    }
    if (PKButtonImage* buy
        = PKButtonImage::create("dialogBtn5.png", this, menu_selector(PKCookingwareConfirmDialog::onButtonClicked))) {
        // Coins win when a record has both prices: 500 coins and 5 gems show as 500 coins.
        // onButtonClicked applies the same rule to the record it charges.
        bool coins = target->coin != 0;
        CCSprite* icon = CCSprite::createWithSpriteFrameName(coins ? "coinIcon.png" : "diamondIcon.png");
        if (icon) icon->setScale(0.7f);
        CCLabelTTF* price
            = PKLabelFactory::createButtonLabel(std::to_string(coins ? target->coin : target->cash).c_str(), 34);
        buy->addDisplayChild(PKPriceFace::create(icon, price), 0, -1);
        buy->setPosition(layout.position(kTagBuy));
        buttons->addChild(buy, 0, kTagBuy);
    }
    return true;
}

void PKCookingwareConfirmDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
}

void PKCookingwareConfirmDialog::onExit() { PKBaseDialog::onExit(); }

// The mask waits for the end of the entrance, because its hole is measured from the button's place
// on screen and would miss a button that is still moving.
void PKCookingwareConfirmDialog::onShowFinished()
{
    // The guided first purchase: only the buy button stays open (a locked ware has none).
    if (!isGuideMode()) return;
    CCNode* buttons = m_pContentNode ? m_pContentNode->getChildByTag(kTagButtons) : nullptr;
    CCNode* buy = buttons ? buttons->getChildByTag(kTagBuy) : nullptr;
    if (!buy) return;
    CCRect hole = PKGuideTarget::overNode(buy).touchRect;
    // The mask is given the lower left and upper right corners of the hole.
    if (PKCustomMask* mask = PKCustomMask::create(hole.origin, ccp(hole.getMaxX(), hole.getMaxY())))
        addChild(mask, kZGuideMask, kTagGuideMask);
}

// deliver comes before the save, so a level paid for during the flight is written too. The save
// runs on each finished close, bought or not.
void PKCookingwareConfirmDialog::onHideFinished()
{
    // Closed (back key) while the icon flew: what was paid for is stored now.
    if (deliver() && m_callback && m_callbackTarget.get()) m_callback(true, 0);
    // The parent may hold the last reference. This extra one keeps the dialog alive through its
    // own removal until the save is done; after release it may be gone.
    retain();
    removeFromParent();
    PKDataManager::getInstance()->saveGameData();
    release();
}

void PKCookingwareConfirmDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button) return;
    if (button->getTag() == kTagClose) {
        // Closing by this button waits for the icon to land, and a second "buy" is dropped during
        // the flight, so one press is charged once.
        if (!m_pending) hideToTop();
        return;
    }
    if (button->getTag() != kTagBuy || m_pending) return;
    // In a group listed from level 1 up, owned level 1 picks index 1, the level 2 ware. The clamp
    // keeps the index inside the group when the owned level reaches its size: with three entries,
    // 3 becomes 2.
    int ware = m_group.size() == 1 ? m_group.front()
                                   : m_group[std::clamp(m_ownedLevel, 0, static_cast<int>(m_group.size()) - 1)];
    const PKCookingWareRecord* record = PKCookingWareManager::getInstance()->getCookingWareById(ware);
    // A record with neither price cannot be bought, so it is never handed out for nothing.
    if (!record || (record->coin == 0 && record->cash == 0)) return;
    bool coins = record->coin != 0;
    int price = coins ? record->coin : record->cash;
    PKDataManager* data = PKDataManager::getInstance();
    // The spend call both tests and takes the money. If it fails, the callback learns which
    // currency was short and the dialog stays open for another try.
    if (!(coins ? data->spendCoin(price) : data->spendCash(price))) {
        if (m_callback && m_callbackTarget.get()) m_callback(false, coins ? 2 : 1);
        return;
    }
    button->setTouchEnabled(false);
    // From here the money is gone and the level is owed. The flag must be set before the flight
    // starts, since landed, onHideFinished and the destructor deliver nothing without it.
    m_pending = true;
    // Reported as the new amount and that amount less the price, both read back from the wallet.
    const int after = coins ? data->getCoin() : data->getCash();
    // For CVAnalytics 3000 coins become 3000 * 10.0 / 20000 = 1.5; the 10.0 keeps the fraction
    // that integer division would cut off.
    if (coins) {
        CVEventTracker::getInstance()->trackCoinsSpent(CVSNSController::getInstance()->getUserId(),
                                                       "upate cooking ware", price, after, after - price);
        // Coins reported at their gem worth (20000 coins for 10 gems).
        CVAnalytics::getInstance()->buy(record->keyName.c_str(), 1, price * 10.0 / 20000);
    } else {
        CVEventTracker::getInstance()->trackCashSpent(CVSNSController::getInstance()->getUserId(),
                                                      "update cooking ware", price, after, after - price);
        CVAnalytics::getInstance()->buy(record->keyName.c_str(), 1, price);
    }
    PKDialogDelegate* delegate = getDelegate();
    // With nobody to fly the icon, the purchase is completed at once along the same path.
    if (!delegate) {
        landed(nullptr, coins ? 2 : 1);
        return;
    }
    // The icon number, 2 for coins and 1 for gems, matches the number the callback receives on
    // landing.
    delegate->flyRewardIcon(coins ? 2 : 1, button->convertToWorldSpace(CCPointZero), this,
                            coins ? callfuncO_selector(PKCookingwareConfirmDialog::onCoinsFlown)
                                  : callfuncO_selector(PKCookingwareConfirmDialog::onGemsFlown));
}

// Stores the level at most once per purchase. The flag is cleared first, so of the three paths
// that call this only the first to arrive gets true, and the others know there is nothing left to
// report.
bool PKCookingwareConfirmDialog::deliver()
{
    if (!m_pending) return false;
    m_pending = false;
    // Writes the target level itself rather than adding one, since a group of one may skip levels,
    // for example from 2 to 5.
    PKDataManager::getInstance()->setCookingwareLevel(m_familyKey.c_str(), m_target.targetLevel);
    return true;
}

void PKCookingwareConfirmDialog::landed(CCObject* flyingNode, int page)
{
    if (auto* node = dynamic_cast<CCNode*>(flyingNode)) node->removeFromParent();
    // Already delivered, for instance by closing during the flight: the icon is gone, but the
    // callback must not run twice.
    if (!deliver()) return;
    if (m_callback && m_callbackTarget.get()) m_callback(true, page);
    // Tested after the callback, which may have taken the dialog off its parent; then there is
    // nothing to hide. The callback must not free the dialog, as its parent is read here.
    if (getParent()) hideToTop();
}

// The flight's selector passes only the flying node, so each currency has its own handler to
// supply the number.
void PKCookingwareConfirmDialog::onCoinsFlown(CCObject* flyingNode) { landed(flyingNode, 2); }

void PKCookingwareConfirmDialog::onGemsFlown(CCObject* flyingNode) { landed(flyingNode, 1); }
