/*
 * Builds the settings dialog from a panel layout and turns button taps into sound, login and
 * invite actions. init places each button under a Place number, and the two tap handlers compare
 * the button's tag with those numbers. Login results come back by two routes: the connect dialog
 * calls this object as its delegate, while a logout arrives as a notification, heard from
 * onShowFinished until the hide ends or the dialog is destroyed. The caption changes when these
 * results come in, not when the button is tapped.
 */
#include "ui/map/PKSettingDialog.h"

#include "app/PKPlatformUtils.h"
#include "base/CCString.h"
#include "core/PKAudioButton.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "online/PKInterfaceManager.h"
#include "online/PKNetWorkManager.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/map/PKMapScene.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;

namespace {

constexpr const char* kLogoutNotification = "cvsns_event_logout";
constexpr float kSettingLabelSize = 34.f;

// French and Spanish get a smaller factor than the rest; setLoginLabel still fits the label to the
// button afterwards.
float loginLabelScale()
{
    switch (getGameLanguage()) {
    case kGameLanguageFrench: return 1.15f;
    case kGameLanguageSpanish: return 1.1f;
    default: return 1.3f;
    }
}

} // namespace

PKSettingDialog* PKSettingDialog::create(PKDialogDelegate* delegate)
{
    auto* dialog = new PKSettingDialog(delegate);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// Needed besides the call in onHideFinished, since a dialog can be destroyed without a finished
// hide. Removing an observer that is not registered does nothing.
PKSettingDialog::~PKSettingDialog() { stopObservingLogout(); }

bool PKSettingDialog::init()
{
    if (!initDialog(0)) return false;
    CCNodeRGBA* content = CCNodeRGBA::create();
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);
    addChild(content);

    PKPanelLayout layout(kLayoutFile, this);
    for (int piece : {kPlaceBoard, kPlaceBoardInner, kPlaceDecoration}) layout.move(piece, content);
    CCLabelTTF* title = PKLabelFactory::createHeaderLabel(getLocalizedString("setup_title"), 52);
    // In its place under the board's frame, Thai marks too.
    if (layout.place(title, kPlaceTitle, content, true)) PKLabelFit::setInkInto(title, layout.rect(kPlaceTitle));

    auto* buttons = PKButtonLayer::create(0, true);
    m_buttons = buttons;
    PKDataManager* data = PKDataManager::getInstance();
    // Both switches share one handler, so the place number is what tells music from sound in
    // onAudioButton. A switch that cannot be made or placed is left out without failing the
    // dialog.
    auto addSwitch = [&](const char* on, const char* off, bool state, int place) {
        PKAudioButton* button
            = PKAudioButton::create(on, off, state, this, menu_selector(PKSettingDialog::onAudioButton));
        if (!button || !layout.place(button, place, buttons, true)) return;
        button->popInElastic();
        button->pulse(1.5f, 1.05f);
    };
    addSwitch("musicBtn.png", "musicMuteBtn.png", data->getMusicState(), kPlaceMusic);
    addSwitch("soundBtn.png", "soundMuteBtn.png", data->getSoundState(), kPlaceSound);

    // Returns null when the button could not be made or placed, so callers check before animating
    // it. m_loginButton may stay null for that reason, and setLoginLabel and getLoginCaption allow
    // for it.
    auto addButton = [&](const char* frame, int place) -> PKButtonImage* {
        PKButtonImage* button = PKButtonImage::create(frame, this, menu_selector(PKSettingDialog::onButton));
        if (!button || !layout.place(button, place, buttons, true)) return nullptr;
        button->popInElastic();
        return button;
    };
    if (PKButtonImage* invite = addButton("helpBtn.png", kPlaceInvite)) invite->pulseXY(1.5f, 1.03f, 1.02f);
    m_loginButton = addButton("fbBtn2.png", kPlaceLogin);
    if (m_loginButton) {
        setLoginLabel(CVSNSController::getInstance()->isLoggedIn() ? "Logout" : "Login");
        m_loginButton->pulseXY(1.5f, 1.1f, 1.05f);
    }
    if (PKButtonImage* close = addButton("closeBtn.png", kPlaceClose)) close->pulse(1.5f, 1.05f);
    content->addChild(buttons, 2);
    showFromBottom();
    return true;
}

