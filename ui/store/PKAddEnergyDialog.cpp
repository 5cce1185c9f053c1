/*
 * Shows the player's energy with a recovery countdown, sells a refill for gems and lets the player
 * ask friends. A dialog opened below 5 energy observes PKEnergyManager, and onEnergyTick updates
 * the texts until showFullNotice leaves a plain notice with an OK button. A purchase has two
 * steps: onButtonClicked takes the gems and sets m_refillPending, then onGemsFlown gives the
 * energy once the icon lands. onHideFinished and the destructor settle that flag too, so gems
 * already taken still bring their energy if the dialog goes early.
 */
#include "ui/store/PKAddEnergyDialog.h"

#include <algorithm>
#include <string>

#include "cocos2d.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "online/CVAnalytics.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "online/PKInterfaceManager.h"
#include "online/PKNetWorkManager.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKPriceFace.h"
#include "ui/store/PKShopPrompt.h"

using namespace cocos2d;
using cocos2d::extension::CCScale9Sprite;

namespace {

const char* const kAddEnergyDialogLayout = "uiPanels/AddLifeDialog.ExportJson";
// Raised in create and lowered in the destructor, so a dialog that is still sliding out counts as
// open and create returns null until it is destroyed.
int g_openDialogs = 0;
// The ask button's face: a quarter wider than the buy button's, still clear of it, and high
// enough for a caption of two lines ("Demander de l'énergie").
constexpr float kAskButtonWidth = 250.f;
constexpr float kAskButtonHeight = 100.f;

std::string recoverText()
{
    return getLocalizedStringWithValues("energy_recover_time", {PKEnergyManager::getInstance()->getCountDownText()});
}

} // namespace

int PKAddEnergyDialog::getOpenCount() { return g_openDialogs; }

PKAddEnergyDialog* PKAddEnergyDialog::create(PKDialogDelegate* delegate)
{
    if (g_openDialogs > 0) return nullptr;
    auto* dialog = new PKAddEnergyDialog(delegate);
    // The observer and the counter are set before init because a failed init deletes the dialog,
    // and the destructor takes both back. Raised later, the counter would drop from 0 to -1 on
    // failure.
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        dialog, callfuncO_selector(PKAddEnergyDialog::onRequestSent), "nw_message_sent", nullptr);
    ++g_openDialogs;
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKAddEnergyDialog::~PKAddEnergyDialog()
{
    // The gems were taken: the energy is given even when the dialog goes mid-flight.
    if (m_refillPending) PKEnergyManager::getInstance()->refillEnergy("use gems");
    if (m_observing) PKEnergyManager::getInstance()->removeObserver(this);
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, "nw_message_sent");
    --g_openDialogs;
}

