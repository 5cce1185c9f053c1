/*
 * Lays out the pause dialog and carries out the player's choice after it has slid away. The
 * buttons do not act on the game directly: they, or the yes to a question, store a pending action
 * and start the hiding, and onHideFinished then resumes the mode, resets it or replaces the scene.
 * The audio switches are the exception and take effect while the dialog stays open. Positions come
 * from a layout file whose widgets serve as placeholders for the real title and buttons.
 */
#include "ui/PKPauseDialog.h"

#include "cocostudio/gui/UIHelper.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKAudioButton.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameSound.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKLevelData.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "online/CVAnalytics.h"
#include "online/PKInterfaceManager.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKPlayDialogs.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

constexpr int kTagRibbon = 1217;
const int kPauseBackgroundTags[] = {1055, kTagRibbon, 1643};
constexpr float kExitFade = 0.3f;

} // namespace

PKPauseDialog::PKPauseDialog(PKGamingModeUIDelegate* ui) :
    PKBaseDialog(ui ? ui->getDialogDelegate() : nullptr), m_ui(ui)
{
}

PKPauseDialog* PKPauseDialog::create(PKGamingModeUIDelegate* ui)
{
    auto* dialog = new PKPauseDialog(ui);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool PKPauseDialog::init()
{
    if (!initDialog(0)) return false;
    // It asks for the ad banner while it shows: it keeps clear of it.
    setShowBanner(true);
    buildContent();
    // Playing on is the default, so a dialog that hides without a choice resumes the level.
    m_pendingAction = kActionPlay;
    return true;
}

void PKPauseDialog::buildContent()
{
    CCNode* content = PKWidgetLayout::addCentredContent(this);
    Widget* layout = PKWidgetLayout::read(kLayoutFile);
    if (!layout) return;
    // The backgrounds have to move first: the title below is fitted to the ribbon, which is looked
    // up among the content's children.
    for (int tag : kPauseBackgroundTags) PKWidgetLayout::moveIntoContent(this, layout, tag);
    if (Widget* place = UIHelper::seekWidgetByTag(layout, kTagTitle)) {
        // Cream on the red ribbon, like every ribbon title; long words shrink to the band.
        CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("pause_title"), 52.f);
        title->setPosition(place->getPosition());
        // Layout positions are relative to the layout, so each piece taken over gets the content
        // offset after its position is set.
        addContentOffset(title);
        PKLabelFit::fitToRibbon(title, content->getChildByTag(kTagRibbon));
        content->addChild(title, place->getZOrder(), kTagTitle);
    }

    PKButtonLayer* buttons = PKButtonLayer::create(0, true);
    PKDataManager* data = PKDataManager::getInstance();
    struct ButtonPlace {
        int tag;
        PKBaseButton* button;
    };
    // Exit, replay and close share one handler and the two switches another; the handlers tell
    // their senders apart by tag. The switches start in the saved music and sound states.
    const ButtonPlace places[] = {
        {kTagExit, PKButtonImage::create("exitBtn.png", this, menu_selector(PKPauseDialog::onButton))},
        {kTagReplay, PKButtonImage::create("replayBtn.png", this, menu_selector(PKPauseDialog::onButton))},
        {kTagClose, PKButtonImage::create("closeBtn.png", this, menu_selector(PKPauseDialog::onButton))},
        {kTagMusic,
         PKAudioButton::create("musicBtn.png", "musicMuteBtn.png", data->getMusicState(), this,
                               menu_selector(PKPauseDialog::onSwitch))},
        {kTagSound,
         PKAudioButton::create("soundBtn.png", "soundMuteBtn.png", data->getSoundState(), this,
                               menu_selector(PKPauseDialog::onSwitch))},
    };
    for (const ButtonPlace& place : places) {
        Widget* widget = UIHelper::seekWidgetByTag(layout, place.tag);
        // A button without an image or without a placeholder is left out, and the others still
        // appear.
        if (!place.button || !widget) continue;
        place.button->setPosition(widget->getPosition());
        addContentOffset(place.button);
        place.button->popInElastic();
        // The tag given here is what onButton and onSwitch read, so it must stay the one from the
        // table.
        buttons->addChild(place.button, 0, place.tag);
    }
    Widget* exitPlace = UIHelper::seekWidgetByTag(layout, kTagExit);
    // The whole button layer takes the depth of the exit placeholder, or 1 when the layout has
    // none.
    content->addChild(buttons, exitPlace ? exitPlace->getZOrder() : 1);
}

void PKPauseDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
    // Paired with the pop in onExit; a push without its pop would leave the banner count out of
    // balance.
    PKInterfaceManager::getInstance()->pushBannerShown();
}

void PKPauseDialog::onExit()
{
    PKBaseDialog::onExit();
    // The content is built in init only, so a dialog that has left the scene comes back empty;
    // create a new one for the next pause.
    removeAllChildren();
    PKInterfaceManager::getInstance()->popBannerShown();
}

// Puts a yes/no question above the dialog and returns at once. The answer arrives later through
// onYes; a no changes nothing here, since the pending action is set only in the confirmed
// handlers.
void PKPauseDialog::ask(const char* messageKey, int value, int kind, SEL_CallFunc onYes)
{
    CCNode* confirm = PKPlayDialogs::createConfirm(m_ui ? m_ui->getDialogDelegate() : nullptr,
                                                   getLocalizedString(messageKey), value, kind, this, onYes);
    if (confirm) {
        addChild(confirm, 3);
        return;
    }
    // Without the question the answer is yes; a replay still costs its energy point.
    if (kind == 3 && !PKEnergyManager::getInstance()->useEnergy()) return;
    (this->*onYes)();
}

void PKPauseDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    switch (button->getTag()) {
    case kTagExit: ask("pause_exit_confirm", 0, 0, callfunc_selector(PKPauseDialog::onExitConfirmed)); break;
    // Value 1 and kind 3 make this the question that costs one energy point; exit uses the plain
    // kind 0.
    case kTagReplay: ask("pause_replay_confirm", 1, 3, callfunc_selector(PKPauseDialog::onReplayConfirmed)); break;
    case kTagClose:
        m_pendingAction = kActionPlay;
        hideToTop();
        break;
    default: break;
    }
}

void PKPauseDialog::onSwitch(CCObject* sender)
{
    auto* button = dynamic_cast<PKAudioButton*>(sender);
    if (!button) return;
    // The handler reads the state from the button, so the button must have flipped before it calls
    // here.
    if (button->getTag() == kTagSound)
        PKGameSound::getInstance()->setSoundOn(button->isOn());
    else if (button->getTag() == kTagMusic)
        PKGameSound::getInstance()->setMusicOn(button->isOn());
}

void PKPauseDialog::onExitConfirmed()
{
    // The action must be stored before the hiding starts, because onHideFinished decides by it
    // alone.
    m_pendingAction = kActionExit;
    PKGameSound::getInstance()->resumeAll();
    PKGameSound::getInstance()->stopAll();
    hideToTop();
}

void PKPauseDialog::onReplayConfirmed()
{
    // Only the choice is recorded here; the level is reset after the dialog has gone.
    m_pendingAction = kActionReplay;
    PKGameSound::getInstance()->resumeAll();
    PKGameSound::getInstance()->stopAll();
    hideToTop();
}

void PKPauseDialog::onHideFinished()
{
    // The dialog may be the last holder of itself once it leaves its parent.
    retain();
    PKGamingMode* mode = m_ui ? m_ui->getGamingMode() : nullptr;
    switch (m_pendingAction) {
    case kActionPlay:
        if (mode) mode->resume();
        break;
    case kActionReplay:
        // The reset starts the level over, so no separate resume follows.
        if (mode) mode->reset();
        break;
    case kActionExit: {
        PKLevelData* level = m_ui ? m_ui->getLevelData() : nullptr;
        // Leaving from the pause dialog is reported as a failed level, with number 0 when there is
        // no level data.
        CVAnalytics::getInstance()->failLevel(level ? level->level : 0);
        CCScene* scene = CCScene::create();
        PKLoadingMapScene::create(scene, 0);
        // The director swaps scenes at a later point in its loop, so the dialog can still be taken
        // off the old scene below.
        CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(kExitFade, scene));
        break;
    }
    default: break;
    }
    removeFromParent();
    // Balances the retain above; the dialog may be destroyed here, so no member may be touched
    // afterwards.
    release();
}
