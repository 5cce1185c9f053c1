/*
 * Builds and runs the dialogs that sell one store item: initWithItem lays out the shared picture,
 * name, description and close button, and the two subclasses then add their buy buttons to
 * m_buttons and drop the dialog in. A press comes to onButtonClicked, which spends the money,
 * writes the new count, reports both to the tracker and calls flyIcon. From there until
 * onGoodFlown, m_flying blocks further presses; onGoodFlown then tells the owner and hides the
 * dialog. The premium-material dialog also steers the purchase guide, with m_guidedButton
 * recording which button the guide is pointing at.
 */
#include "ui/store/PKSingleGoodDialog.h"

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
#include "data/PKGuideStep.h"
#include "data/PKGuideTarget.h"
#include "data/PKItemsManager.h"
#include "data/PKPropInfo.h"
#include "director/CCDirector.h"
#include "gameplay/PKGuideManager.h"
#include "label/CCLabelTTF.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "online/PKInterfaceManager.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKPriceFace.h"
#include "ui/store/PKShopPrompt.h"

using namespace cocos2d;

namespace {

const char* const kSingleGoodDialogLayout = "uiPanels/SingleItemDialog.ExportJson";

// Italian and Portuguese prices are drawn a little smaller than the rest, 0.7 against 0.8.
float priceScale()
{
    int language = getGameLanguage();
    return language == kGameLanguageItalian || language == kGameLanguagePortuguese ? 0.7f : 0.8f;
}

CCLabelTTF* priceLabel(int price)
{
    CCLabelTTF* label = PKLabelFactory::createButtonLabel(getLocalizedStringWithNumber("buy_price", price).c_str(), 34);
    label->setScale(priceScale());
    return label;
}

// Takes the smaller of the two ratios, so the whole node fits and keeps its proportions: a 90 x 60
// picture in a 45 x 45 box gives min(0.5, 0.75) = 0.5. Small nodes are enlarged by the same rule.
// An empty node gets 1, which avoids dividing by zero.
float goodFitScale(CCNode* node, float width, float height)
{
    CCSize size = node->getContentSize();
    if (size.width <= 0 || size.height <= 0) return 1;
    return std::min(width / size.width, height / size.height);
}

} // namespace

void PKSingleGoodDialog::setCallbacks(CCObject* target, SEL_CallFuncO purchased, SEL_CallFunc closed)
{
    m_target.reset(target);
    m_purchased = purchased;
    m_closed = closed;
}

// Looks for an image file first and for a sprite frame of the same name second, so texturePath can
// hold either. The result can be null, and callers check it before they scale or place it.
CCNode* PKSingleGoodDialog::createPicture() const
{
    const std::string& path = m_item->texturePath;
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
    // The file is looked up before a sprite is made from it, so a frame name is not tried as an
    // image file.
    CCSprite* picture = CCFileUtils::sharedFileUtils()->isFileExist(full) ? CCSprite::create(path.c_str()) : nullptr;
    if (!picture) picture = CCSprite::createWithSpriteFrameName(path.c_str());
    if (!picture) CCLOG("PKSingleGoodDialog: no picture '%s'", path.c_str());
    return picture;
}

// The subclasses call this first and stop when it returns false, which happens for a null item or
// when the base dialog cannot be set up. Their create methods then delete the half-built dialog.
bool PKSingleGoodDialog::initWithItem(const PKPropInfo* item)
{
    if (!item || !initDialog(0)) return false;
    // Only the pointer is kept, so the item has to outlive the dialog: its id, price, count and
    // key name are read again at the press and when the icon lands.
    m_item = item;
    // A premium material asks for the ad banner while it shows: it keeps clear of it.
    setShowBanner(isPremiumMaterial(item->id));
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCNode* content = CCNode::create();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);
    addChild(content);
    PKPanelLayout(kSingleGoodDialogLayout, this).moveAll(content);

    if (CCNode* place = content->getChildByTag(kTagPicture)) {
        // The placeholder's drawn size is its content size times its scale: 100 wide at scale 1.5
        // gives a box 150 wide. It is measured before replaceChild puts the picture in its place.
        CCSize box(place->getContentSize().width * place->getScaleX(),
                   place->getContentSize().height * place->getScaleY());
        if (CCNode* picture = createPicture()) {
            picture->setScale(goodFitScale(picture, box.width, box.height));
            PKPanelLayout::replaceChild(content, kTagPicture, picture, true);
        }
    }
    CCLabelTTF* name = PKLabelFactory::createHeaderLabel(item->name.c_str(), 40);
    name->setHorizontalAlignment(kCCTextAlignmentRight);
    // Names in these languages are drawn at three quarters of the header size; the others keep
    // full size.
    switch (getGameLanguage()) {
    case kGameLanguagePortuguese:
    case kGameLanguageSpanish:
    case kGameLanguageFrench:
    case kGameLanguageThai:
    case kGameLanguageItalian:
    case kGameLanguageGerman: name->setScale(0.75f); break;
    default: break;
    }
    PKPanelLayout::replaceChild(content, kTagName, name, true);
    CCLabelTTF* description = PKLabelFactory::createContentLabel(item->description.c_str(), 30);
    // The text wraps inside 380 x 200 before scaling, so at 0.9 it covers 342 x 180 of the panel.
    description->setDimensions(CCSize(380, 200));
    description->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    description->setScale(0.9f);
    PKLabelFit::keepWordsWhole(description);
    PKPanelLayout::replaceChild(content, kTagDescription, description, true);

    // The buttons live in a layer of their own under content. A button can therefore carry the
    // same tag as its placeholder, because getChildByTag looks only at direct children.
    m_buttons = PKButtonLayer::create(0, true);
    content->addChild(m_buttons, 2, kTagButtons);
    if (CCNode* place = content->getChildByTag(kTagClose)) {
        if (PKButtonImage* close
            = PKButtonImage::create("closeBtn.png", this, menu_selector(PKSingleGoodDialog::onButtonClicked))) {
            close->setPosition(place->getPosition());
            m_buttons->addChild(close, 0, kTagClose);
        }
        // The placeholder goes even when no close button could be made.
        place->removeFromParent();
    }
    return true;
}