bool PKAddEnergyDialog::init()
{
    if (!initDialog(0)) return false;
    // It asks for the ad banner while it shows: it keeps clear of it.
    setShowBanner(true);
    int energy = PKEnergyManager::getInstance()->getEnergy();
    int language = getGameLanguage();
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCNode* content = CCNode::create();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);
    addChild(content);
    PKPanelLayout(kAddEnergyDialogLayout, this).moveAll(content);
    auto replace
        = [&](int tag, CCNode* node, bool keepTag) { PKPanelLayout::replaceChild(content, tag, node, keepTag); };
    m_titleLabel = PKLabelFactory::createHeaderLabel(titleKey(energy), 28);
    m_titleScale = language == kGameLanguageSpanish ? 1.1f : 1.f;
    m_titleLabel->setScale(m_titleScale);
    // The width has to be read before the placeholder is replaced, and it is kept because
    // onEnergyTick fits each new title to it. A place 400 wide at scale 0.9 gives 360.
    if (CCNode* place = content->getChildByTag(kTagTitle))
        m_titleWidth = place->getContentSize().width * place->getScaleX();
    PKLabelFit::fitWidth(m_titleLabel, m_titleWidth);
    replace(kTagTitle, m_titleLabel, false);

    m_energyLabel = PKLabelFactory::createHighlightLabel(("x " + std::to_string(energy)).c_str(), 34);
    m_energyLabel->setAnchorPoint(ccp(0, 0.5f));
    replace(kTagEnergy, m_energyLabel, false);

    // Dark text: the pale caption style vanished into the paper.
    m_recoverLabel = PKLabelFactory::createContentLabel("", 32);
    // Only a dialog that opens below 5 watches the energy manager. m_observing remembers this, so
    // the hide and the destructor remove the observer just when there is one.
    if (energy < 5) {
        bool romance = language == kGameLanguageFrench || language == kGameLanguageSpanish
            || language == kGameLanguagePortuguese;
        // Long translations smaller, as far as they read at the smallest screen class.
        m_recoverLabel->setScale(romance ? 0.68f : language == kGameLanguageItalian ? 0.7f : 0.8f);
        m_recoverLabel->setString(recoverText().c_str());
        PKEnergyManager::getInstance()->addObserver(this, callfunc_selector(PKAddEnergyDialog::onEnergyTick));
        m_observing = true;
    } else {
        m_recoverLabel->setString(getLocalizedString("energy_full"));
    }
    replace(kTagRecover, m_recoverLabel, true);

    if (energy < 5) {
        CCLabelTTF* hint = PKLabelFactory::createContentLabel(getLocalizedString("energy_tip"), 30);
        hint->setDimensions(CCSize(480, 200));
        hint->setHorizontalAlignment(kCCTextAlignmentCenter);
        hint->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
        // Read at the smallest screen class (an x-height of 9 pixels and more).
        hint->setScale(0.76f);
        // The tag is kept so that showFullNotice can find the hint and remove it.
        replace(kTagHint, hint, true);
    } else if (CCNode* place = content->getChildByTag(kTagHint)) {
        place->removeFromParent();
    }

    m_buttons = PKButtonLayer::create(0, true);
    // Takes scale, position and z-order from the placeholder with this tag and returns null
    // without one. The button gets the tag too, which is how onButtonClicked tells buttons apart.
    auto addButton = [&](const char* frame, int tag) -> PKButtonImage* {
        PKButtonImage* button = PKButtonImage::create(frame, this, menu_selector(PKAddEnergyDialog::onButtonClicked));
        CCNode* place = content->getChildByTag(tag);
        if (!button || !place) return nullptr;
        button->setScale(place->getScale());
        button->setPosition(place->getPosition());
        m_buttons->addChild(button, place->getZOrder(), tag);
        return button;
    };
    // A face wide enough for "Freunde fragen" on one line at the size it reads at, high
    // enough for longer captions on two.
    if (CCScale9Sprite* face = CCScale9Sprite::createWithSpriteFrameName("dialogBtn7.png")) {
        face->setPreferredSize(CCSize(kAskButtonWidth, kAskButtonHeight));
        PKButtonImage* ask
            = PKButtonImage::createFromArmature(face, this, menu_selector(PKAddEnergyDialog::onButtonClicked));
        if (CCNode* place = content->getChildByTag(kTagAskFriends); ask && place) {
            ask->setScale(place->getScale());
            ask->setPosition(place->getPosition());
            m_buttons->addChild(ask, place->getZOrder(), kTagAskFriends);
            ask->setLabelNode(PKLabelFactory::createButtonLabel(getLocalizedString("energy_ask_friends"), 34), 0.8f);
        }
    }
    // What the gems buy, then their number: "Refill [gem] 6".
    auto refillRow = [](float room) {
        CCLabelTTF* caption = PKLabelFactory::createButtonLabel(getLocalizedString("energy_refill"), 34);
        caption->setScale(0.8f);
        CCSprite* gem = CCSprite::createWithSpriteFrameName("diamondIcon.png");
        if (gem) gem->setScale(0.8f);
        CCLabelTTF* price
            = PKLabelFactory::createButtonLabel(getLocalizedStringWithNumber("energy_price", kRefillPrice).c_str(), 34);
        price->setScale(0.8f);
        return PKPriceFace::createWithCaption(caption, gem, price, room);
    };
    PKButtonImage* buy = nullptr;
    // The face grows to the row and the padding beside it (as wide as the ask button at most):
    // a row shrunk to the picture's width read too small in the long languages.
    CCSprite* picture = CCSprite::createWithSpriteFrameName("dialogBtn3.png");
    CCNode* buyPlace = content->getChildByTag(kTagBuy);
    const CCSize pictured = picture ? picture->getContentSize() : CCSizeZero;
    // With a picture 200 wide, a row wanting 230 gives a face of 230 and one wanting 300 is held
    // to 250. One wanting 180 is not above 200, so the plain picture is used below.
    const float wanted = std::min(kAskButtonWidth, PKLabelFit::faceWidthForRow(refillRow(0), pictured));
    if (picture && buyPlace && wanted > pictured.width) {
        if (CCScale9Sprite* face = CCScale9Sprite::createWithSpriteFrameName("dialogBtn3.png")) {
            face->setPreferredSize(CCSize(wanted, pictured.height));
            buy = PKButtonImage::createFromArmature(face, this, menu_selector(PKAddEnergyDialog::onButtonClicked));
            if (buy) {
                buy->setScale(buyPlace->getScale());
                buy->setPosition(buyPlace->getPosition());
                m_buttons->addChild(buy, buyPlace->getZOrder(), kTagBuy);
            }
        }
    }
    if (!buy) buy = addButton("dialogBtn3.png", kTagBuy);
    // Built after the button because its room is a share of the button's actual width. The row is
    // tagged kTagBuyFace and not kTagBuy, since showFullNotice looks for kTagBuy to see whether
    // the OK caption is already there.
    if (buy) buy->addDisplayChild(refillRow(buy->getDisplaySize().width * PKLabelFit::kCaptionShare), 0, kTagBuyFace);
    addButton("closeBtn.png", kTagClose);
    content->addChild(m_buttons, buyPlace ? buyPlace->getZOrder() : 2);
    // The placeholders can go only now: the buttons have copied their places, and buyPlace was
    // last read just above.
    for (int tag : {kTagAskFriends, kTagBuy, kTagClose}) {
        if (CCNode* place = content->getChildByTag(tag)) place->removeFromParent();
    }
    // Full already: nothing to buy or ask for, the notice and its OK from the start.
    if (energy >= PKEnergyManager::kMaxEnergy) showFullNotice();
    return true;
}

void PKAddEnergyDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
    PKInterfaceManager::getInstance()->pushBannerShown();
}

void PKAddEnergyDialog::onExit()
{
    PKBaseDialog::onExit();
    PKInterfaceManager::getInstance()->popBannerShown();
}

void PKAddEnergyDialog::onHideFinished()
{
    // Closed (back key) while the gems flew: the refill they paid for happens now.
    refill();
    if (m_observing) PKEnergyManager::getInstance()->removeObserver(this);
    m_observing = false;
    retain();
    removeFromParent();
    PKDataManager::getInstance()->saveGameData();
    release();
}

// Can be called repeatedly: it is reached from init, from onEnergyTick and after a refill. The
// hint and the ask button are skipped once gone, and the buy button is changed just once.
void PKAddEnergyDialog::showFullNotice()
{
    m_energyLabel->setString("x5");
    m_recoverLabel->setString(getLocalizedString("energy_full"));
    CCNode* content = getContentNode();
    if (CCNode* hint = content->getChildByTag(kTagHint)) hint->removeFromParent();
    if (CCNode* ask = m_buttons->getChildByTag(kTagAskFriends)) ask->removeFromParent();
    auto* buy = dynamic_cast<PKButtonImage*>(m_buttons->getChildByTag(kTagBuy));
    // The OK label's tag shows that the change was made already. Without this check each further
    // call would lift the button another 40, for example from -100 to -60 and then to -20.
    if (buy && !buy->getDisplayChildByTag(kTagBuy)) {
        buy->removeAllDisplayChildren();
        buy->addDisplayChild(PKLabelFactory::createContentLabel(getLocalizedString("OK"), 30), 0, kTagBuy);
        // The one button left, under the notice's middle.
        buy->setPosition(ccp(0, buy->getPositionY() + 40));
    }
}

// Returns the translated title itself, not a key.
const char* PKAddEnergyDialog::titleKey(int energy)
{
    // The money bar's energy button opens the dialog with points left: no "not enough" then.
    return getLocalizedString(energy > 0 ? "energy_name" : "energy_no_enough");
}

std::string PKAddEnergyDialog::getTitle() const { return m_titleLabel ? m_titleLabel->getString() : ""; }

