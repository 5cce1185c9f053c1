/*
 * Runs the part of a barrier dialog that does not depend on its kind: waiting, paying and closing.
 * The barrier unlocks either when a countdown tick finds no seconds left or when paid gems have
 * landed; both set m_unlocked and call the subclass's showUnlocked(). initLayout() has to come
 * first, because the other builders look up their places in the content node it makes.
 * finishButtons() comes last, since it removes the button places, starts observing and shows the
 * dialog. The dialog number carries the result to onHideFinished().
 */
#include "ui/level/PKBarrierDialog.h"

#include <algorithm>

#include "base/CCString.h"
#include "core/PKButtonImage.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKBarrierInfo.h"
#include "data/PKBarrierManager.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKPriceFace.h"
#include "ui/store/PKShopPrompt.h"

using namespace cocos2d;

namespace {

bool isChinese(int language)
{
    return language == kGameLanguageSimplifiedChinese || language == kGameLanguageTraditionalChinese;
}

} // namespace

PKBarrierDialog::Status PKBarrierDialog::statusOf(bool unlocked, int seconds, int hours)
{
    // Seconds are tested before hours, so a finished wait never shows as "0 hours". Of the running
    // waits, 23 hours still gets the time text and exactly 24 already counts as days.
    if (unlocked || seconds < 1) return Status::Reached;
    return hours < 24 ? Status::Hours : Status::Days;
}

std::string PKBarrierDialog::statusText(Status status, int hours, const std::string& timeText)
{
    switch (status) {
    case Status::Reached: return getLocalizedString("barrier_reached");
    case Status::Hours: return getLocalizedStringWithValues("barrier_unlock_time", {timeText});
    // A started day counts as a whole one: 24 to 47 hours give 2, and 48 gives 3.
    case Status::Days: return getLocalizedStringWithNumber("barrier_unlock_day", hours / 24 + 1);
    }
    return "";
}

// These are the wanted sizes per text and language; updateStatus() still applies its lower limit
// to the result.
float PKBarrierDialog::statusScale(Status status, int language, bool friendHelp, bool opening)
{
    switch (status) {
    case Status::Reached:
        // The friend-help dialog opened already unlocked keeps the small size in Chinese too.
        if (friendHelp && opening) return 0.4f;
        return isChinese(language) ? 0.5f : 0.4f;
    case Status::Hours:
        if (isChinese(language)) return 0.6f;
        if (language == kGameLanguageFrench || language == kGameLanguageSpanish || language == kGameLanguagePortuguese)
            return 0.42f;
        return 0.45f;
    case Status::Days:
        if (language == kGameLanguageFrench || (friendHelp && language == kGameLanguageGerman)) return 0.45f;
        if (language == kGameLanguageGerman || language == kGameLanguageSpanish || language == kGameLanguagePortuguese)
            return 0.5f;
        return 0.6f;
    }
    return 1.f;
}

PKBarrierDialog::~PKBarrierDialog()
{
    if (m_observing) PKBarrierManager::getInstance()->removeObserver(this);
    // Paid for and gone before the icon landed: the barrier opens in the records all the same.
    if (m_gemsPending) {
        PKDataManager* data = PKDataManager::getInstance();
        int open = data->getOpenLevel(0);
        // The records move only while the barrier stands at the open level: with both at 20, the
        // barrier becomes 0 and the open level 21. The two then differ, so the step cannot be
        // applied twice.
        if (data->getBarrierLevel(0) == open) {
            data->setReachBarrierTimeStamp(getCurrentTime());
            data->setKnownBarrierLevel(0);
            data->setBarrierLevel(0, 0);
            data->setOpenLevel(open + 1, 0);
        }
    }
}

bool PKBarrierDialog::isFriendHelp() const { return m_barrier && m_barrier->kind == PKBarrierInfo::kRequireFriend; }

