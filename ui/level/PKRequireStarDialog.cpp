/*
 * Fills the star barrier's dialog by comparing the player's star total with the number the barrier
 * needs. Enough stars or a finished wait sets m_unlocked, which picks the button's face during the
 * build and its action on a tap: open the barrier or pay with gems. When the barrier unlocks while
 * the dialog is up, only the explanation, the status and the button face change.
 */
#include "ui/level/PKRequireStarDialog.h"

#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKBarrierInfo.h"
#include "data/PKBarrierManager.h"
#include "data/PKDataManager.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;

PKRequireStarDialog* PKRequireStarDialog::create(PKDialogDelegate* delegate, PKBarrierInfo* barrier)
{
    auto* dialog = new PKRequireStarDialog(delegate);
    if (!dialog->init(barrier)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

CCNode* PKRequireStarDialog::getButtons() const { return getContentNode()->getChildByTag(kTagButtons); }

bool PKRequireStarDialog::init(PKBarrierInfo* barrier)
{
    if (!initLayout(barrier, "uiPanels/RequireCollectedStar.ExportJson")) return false;
    CCNode* content = getContentNode();
    const int language = getGameLanguage();
    addTitle(kPlaceTitle, 10);

    // Stars collected against stars needed, centred together.
    int stars = PKDataManager::getInstance()->getTotalStars();
    CCLabelTTF* count = PKLabelFactory::createHighlightLabel(
        (std::to_string(stars) + "/" + std::to_string(barrier->starsRequired)).c_str(), 34);
    CCNode* place = content->getChildByTag(kPlaceStarCount);
    CCNode* icon = content->getChildByTag(kPlaceStarIcon);
    if (place) {
        // The anchor is copied before replaceChild, which takes the placeholder out.
        count->setAnchorPoint(place->getAnchorPoint());
        PKPanelLayout::replaceChild(content, kPlaceStarCount, count, true);
    }
    if (icon) {
        // An icon 40 wide and a count 80 wide give w = 120 and the positions -60 and 60. These are
        // the outer ends of a pair centred on 0, which relies on the icon being anchored at its
        // left edge and the count at its right.
        float w = icon->getContentSize().width * icon->getScaleX() + count->getContentSize().width;
        icon->setPositionX(-w / 2);
        count->setPositionX(w / 2);
    }
    if (barrier->starsRequired <= stars) {
        m_unlocked = true;
        if (CCSprite* check = CCSprite::createWithSpriteFrameName("selectSign.png")) {
            float x = icon ? icon->getPositionX() + icon->getContentSize().width * 0.75f : 0;
            check->setPosition(ccp(x, count->getPositionY()));
            content->addChild(check, count->getZOrder());
        }
    }

    // The countdown is started even when the stars already suffice. Joined to the star test with a
    // short-circuit, the call would be skipped in that case.
    if (startCountdown()) m_unlocked = true;
    addStatus(kPlaceStatus);

    if (!m_unlocked) {
        CCLabelTTF* text = PKLabelFactory::createContentLabel(getLocalizedString("barrier_no_enough_star"), 30);
        // Spanish and Portuguese get a bigger text box; after the 0.75 scale it is 330 x 112.5
        // points instead of 300 x 75.
        bool wide = language == kGameLanguageSpanish || language == kGameLanguagePortuguese;
        text->setDimensions(wide ? CCSize(440, 150) : CCSize(400, 100));
        text->setHorizontalAlignment(kCCTextAlignmentCenter);
        text->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
        text->setScale(0.75f);
        PKPanelLayout::replaceChild(content, kPlaceNotEnough, text, true);
    } else if (CCNode* unused = content->getChildByTag(kPlaceNotEnough)) {
        unused->removeFromParent();
    }
    CCLabelTTF* now = PKLabelFactory::createHighlightLabel(getLocalizedString("barrier_unlock_now"), 30);
    if (language == kGameLanguageFrench) now->setScale(0.75f);
    PKPanelLayout::replaceChild(content, kPlaceUnlockNow, now, true);

    auto* buttons = PKButtonLayer::create(0, true);
    const SEL_MenuHandler handler = menu_selector(PKRequireStarDialog::onButtonClicked);
    PKButtonImage* unlock = addButton(buttons, "dialogBtn3.png", kPlaceUnlock, handler);
    if (unlock) {
        if (m_unlocked) {
            showOk(unlock);
        } else {
            showPrice(unlock, barrier->gemPrice);
        }
    }
    addButton(buttons, "closeBtn.png", kPlaceClose, handler);
    finishButtons(buttons, kPlaceClose, kTagButtons, {kPlaceUnlock, kPlaceClose});
    // A tall script (Thai) brings the line's bottom onto the button under it: it moves up.
    if (unlock) {
        // The line and the button have different parents, so the button's top goes through world
        // space into the content's space. This waits until finishButtons has dealt with the button
        // layer. With the top at -100 and the line's bottom at -105, the overlap is -100 + 2 + 105
        // = 7, and the line ends 2 points above the button.
        CCPoint buttonTop = content->convertToNodeSpace(
            unlock->getParent()->convertToWorldSpace(ccp(unlock->getPositionX(), unlock->boundingBox().getMaxY())));
        float overlap = buttonTop.y + kLineGap - now->boundingBox().getMinY();
        if (overlap > 0) now->setPositionY(now->getPositionY() + overlap);
    }
    return true;
}

void PKRequireStarDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button) return;
    switch (button->getTag()) {
    case kPlaceClose: hideToTop(); break;
    case kPlaceUnlock:
        if (m_unlocked) {
            open(button);
        } else {
            payWithGems(button, "use gems");
        }
        break;
    default: break;
    }
}

// Unlike the friend-help dialog nothing is raised here, so the "unlock now" line keeps the
// distance to the button that init worked out.
void PKRequireStarDialog::showUnlocked()
{
    CCNode* content = getContentNode();
    if (CCNode* text = content->getChildByTag(kPlaceNotEnough)) text->removeFromParent();
    updateStatus();
    if (CCNode* buttons = getButtons()) {
        if (auto* unlock = dynamic_cast<PKButtonImage*>(buttons->getChildByTag(kPlaceUnlock))) showOk(unlock);
    }
}