// Leaves the placeholder where it is, for the caller to remove. Without a placeholder, a face
// sprite or a button it adds nothing. The tag passed in does double duty: it finds the placeholder
// and then becomes the button's own tag, which the click handlers test.
void PKSingleGoodDialog::addBuyButton(int tag, const char* face, float stretchX, int count, const char* currencyIcon,
                                      int price)
{
    CCNode* place = getContentNode()->getChildByTag(tag);
    CCSprite* faceSprite = CCSprite::createWithSpriteFrameName(face);
    if (!place || !faceSprite) return;
    faceSprite->setScaleX(stretchX);
    faceSprite->setScaleY(1.4f);
    // onButtonClicked is virtual, so this selector reaches the subclass's override when there is
    // one.
    PKButtonImage* button
        = PKButtonImage::createFromArmature(faceSprite, this, menu_selector(PKSingleGoodDialog::onButtonClicked));
    if (!button) return;
    button->setScale(place->getScale());
    button->setPosition(place->getPosition());
    // A missing picture costs only the upper row; the price row below is still built.
    if (CCNode* picture = createPicture()) {
        picture->setScale(goodFitScale(picture, 45, 45));
        CCLabelTTF* amount = PKLabelFactory::createButtonLabel(("x" + std::to_string(count)).c_str(), 25);
        button->addDisplayChild(PKPriceFace::create(picture, amount, 25), 0, -1);
    }
    // The two rows far enough apart for the tallest script's line boxes (Thai).
    CCSprite* icon = CCSprite::createWithSpriteFrameName(currencyIcon);
    if (icon) icon->setScale(0.6f);
    CCNode* holder = PKPriceFace::create(icon, priceLabel(price), 5);
    holder->setPositionY(-20);
    button->addDisplayChild(holder, 0, -1);
    m_buttons->addChild(button, 0, tag);
}

// The push here and the pop in onExit test the same condition on an item that is set once, in
// initWithItem, so they stay paired each time the dialog enters and leaves.
void PKSingleGoodDialog::onEnter()
{
    PKBaseDialog::onEnter();
    if (m_item && isPremiumMaterial(m_item->id)) PKInterfaceManager::getInstance()->pushBannerShown();
}

void PKSingleGoodDialog::onExit()
{
    PKBaseDialog::onExit();
    if (m_item && isPremiumMaterial(m_item->id)) PKInterfaceManager::getInstance()->popBannerShown();
}

// The closed callback runs while the dialog is still in the scene. The extra retain keeps the
// object alive through the callback and the removal, since either may drop the last other
// reference.
void PKSingleGoodDialog::onHideFinished()
{
    retain();
    if (m_closed && m_target.get()) (m_target.get()->*m_closed)();
    removeFromParent();
    release();
}

