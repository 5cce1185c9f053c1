/*
 * Shows the end of a practice with the choice to retry or to be done. A button records the choice
 * and starts the hiding; onHideFinished then acts on it, either calling the owner's callback for a
 * retry or replacing the scene by the map's loading scene. The music is paused on entry, and the
 * choice decides whether it resumes or stops.
 */
#include "ui/PKPracticeFinishDialog.h"

#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameSound.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "label/CCLabelTTF.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;

PKPracticeFinishDialog* PKPracticeFinishDialog::create()
{
    auto* dialog = new PKPracticeFinishDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void PKPracticeFinishDialog::setCallback(CCObject* target, SEL_CallFunc selector)
{
    m_target.reset(target);
    m_selector = selector;
}

// Limits the title to 60 % of the panel: on a panel 500 wide the limit is 300, so a title of 400
// gets 0.75 and one of 250 stays at 1. The test for a positive width keeps the division away from
// zero.
float PKPracticeFinishDialog::titleScale(float titleWidth, float panelWidth)
{
    const float limit = 0.6f * panelWidth;
    return titleWidth > limit && titleWidth > 0 ? limit / titleWidth : 1.f;
}

bool PKPracticeFinishDialog::init()
{
    if (!initDialog(0)) return false;
    CCNode* content = PKWidgetLayout::addCentredContent(this);
    if (!PKWidgetLayout::adoptChildren(content, kLayoutFile)) return false;
    CCObject* child = nullptr;
    // The placeholders are shifted before anything reads them, so the buttons below copy final
    // positions and need no offset of their own.
    CCARRAY_FOREACH(content->getChildren(), child) { addContentOffset(static_cast<CCNode*>(child)); }

    // Cream on the red ribbon, like every ribbon title.
    CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("practice_done"), 40.f);
    CCNode* panel = content->getChildByTag(kTagPanel);
    const float panelWidth = panel ? panel->getContentSize().width * panel->getScaleX() : 0.f;
    // Without a panel the width is 0 and the scale would come out as 0, hiding the title; hence
    // the test.
    if (panel) title->setScale(titleScale(title->getContentSize().width, panelWidth));
    if (CCNode* place = content->getChildByTag(kTagTitle)) PKLabelFit::fitWidth(title, place->getContentSize().width);
    PKWidgetLayout::replace(content, kTagTitle, title);
    PKLabelFit::fitToRibbon(title, panel);
    m_title = title;

    PKButtonLayer* buttons = PKButtonLayer::create(0, true);
    struct Button {
        int tag;
        const char* frame;
        const char* text;
    };
    for (const Button& b : {Button {kTagRetry, "dialogBtn4.png", "practice_retry"},
                            Button {kTagDone, "dialogBtn5.png", "practice_getIt"}}) {
        PKButtonImage* button = PKButtonImage::create(b.frame, this, menu_selector(PKPracticeFinishDialog::onButton));
        CCNode* place = content->getChildByTag(b.tag);
        // A missing frame or placeholder drops just this button.
        if (!button || !place) continue;
        button->setLabelNode(PKLabelFactory::createContentLabel(getLocalizedString(b.text), 30.f), 1.f);
        button->setBaseScale(place->getScaleX());
        button->setPosition(place->getPosition());
        buttons->addChild(button, place->getZOrder(), b.tag);
        // The placeholder goes last: its scale, position and depth are read above, and removing it
        // may destroy it.
        place->removeFromParent();
        button->pulseXY(1.5f, 1.05f, 1.03f);
    }
    content->addChild(buttons, 3);
    m_buttons = buttons;
    return true;
}

void PKPracticeFinishDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
    PKGameSound::getInstance()->pauseMusic();
}

void PKPracticeFinishDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    // The first choice counts. Further taps while the dialog slides away are ignored, as the
    // pending choice is no longer 0.
    if (!button || m_pendingChoice != 0) return;
    if (button->getTag() == kTagRetry) {
        m_pendingChoice = kTagRetry;
        hideToTop();
        // Undoes the pause from onEnter, since the practice goes on in the same scene.
        PKGameSound::getInstance()->resumeMusic();
    } else if (button->getTag() == kTagDone) {
        m_pendingChoice = kTagDone;
        hideToTop();
        PKGameSound::getInstance()->stopMusic();
    }
}

void PKPracticeFinishDialog::onHideFinished()
{
    // The closing steps run once, even if the end of the hiding is reported again.
    if (m_closed) return;
    m_closed = true;
    // Closed by the back key: that is done.
    if (m_pendingChoice == 0) {
        m_pendingChoice = kTagDone;
        PKGameSound::getInstance()->stopMusic();
    }
    // Keeps the dialog alive through the callback, which may remove it from its parent; released
    // as the last step.
    retain();
    if (m_pendingChoice == kTagDone) {
        CCScene* scene = CCScene::create();
        // Tells the map's loading scene to return by way of the level start.
        PKLoadingMapScene::create(scene, PKLoadingMapScene::kReturnLevelStart);
        CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, scene));
    } else if (CCObject* target = m_target.get(); target && m_selector) {
        (target->*m_selector)();
    }
    removeFromParent();
    release();
}