bool PKBarrierDialog::initLayout(PKBarrierInfo* barrier, const char* layoutFile)
{
    if (!barrier || !initDialog(0)) return false;
    // Kept as a plain pointer that this class neither copies nor frees, so the barrier record has
    // to outlive the dialog.
    m_barrier = barrier;
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    CCNode* content = CCNodeRGBA::create();
    content->setPosition(ccp(window.width / 2, window.height / 2));
    setContentNode(content);
    addChild(content);
    PKPanelLayout(layoutFile, this).moveAll(content);
    return true;
}

void PKBarrierDialog::addTitle(int place, float raise)
{
    CCLabelTTF* title = PKLabelFactory::createHeaderLabel(getLocalizedString("barrier_title"), 32);
    if (getGameLanguage() == kGameLanguageFrench) title->setScale(0.8f);
    // The fit reads the place node, so it has to happen before replaceChild() puts the title
    // there.
    PKLabelFit::fitToPlace(title, getContentNode()->getChildByTag(place));
    if (PKPanelLayout::replaceChild(getContentNode(), place, title, false))
        title->setPositionY(title->getPositionY() + raise);
}

bool PKBarrierDialog::startCountdown()
{
    PKBarrierManager* countdown = PKBarrierManager::getInstance();
    countdown->refresh();
    // The countdown is one shared node and a node can have only one parent, so it leaves an
    // earlier dialog before joining this one.
    if (countdown->getParent() != this) {
        countdown->removeFromParent();
        addChild(countdown);
    }
    return countdown->getRemainingSeconds() < 1;
}

void PKBarrierDialog::addStatus(int place)
{
    m_status = PKLabelFactory::createHeaderLabel("", 52);
    m_status->setAnchorPoint(ccp(0.5f, 0.5f));
    PKPanelLayout::replaceChild(getContentNode(), place, m_status, true);
    updateStatus(true);
}

void PKBarrierDialog::updateStatus(bool opening)
{
    if (!m_status) return;
    PKBarrierManager* countdown = PKBarrierManager::getInstance();
    // m_unlocked outranks the clock: after a gem payment the line reads "reached" even with hours
    // left on the countdown.
    Status status = statusOf(m_unlocked, countdown->getRemainingSeconds(), countdown->getRemainingHours());
    m_status->setString(
        statusText(status, countdown->getRemainingHours(), countdown->getRemainingTimeString()).c_str());
    // Never smaller than what reads at the smallest screen class (an x-height of 9 pixels).
    m_status->setScale(std::max(kLegibleStatusScale, statusScale(status, getGameLanguage(), isFriendHelp(), opening)));
}

void PKBarrierDialog::showPrice(PKButtonImage* button, int price)
{
    CCSprite* gem = CCSprite::createWithSpriteFrameName("diamondIcon.png");
    if (gem) gem->setScale(0.8f);
    CCLabelTTF* label = PKLabelFactory::createButtonLabel((" x" + std::to_string(price)).c_str(), 34);
    label->setScale(0.9f);
    button->addDisplayChild(PKPriceFace::create(gem, label), 0, -1);
}

void PKBarrierDialog::showOk(PKButtonImage* button)
{
    button->removeAllDisplayChildren();
    button->addDisplayChild(PKLabelFactory::createContentLabel(getLocalizedString("OK"), 30), 0, -1);
}

void PKBarrierDialog::onCountdownTick()
{
    // Ticks can keep coming until the dialog has hidden; this stops them from calling
    // showUnlocked() again.
    if (m_unlocked) return;
    if (PKBarrierManager::getInstance()->getRemainingSeconds() < 1) {
        m_unlocked = true;
        showUnlocked();
        return;
    }
    updateStatus();
}

