/*
 * Builds a notice from a layout file by replacing its placeholders with a text, a picture and two
 * buttons, then drops it in from the top. One flag, m_canOpen, chooses the text, the picture and
 * the number handed to the caller. Both buttons arrive at onButton, which tells them apart by tag.
 */
#include "ui/map/PKChristmasMapOpenDialog.h"

#include "base/CCString.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;

namespace {

constexpr int kChristmasMap = 2;

} // namespace

PKChristmasMapOpenDialog* PKChristmasMapOpenDialog::create(CCObject* target, SEL_CallFuncO selector, bool canOpen)
{
    auto* dialog = new PKChristmasMapOpenDialog(target, selector, canOpen);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKChristmasMapOpenDialog::PKChristmasMapOpenDialog(CCObject* target, SEL_CallFuncO selector, bool canOpen) :
    m_target(target), m_selector(selector), m_canOpen(canOpen ? 1 : 0)
{
    CC_SAFE_RETAIN(m_target);
    setUseBackKey(false);
}

PKChristmasMapOpenDialog::~PKChristmasMapOpenDialog() { CC_SAFE_RELEASE(m_target); }

bool PKChristmasMapOpenDialog::init()
{
    if (!initNotice()) return false;
    CCNode* content = getContentNode();
    PKPanelLayout layout(kLayoutFile, this);
    layout.moveAll(content);

    // The board's content size ignores its scale, so the two are multiplied: a board 500 wide at
    // scale 1.2 gives 600 - 60 = 540 for the text. Without a board the width is 400.
    CCNode* board = content->getChildByTag(kPlaceBoard);
    // Inside the board's frame with room to spare on either side.
    float textWidth = board ? board->getContentSize().width * board->getScaleX() - 60.f : 400.f;
    CCLabelTTF* text = PKLabelFactory::createContentLabel(
        getLocalizedString(m_canOpen ? "christmas_welcome" : "christmas_tips"), kTextSize);
    // A height of 0 leaves the label free to grow with the number of wrapped lines.
    text->setDimensions(CCSize(textWidth, 0));
    text->setHorizontalAlignment(kCCTextAlignmentCenter);
    text->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    PKPanelLayout::replaceChild(content, kPlaceText, text, true);

    CCSprite* santa = CCSprite::createWithSpriteFrameName(m_canOpen ? "happySantaClaus.png" : "confusedSantaClaus.png");
    // If the sprite cannot be made, the layout's placeholder is left as it is.
    if (santa) PKPanelLayout::replaceChild(content, kPlaceSanta, santa, true);

    // The button layer takes over the confirm placeholder's z-order, so it is read before
    // placeButton works on that place; 3 is used when there is no such placeholder.
    CCNode* confirmPlace = content->getChildByTag(kPlaceConfirm);
    int buttonsZ = confirmPlace ? confirmPlace->getZOrder() : 3;
    CCLabelTTF* confirmCaption = PKLabelFactory::createButtonLabel(getLocalizedString("Confirm"), 34);
    if (PKButtonImage* confirm = PKButtonImage::createForCaption("dialogBtn3.png", confirmCaption, this,
                                                                 menu_selector(PKChristmasMapOpenDialog::onButton))) {
        confirm->setLabelNode(confirmCaption, 1.f);
        // Its caption reads at the smallest screen class ("Bestätigen").
        confirm->setScale(0.9f);
        placeButton(confirm, kPlaceConfirm);
    }
    placeButton(PKButtonImage::create("closeBtn.png", this, menu_selector(PKChristmasMapOpenDialog::onButton)),
                kPlaceClose);
    content->addChild(m_buttons, buttonsZ);
    showFromTop();
    return true;
}

void PKChristmasMapOpenDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    // Only confirm reports to the target, with 2 when the map can open and 0 when it cannot; close
    // hides the dialog without a call. The target is called before hideToTop, so it runs while the
    // dialog is still up.
    if (button->getTag() == kPlaceConfirm && m_target && m_selector) {
        (m_target->*m_selector)(CCInteger::create(m_canOpen ? kChristmasMap : 0));
    }
    if (button->getTag() == kPlaceConfirm || button->getTag() == kPlaceClose) hideToTop();
}