// Called once the purchase is already stored. Kind is 1 after a gem purchase and 2 after one for
// coins.
void PKSingleGoodDialog::flyIcon(CCObject* sender, int kind)
{
    auto* button = dynamic_cast<PKBaseButton*>(sender);
    if (button) button->setTouchEnabled(false);
    // Set before the flight starts, because onGoodFlown ignores calls made while it is false,
    // including the direct call below.
    m_flying = true;
    PKDialogDelegate* delegate = getDelegate();
    if (delegate && button) {
        delegate->refreshMoney();
        delegate->flyRewardIcon(kind, button->convertToWorldSpace(CCPointZero), this,
                                callfuncO_selector(PKSingleGoodDialog::onGoodFlown));
    } else {
        // With no delegate or no button to fly from, the landing is run at once, so the purchased
        // callback and the closing still happen.
        onGoodFlown(nullptr);
    }
}

// Handles the close button and the gem button; other tags are ignored. The m_flying test comes
// first, so the dialog cannot be closed or charged again between the purchase and the landing.
void PKSingleGoodDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button || m_flying) return;
    if (button->getTag() == kTagClose) {
        hideToTop();
        return;
    }
    if (button->getTag() != kTagGemButton) return;
    PKDataManager* data = PKDataManager::getInstance();
    int price = m_item->gemPrice;
    // Read before spending, so the tracker can be given the balance on both sides of the purchase.
    int gems = data->getCash();
    // When the gems cannot be spent, no count changes and the dialog stays open under the question
    // about the shop.
    if (!data->spendCash(price)) {
        PKShopPrompt::show(this, getDelegate(), PKShopPrompt::kGemPage);
        return;
    }
    const char* reason = "buy item";
    int total = 0;
    // Boosters and premium materials are stored in different places, boosters by id and materials
    // by key name. The pack is added to what the player holds: 2 held and a pack of 3 gives a
    // total of 5.
    if (isBooster(m_item->id)) {
        PKItemsManager* items = PKItemsManager::getInstance();
        total = items->getItemCount(m_item->id) + m_item->count;
        items->setItemCount(m_item->id, total);
    } else if (isPremiumMaterial(m_item->id)) {
        reason = "buy premium ingredient";
        total = data->getOrganicCount(m_item->keyName.c_str()) + m_item->count;
        data->setOrganicCount(m_item->keyName.c_str(), total);
    }
    const char* user = CVSNSController::getInstance()->getUserId();
    CVEventTracker::getInstance()->trackCashSpent(user, reason, price, gems, data->getCash());
    CVEventTracker::getInstance()->trackItemEarned(user, m_item->keyName.c_str(), "use gems", m_item->count, total);
    flyIcon(sender, 1);
}

// Receives the flown node from the delegate, or null when there was no flight. Clearing m_flying
// makes a second call do nothing more than remove its node, so the purchase is announced once.
void PKSingleGoodDialog::onGoodFlown(CCObject* flyingNode)
{
    if (auto* node = dynamic_cast<CCNode*>(flyingNode)) node->removeFromParent();
    if (!m_flying) return;
    m_flying = false;
    if (m_purchased && m_target.get()) (m_target.get()->*m_purchased)(CCString::create(m_item->keyName));
    // The callback may already have taken the dialog off the scene; then there is nothing to hide.
    if (getParent()) hideToTop();
}