void PKBarrierDialog::payWithGems(PKButtonImage* button, const char* reason)
{
    if (m_gemsPending) return;
    PKDataManager* data = PKDataManager::getInstance();
    // Read before spending, because the tracker is given the balance both before and after the
    // payment.
    int cash = data->getCash();
    int price = m_barrier->gemPrice;
    // When the balance is too small the button stays enabled and nothing is pending, so the player
    // can return from the shop and press again.
    if (!data->spendCash(price)) {
        PKShopPrompt::show(this, getDelegate(), PKShopPrompt::kGemPage);
        return;
    }
    button->setTouchEnabled(false);
    // From here until onGemsFlown() the dialog refuses to hide, and its destructor takes over
    // opening the barrier if it goes away.
    m_gemsPending = true;
    const char* user = CVSNSController::getInstance()->getUserId();
    CVEventTracker::getInstance()->trackCashSpent(user, "unlock barrier", price, cash, data->getCash());
    CVEventTracker::getInstance()->trackBarrierUnlocked(user, reason);
    if (getDelegate()) {
        getDelegate()->flyRewardIcon(1, button->convertToWorldSpace(CCPointZero), this,
                                     callfuncO_selector(PKBarrierDialog::onGemsFlown));
    } else {
        // With no delegate there is nothing to fly the icon, so the payment is settled at once;
        // the null icon is skipped there.
        onGemsFlown(nullptr);
    }
}

void PKBarrierDialog::onGemsFlown(CCObject* icon)
{
    if (auto* node = dynamic_cast<CCNode*>(icon)) node->removeFromParent();
    if (getDelegate()) getDelegate()->refreshMoney();
    m_unlocked = true;
    // If the wait runs out while the icon flies, the tick has already called this once, so
    // showUnlocked() has to bear a second call.
    showUnlocked();
    if (isFriendHelp()) PKDataManager::getInstance()->setGotFriendHelp(nullptr);
    // Must be cleared before hideToTop(), which returns at once while a payment is pending.
    m_gemsPending = false;
    setDialogNumber(kResultOpened);
    hideToTop();
}

void PKBarrierDialog::open(PKButtonImage* button)
{
    button->setTouchEnabled(false);
    setDialogNumber(kResultOpened);
    hideToTop();
}

PKButtonImage* PKBarrierDialog::addButton(CCNode* buttons, const char* frame, int place, SEL_MenuHandler handler)
{
    CCNode* at = getContentNode()->getChildByTag(place);
    PKButtonImage* button = PKButtonImage::create(frame, this, handler);
    if (!button || !at) return nullptr;
    button->setScale(at->getScale());
    // The place's position is copied unchanged, so the button layer needs the same origin as the
    // content node. The place itself stays until finishButtons() removes it.
    button->setPosition(at->getPosition());
    buttons->addChild(button, 0, place);
    return button;
}

void PKBarrierDialog::finishButtons(CCNode* buttons, int closePlace, int layerTag, std::initializer_list<int> places)
{
    CCNode* content = getContentNode();
    CCNode* close = content->getChildByTag(closePlace);
    // The close place's z-order is read before the loop below, which may remove that very node.
    content->addChild(buttons, close ? close->getZOrder() : 3, layerTag);
    for (int tag : places) {
        // The layer is already a child here and its tag may equal a place's, so it is kept from
        // removing itself.
        if (CCNode* used = content->getChildByTag(tag); used && used != buttons) used->removeFromParent();
    }
    // A dialog that opens unlocked has nothing to wait for. m_observing records the registration
    // so that it is undone later.
    if (!m_unlocked) {
        PKBarrierManager::getInstance()->addObserver(this, callfunc_selector(PKBarrierDialog::onCountdownTick));
        m_observing = true;
    }
    showFromTop();
}

void PKBarrierDialog::hideToTop()
{
    if (m_gemsPending) return;
    PKBaseDialog::hideToTop();
}

void PKBarrierDialog::onHideFinished()
{
    if (m_observing) PKBarrierManager::getInstance()->removeObserver(this);
    m_observing = false;
    // The dialog is still used after removeFromParent(), which may drop the last reference. The
    // result is reported first, while the dialog is still in the scene.
    retain();
    if (getDialogNumber() == kResultOpened) {
        if (getDelegate()) getDelegate()->refreshMap();
    } else {
        CCNotificationCenter::sharedNotificationCenter()->postNotification("hideFinish", this);
    }
    removeFromParent();
    release();
}