void PKAddEnergyDialog::onEnergyTick()
{
    int energy = PKEnergyManager::getInstance()->getEnergy();
    if (m_titleLabel) {
        m_titleLabel->setString(titleKey(energy));
        // Back to the starting scale before fitting, so that a shrink made for a longer title does
        // not carry over to a shorter one.
        m_titleLabel->setScale(m_titleScale);
        PKLabelFit::fitWidth(m_titleLabel, m_titleWidth);
    }
    if (energy < 5) {
        m_energyLabel->setString(("x" + std::to_string(energy)).c_str());
        m_recoverLabel->setString(recoverText().c_str());
        return;
    }
    int language = getGameLanguage();
    showFullNotice();
    // These two had the countdown at 0.68 from init, and the full text goes up to 0.8. Spanish and
    // Italian keep their 0.68 and 0.7.
    if (language == kGameLanguageFrench || language == kGameLanguagePortuguese) m_recoverLabel->setScale(0.8f);
}

void PKAddEnergyDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button) return;
    switch (button->getTag()) {
    case kTagBuy: {
        // At 5 or more the button acts as OK and closes the dialog. While a purchase is pending
        // the tap is ignored, so gems are not taken twice for one refill.
        if (PKEnergyManager::getInstance()->getEnergy() >= 5 || m_refillPending) {
            if (!m_refillPending) hideToTop();
            return;
        }
        PKDataManager* data = PKDataManager::getInstance();
        // Read before spending so that the tracker gets both balances: at a price of 6, a player
        // with 20 gems is reported with 20 and 14.
        const int gems = data->getCash();
        if (!data->spendCash(kRefillPrice)) {
            PKShopPrompt::show(this, getDelegate(), PKShopPrompt::kGemPage);
            return;
        }
        button->setTouchEnabled(false);
        // Set before the flight starts: onGemsFlown gives nothing without it, and with no delegate
        // it is called directly below, within this same tap.
        m_refillPending = true;
        // No closing by the back key while the gems are on their way.
        PKDialogDelegate* delegate = getDelegate();
        if (delegate) delegate->refreshMoney();
        CVEventTracker::getInstance()->trackCashSpent(CVSNSController::getInstance()->getUserId(), "recover energy",
                                                      kRefillPrice, gems, data->getCash());
        if (delegate) {
            delegate->flyRewardIcon(1, button->convertToWorldSpace(CCPointZero), this,
                                    callfuncO_selector(PKAddEnergyDialog::onGemsFlown));
        } else {
            onGemsFlown(nullptr);
        }
        break;
    }
    case kTagClose:
        // The close button does nothing until the pending refill is settled.
        if (!m_refillPending) hideToTop();
        break;
    case kTagAskFriends: PKNetWorkManager::getInstance()->askEnergy(); break;
    default: break;
    }
}

void PKAddEnergyDialog::refill()
{
    if (!m_refillPending) return;
    // Cleared before the energy is given, so whichever of onGemsFlown, onHideFinished and the
    // destructor comes next finds nothing left to settle.
    m_refillPending = false;
    PKEnergyManager::getInstance()->refillEnergy("use gems");
    CVAnalytics::getInstance()->buy(getLocalizedString("energy_name"), PKEnergyManager::kMaxEnergy, kRefillPrice);
}

void PKAddEnergyDialog::onGemsFlown(CCObject* flyingNode)
{
    // A null argument casts to null, so the direct call without a delegate passes here too. The
    // icon is removed before the pending check, so it goes even when the refill was settled
    // earlier.
    if (auto* node = dynamic_cast<CCNode*>(flyingNode)) node->removeFromParent();
    if (!m_refillPending) return;
    refill();
    showFullNotice();
    m_recoverLabel->setAnchorPoint(ccp(0.5f, 0.5f));
    m_recoverLabel->setPositionX(0);
    // Touch was turned off at the purchase and comes back for the button's new role as OK. The
    // static_cast holds because both ways init fills kTagBuy add a PKButtonImage.
    if (CCNode* buy = m_buttons->getChildByTag(kTagBuy)) static_cast<PKButtonImage*>(buy)->setTouchEnabled(true);
    if (PKDialogDelegate* delegate = getDelegate()) delegate->refreshEnergy();
}

// The request is tracked on this notification rather than when the ask button is tapped.
void PKAddEnergyDialog::onRequestSent(CCObject*)
{
    CVEventTracker::getInstance()->trackRequestSent(CVSNSController::getInstance()->getUserId(), "energy");
}
