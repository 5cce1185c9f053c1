/*
 * Fills the shared notice frame with a title, a text and two buttons, then slides it in. init
 * moves the layout's nodes to the content node and replaces the placeholders by tag; onButton
 * tells the two buttons apart by those same tags. Both buttons end in hideToTop, after which the
 * base class removes the dialog.
 */
#include "ui/map/PKRateDialog.h"

#include "app/PKPlatformUtils.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;

PKRateDialog::PKRateDialog() { setUseBackKey(false); }

bool PKRateDialog::init()
{
    if (!initNotice()) return false;
    CCNode* content = getContentNode();
    PKPanelLayout layout(kLayoutFile, this);
    // Measured before moveAll hands the nodes over and before the text label replaces this place.
    CCSize textBox = layout.size(kPlaceText);
    layout.moveAll(content);

    CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("rate_title"), 54);
    title->setScale(0.9f);
    PKLabelFit::fitToPlace(title, content->getChildByTag(kPlaceTitle));
    PKPanelLayout::replaceChild(content, kPlaceTitle, title, true);
    if (CCNode* ribbon = content->getChildByTag(kPlaceRibbon)) PKLabelFit::fitToRibbon(title, ribbon);
    CCLabelTTF* text = PKLabelFactory::createContentLabel(getLocalizedString("rate_content"), 30);
    // Large enough to read at the smallest screen class (an x-height of 9 pixels and more).
    const float textScale = 0.75f;
    text->setScale(textScale);
    // The text wraps inside its place, drawn at the label's scale.
    if (textBox.width > 0) text->setDimensions(CCSize(textBox.width / textScale, 0));
    text->setHorizontalAlignment(kCCTextAlignmentCenter);
    PKPanelLayout::replaceChild(content, kPlaceText, text, true);

    CCNode* reviewPlace = content->getChildByTag(kPlaceReview);
    // Read before placeButton removes the place; the whole button layer later takes this z order,
    // or 3 if the layout has no such place.
    int buttonsZ = reviewPlace ? reviewPlace->getZOrder() : 3;
    if (PKButtonImage* review = PKButtonImage::create("dialogBtn3.png", this, menu_selector(PKRateDialog::onButton))) {
        review->setLabelNode(PKLabelFactory::createButtonLabel(getLocalizedString("rate_review"), 34), 1.f);
        placeButton(review, kPlaceReview);
    }
    placeButton(PKButtonImage::create("closeBtn.png", this, menu_selector(PKRateDialog::onButton)), kPlaceClose);
    // Added to the content node because the buttons' positions were copied from its children.
    content->addChild(m_buttons, buttonsZ);
    showFromTop();
    return true;
}

void PKRateDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    if (button->getTag() == kPlaceReview) {
        PKPlatformUtils::getInstance()->openRatePage();
        CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationGotoRate);
        hideToTop();
    } else if (button->getTag() == kPlaceClose) {
        hideToTop();
    }
}