PKPropDialog* PKPropDialog::create(PKDialogDelegate* delegate, const PKPropInfo* item)
{
    auto* dialog = new PKPropDialog(delegate);
    if (!dialog->initProp(item)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// Builds the booster version: the count label, no coin button, and one gem button that goes
// through the base class's click handler. The dialog is shown only at the end, once the buttons
// are in place.
bool PKPropDialog::initProp(const PKPropInfo* item)
{
    if (!initWithItem(item)) return false;
    CCNode* content = getContentNode();
    // Shown at 1.5 times the size 34, made at that size rather than magnified.
    CCLabelTTF* count = PKLabelFactory::createHighlightLabel(("x" + std::to_string(item->count)).c_str(), 34, 1.5f);
    // Anchored at its left edge, so a longer count such as x10 grows to the right.
    count->setAnchorPoint(ccp(0, 0.5f));
    PKPanelLayout::replaceChild(content, kTagCount, count, true);
    if (CCNode* coinPlace = content->getChildByTag(kTagCoinButton)) coinPlace->removeFromParent();
    if (CCNode* place = content->getChildByTag(kTagGemButton)) {
        if (PKButtonImage* buy
            = PKButtonImage::create("dialogBtn4.png", this, menu_selector(PKSingleGoodDialog::onButtonClicked))) {
            buy->setScale(place->getScale());
            buy->setPosition(place->getPosition());
            CCSprite* gem = CCSprite::createWithSpriteFrameName("diamondIcon.png");
            if (gem) gem->setScale(0.7f);
            buy->addDisplayChild(PKPriceFace::create(gem, priceLabel(item->gemPrice), 5), 0, -1);
            m_buttons->addChild(buy, 0, kTagGemButton);
        }
        place->removeFromParent();
    }
    showFromTop();
    return true;
}

PKOrganicMaterialDialog* PKOrganicMaterialDialog::create(PKDialogDelegate* delegate, const PKPropInfo* item,
                                                         bool offerCoins)
{
    auto* dialog = new PKOrganicMaterialDialog(delegate);
    if (!dialog->initOrganic(item, offerCoins)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// Here the count is drawn on each buy button, so the panel's own count label is removed.
bool PKOrganicMaterialDialog::initOrganic(const PKPropInfo* item, bool offerCoins)
{
    if (!initWithItem(item)) return false;
    m_offerCoins = offerCoins;
    CCNode* content = getContentNode();
    if (CCNode* count = content->getChildByTag(kTagCount)) count->removeFromParent();
    // The coin button offers a single piece whatever the pack size, matching the count + 1 in
    // onButtonClicked; the gem button sells item->count.
    if (offerCoins) addBuyButton(kTagCoinButton, "dialogBtn2.png", 1.6f, 1, "coinIcon.png", item->coinPrice);
    addBuyButton(kTagGemButton, "dialogBtn6.png", 1.5f, item->count, "diamondIcon.png", item->gemPrice);
    // Both placeholders go, the coin one even when coins are not offered. The search covers
    // content's direct children, so the new buttons inside m_buttons are not touched.
    for (int tag : {kTagCoinButton, kTagGemButton}) {
        if (CCNode* place = content->getChildByTag(tag)) place->removeFromParent();
    }
    showFromTop();
    return true;
}

// True only while this guide stands at step index 1. At least three steps are required because
// onShowFinished writes to index 2.
bool PKOrganicMaterialDialog::purchaseGuideWaiting()
{
    PKGuideManager* guides = PKGuideManager::getInstance();
    return guides->isGuideRunning() && guides->getGuideName() == kPurchaseGuide && guides->getSteps()
        && guides->getSteps()->size() >= 3 && guides->getStepIndex() == 1;
}

// Hands the guide its next target once the dialog has arrived. Step 2 must have the target before
// nextStep moves on to it.
void PKOrganicMaterialDialog::onShowFinished()
{
    if (!purchaseGuideWaiting()) return;
    CCNode* button = m_buttons->getChildByTag(kTagCoinButton);
    if (!button) button = m_buttons->getChildByTag(kTagGemButton);
    if (!button) return;
    m_guidedButton = button->getTag();
    PKGuideManager* guides = PKGuideManager::getInstance();
    (*guides->getSteps())[2]->target = std::make_unique<PKGuideTarget>(PKGuideTarget::overNode(button));
    guides->nextStep();
}

// m_guidedButton is back to 0 once the guided button has been pressed, so closing after that press
// leaves the guide alone.
void PKOrganicMaterialDialog::onExit()
{
    // Closed while the guide still points at a button of ours: the guide goes too (untold, so
    // it comes again), or its mask would hold the screen with nothing left to touch.
    PKGuideManager* guides = PKGuideManager::getInstance();
    if (m_guidedButton != 0 && guides->isGuideRunning() && guides->getGuideName() == kPurchaseGuide)
        guides->cancelGuide();
    m_guidedButton = 0;
    PKSingleGoodDialog::onExit();
}

// Moves the guide on first, then handles coin purchases here and passes everything else to the
// base class. The guide advances on the press itself, before the money is checked.
void PKOrganicMaterialDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (button && m_guidedButton != 0 && button->getTag() == m_guidedButton) {
        m_guidedButton = 0;
        PKGuideManager* guides = PKGuideManager::getInstance();
        if (guides->isGuideRunning() && guides->getGuideName() == kPurchaseGuide) guides->nextStep();
    }
    if (!button || button->getTag() != kTagCoinButton) {
        PKSingleGoodDialog::onButtonClicked(sender);
        return;
    }
    // The coin path does not go through the base handler, so it needs its own test for a purchase
    // still in flight.
    if (isFlying()) return;
    const PKPropInfo* item = getItem();
    PKDataManager* data = PKDataManager::getInstance();
    if (!data->spendCoin(item->coinPrice)) {
        PKShopPrompt::show(this, getDelegate(), PKShopPrompt::kCoinPage);
        return;
    }
    int count = data->getOrganicCount(item->keyName.c_str());
    data->setOrganicCount(item->keyName.c_str(), count + 1);
    const char* user = CVSNSController::getInstance()->getUserId();
    CVEventTracker::getInstance()->trackCoinsSpent(user, "buy premium ingredient", item->coinPrice, count, count + 1);
    CVEventTracker::getInstance()->trackItemEarned(user, item->keyName.c_str(), "buy with coin", count, count + 1);
    flyIcon(sender, 2);
}
