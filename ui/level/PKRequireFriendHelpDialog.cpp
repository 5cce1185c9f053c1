/*
 * Fills the friend-help dialog in one of two states, kept in m_unlocked. The state is worked out
 * once from the countdown and the number of helpers, and it decides which texts, buttons and
 * heights are used. A dialog built locked can later be turned into the unlocked layout in place.
 * The unlock button therefore either opens the barrier or starts a gem payment, depending on the
 * flag at the moment of the tap.
 */
#include "ui/level/PKRequireFriendHelpDialog.h"

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKBarrierInfo.h"
#include "data/PKBarrierManager.h"
#include "data/PKDataManager.h"
#include "events/CCNotificationCenter.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "online/PKNetWorkManager.h"
#include "ui/map/PKHeadNode.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;

namespace {

const char* const kHelpMessageSent = "nw_message_sent";

} // namespace

PKRequireFriendHelpDialog* PKRequireFriendHelpDialog::create(PKDialogDelegate* delegate, PKBarrierInfo* barrier)
{
    auto* dialog = new PKRequireFriendHelpDialog(delegate);
    // The notification centre does not retain its observers, so the destructor has to remove this
    // one. Registering before init is fine for a failed init too, since the delete below runs that
    // same destructor.
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        dialog, callfuncO_selector(PKRequireFriendHelpDialog::onMessageSent), kHelpMessageSent, nullptr);
    if (!dialog->init(barrier)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKRequireFriendHelpDialog::~PKRequireFriendHelpDialog()
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kHelpMessageSent);
}

// Finds the layer by the tag handed to finishButtons, so it gives null until init has got that
// far.
CCNode* PKRequireFriendHelpDialog::getButtons() const { return getContentNode()->getChildByTag(kTagButtons); }

bool PKRequireFriendHelpDialog::init(PKBarrierInfo* barrier)
{
    if (!initLayout(barrier, "uiPanels/RequireFriendHelp.ExportJson")) return false;
    CCNode* content = getContentNode();
    const int language = getGameLanguage();
    addTitle(kPlaceTitle, 0);

    CCArray* helpers = PKDataManager::getInstance()->getGotFriendHelp();
    CVSNSController* social = CVSNSController::getInstance();
    // The index picks both the helper and the place: helper 0 goes to 2587, helper 2 to 2589. An
    // entry that is skipped leaves its own place as the layout drew it, and later heads do not
    // move up. Helpers beyond the third are not shown.
    for (unsigned int i = 0; i < kHelpersNeeded && helpers && i < helpers->count(); ++i) {
        auto* id = dynamic_cast<CCString*>(helpers->objectAtIndex(i));
        if (!id) continue;
        CCTexture2D* picture = social->getPicture(id->getCString());
        // A friend whose picture is not at hand still gets a head, with the default face.
        PKHeadNode* head = picture ? PKHeadNode::create(picture, false) : PKHeadNode::createFriendDefault(false);
        if (!head) continue;
        head->setUserId(id->getCString());
        PKPanelLayout::replaceChild(content, kPlaceHead + (int)i, head, true);
    }

    bool waitOver = startCountdown();
    // Either condition is enough: a finished wait opens the barrier without helpers, and three
    // helpers open it during the wait. The flag must be settled before the texts and buttons
    // below, which are chosen by it.
    m_unlocked = waitOver || (helpers && helpers->count() >= (unsigned int)kHelpersNeeded);
    addStatus(kPlaceStatus);

    if (!m_unlocked) {
        CCLabelTTF* text = PKLabelFactory::createContentLabel(getLocalizedString("barrier_content"), 30);
        text->setDimensions(CCSize(400, 200));
        text->setHorizontalAlignment(kCCTextAlignmentCenter);
        text->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
        text->setScale(0.75f);
        PKPanelLayout::replaceChild(content, kPlaceContent, text, true);
    } else if (CCNode* unused = content->getChildByTag(kPlaceContent)) {
        unused->removeFromParent();
    }
    CCLabelTTF* now = PKLabelFactory::createHighlightLabel(getLocalizedString("barrier_unlock_now"), 30);
    if (language == kGameLanguageFrench) now->setScale(0.75f);
    // With the explanation gone, the line moves up 35 points, the same amount as the unlock button
    // below, so their distance stays the same.
    if (PKPanelLayout::replaceChild(content, kPlaceUnlockNow, now, true) && m_unlocked)
        now->setPositionY(now->getPositionY() + kUnlockedRaise);

    auto* buttons = PKButtonLayer::create(0, true);
    const SEL_MenuHandler handler = menu_selector(PKRequireFriendHelpDialog::onButtonClicked);
    if (!m_unlocked) {
        if (PKButtonImage* ask = addButton(buttons, "dialogBtn7.png", kPlaceAsk, handler)) {
            CCLabelTTF* label = PKLabelFactory::createButtonLabel(getLocalizedString("barrier_ask_friend"), 34);
            float scale = 0.9f;
            if (language == kGameLanguageGerman || language == kGameLanguageItalian) scale = 0.8f;
            if (language == kGameLanguageFrench) scale = 0.75f;
            // The long Portuguese caption is wrapped in a 200 x 150 box and shown at half size, so
            // it covers at most 100 x 75 points of the button.
            if (language == kGameLanguagePortuguese) {
                scale = 0.5f;
                label->setDimensions(CCSize(200, 150));
                label->setHorizontalAlignment(kCCTextAlignmentCenter);
                label->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
            }
            ask->setLabelNode(label, scale);
        }
    }
    if (PKButtonImage* unlock = addButton(buttons, "dialogBtn3.png", kPlaceUnlock, handler)) {
        if (m_unlocked) {
            unlock->setPositionY(unlock->getPositionY() + kUnlockedRaise);
            showOk(unlock);
        } else {
            showPrice(unlock, barrier->gemPrice);
        }
    }
    addButton(buttons, "closeBtn.png", kPlaceClose, handler);
    finishButtons(buttons, kPlaceClose, kTagButtons, {kPlaceAsk, kPlaceUnlock, kPlaceClose});
    return true;
}

void PKRequireFriendHelpDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button) return;
    switch (button->getTag()) {
    case kPlaceUnlock:
        if (m_unlocked) {
            // The helpers are used up by this free opening. The list is cleared before open, and
            // the gem branch below does not clear it.
            PKDataManager::getInstance()->setGotFriendHelp(nullptr);
            CVEventTracker::getInstance()->trackBarrierUnlocked(CVSNSController::getInstance()->getUserId(),
                                                                "friends help");
            open(button);
        } else {
            payWithGems(button, "use gem");
        }
        break;
    case kPlaceClose: hideToTop(); break;
    case kPlaceAsk:
        PKNetWorkManager::getInstance()->askBarrierHelp(PKDataManager::getInstance()->getBarrierLevel(0));
        break;
    default: break;
    }
}

void PKRequireFriendHelpDialog::onMessageSent(CCObject*)
{
    // The request results come with the social requests; offline nothing is sent.
}

// Turns the locked layout into the one init builds for an open barrier: no explanation, no ask
// button, and the line and the unlock button raised. The raises are relative, so it may run only
// once and only on a dialog built locked; a second call would lift both by another 35 points.
void PKRequireFriendHelpDialog::showUnlocked()
{
    CCNode* content = getContentNode();
    if (CCNode* text = content->getChildByTag(kPlaceContent)) text->removeFromParent();
    if (CCNode* now = content->getChildByTag(kPlaceUnlockNow)) now->setPositionY(now->getPositionY() + kUnlockedRaise);
    if (CCNode* buttons = getButtons()) {
        if (CCNode* ask = buttons->getChildByTag(kPlaceAsk)) ask->removeFromParent();
        if (auto* unlock = dynamic_cast<PKButtonImage*>(buttons->getChildByTag(kPlaceUnlock))) {
            unlock->setPositionY(unlock->getPositionY() + kUnlockedRaise);
            showOk(unlock);
        }
    }
    updateStatus();
}