void PKSettingDialog::setLoginLabel(const char* key)
{
    if (!m_loginButton) return;
    // The old caption must go first, or the new one would be drawn along with it and two labels
    // would share tag 1.
    m_loginButton->removeAllDisplayChildren();
    CCLabelTTF* label
        = PKLabelFactory::createButtonLabel(getLocalizedString(key), kSettingLabelSize, loginLabelScale());
    label->setPosition(ccp(30, 10));
    // Beside the icon on the left of the face.
    const CCSize face = m_loginButton->getDisplaySize();
    PKLabelFit::fitBesideIcon(label, face.width, face.height);
    // The last argument is the tag by which getLoginCaption looks the label up.
    m_loginButton->addDisplayChild(label, 1, 1);
}

const char* PKSettingDialog::getLoginCaption()
{
    CCNode* label = m_loginButton ? m_loginButton->getDisplayChildByTag(1) : nullptr;
    auto* text = dynamic_cast<CCLabelTTF*>(label);
    return text ? text->getString() : "";
}

void PKSettingDialog::onEnter()
{
    PKBaseDialog::onEnter();
    // Paired with popBannerHidden in onExit; a change to one needs the same change to the other.
    PKInterfaceManager::getInstance()->pushBannerHidden();
}

void PKSettingDialog::onExit()
{
    PKBaseDialog::onExit();
    PKInterfaceManager::getInstance()->popBannerHidden();
}

void PKSettingDialog::onShowFinished()
{
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(PKSettingDialog::onLoggedOut), kLogoutNotification, nullptr);
}

void PKSettingDialog::stopObservingLogout()
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kLogoutNotification);
}

void PKSettingDialog::onHideFinished()
{
    stopObservingLogout();
    // This may release the last reference and destroy the dialog, so no member may be touched
    // after it.
    removeFromParent();
}

// The state is copied from the button rather than flipped here, so the setting follows what the
// button says.
void PKSettingDialog::onAudioButton(CCObject* sender)
{
    auto* button = dynamic_cast<PKAudioButton*>(sender);
    if (!button) return;
    if (button->getTag() == kPlaceSound) {
        PKGameSound::getInstance()->setSoundOn(button->isOn());
    } else if (button->getTag() == kPlaceMusic) {
        PKGameSound::getInstance()->setMusicOn(button->isOn());
    }
}

void PKSettingDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    CVSNSController* social = CVSNSController::getInstance();
    switch (button->getTag()) {
    case kPlaceClose: hideToBottom(); break;
    case kPlaceLogin:
        // When logged in, the tap only asks, and the answer goes to onLogoutConfirmed. Otherwise
        // the connect dialog is added over this one with this object as its delegate; if it comes
        // back null, the tap does nothing.
        if (social->isLoggedIn()) {
            PKPlatformUtils::getInstance()->showAlert(getLocalizedString("setup_logout_title"),
                                                      getLocalizedString("setup_logout_content"),
                                                      getLocalizedString("Confirm"), getLocalizedString("Cancel"), this,
                                                      callfuncO_selector(PKSettingDialog::onLogoutConfirmed));
        } else if (CCNode* connect = PKMapDialogs::createSocialConnect(this)) {
            addChild(connect, kConnectDialogZ);
        }
        break;
    case kPlaceInvite:
        // Invitations go out only when logged in; otherwise the player is offered a login.
        if (social->isLoggedIn()) {
            social->inviteFriends();
        } else {
            PKNetWorkManager::getInstance()->offerLogin("setup_cantInvite_title", "setup_cantInvite_content", this);
        }
        break;
    default: break;
    }
}

void PKSettingDialog::onLogoutConfirmed(CCObject* answer)
{
    auto* confirmed = dynamic_cast<CCBool*>(answer);
    // A null answer or one that is not a CCBool counts as no. The caption is not touched here: it
    // waits for the result in onLoggedOut.
    if (confirmed && confirmed->getValue()) CVSNSController::getInstance()->logout();
}

void PKSettingDialog::onLoggedOut(CCObject* result)
{
    auto* ok = dynamic_cast<CCBool*>(result);
    // A logout reported as failed leaves both the caption and the map as they are.
    if (!ok || !ok->getValue()) return;
    setLoginLabel("Login");
    PKMapScene::refreshRunningMap();
}

void PKSettingDialog::onConnectSucceeded() { hideToBottom(); }

void PKSettingDialog::onLogin(bool ok)
{
    // A failed login keeps the present caption.
    if (ok) setLoginLabel("Logout");
}
