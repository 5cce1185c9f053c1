/*
 * Builds the title screen in init from the places of one layout: background, moving title, the
 * game's name, rays, and a button layer on top. Both buttons report to onButton, which tells them
 * apart by their tag, the place number. Play posts its notification and removes the panel; login
 * opens a connect panel on top, whose result comes back through onLogin and takes the login button
 * away. m_loginButton is null when there is no such button, so the methods that use it test it
 * first.
 */
#include "ui/map/PKMainDialog.h"

#include <cmath>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKMapArmatures.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

constexpr const char* kTitleArmatureFile = "effects/gameTitle/gameTitle.ExportJson";
constexpr const char* kRaysArmatureFile = "effects/rotateEffect/rotateEffect.ExportJson";
constexpr float kButtonLabelSize = 34.f;
// The play caption is made at 34 * 1.5 = 51 points and then set on its button at scale 1.
constexpr float kPlayLabelScale = 1.5f;
// The name's size, and the share of the room between the sign and the play button it may take.
constexpr float kNameSize = 72.f;
constexpr float kNameShare = 0.8f;

} // namespace

PKMainDialog* PKMainDialog::create(PKDialogDelegate* delegate)
{
    auto* dialog = new PKMainDialog(delegate);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKMainDialog::PKMainDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) { setUseBackKey(false); }

bool PKMainDialog::init()
{
    // The one failure that ends init. A missing picture, armature or button is skipped below, and
    // the panel opens without it.
    if (!initDialog(-1)) return false;
    CCNodeRGBA* content = CCNodeRGBA::create();
    // A fade of the content node reaches its children only while opacity cascades; the button
    // layer below is set the same way, so the buttons fade along.
    content->setCascadeOpacityEnabled(true);
    setContentNode(content);
    addChild(content);

    // Window coordinates: the layout's places are used as they are.
    PKPanelLayout layout(kLayoutFile, nullptr);
    if (CCSprite* background = CCSprite::create("mainBg.png")) {
        layout.place(background, kPlaceBackground, content, true);
    }
    if (CCArmature* title = PKMapArmatures::createPlaying(kTitleArmatureFile, "gameTitle")) {
        // A layout without the title's place gives a null widget; the title then keeps its own
        // size.
        title->setScaleX(layout.widget(kPlaceTitle) ? layout.widget(kPlaceTitle)->getScaleX() : 1.f);
        title->setScaleY(layout.widget(kPlaceTitle) ? layout.widget(kPlaceTitle)->getScaleY() : 1.f);
        layout.place(title, kPlaceTitle, content, false);
    }
    addGameName(layout, content);
    if (CCArmature* rays = PKMapArmatures::createPlaying(kRaysArmatureFile, "rotateEffect")) {
        rays->getAnimation()->setSpeedScale(0.6f);
        rays->setScale(2.f);
        rays->setPosition(layout.position(kPlaceTitle));
        content->addChild(rays, 0);
    }

    auto* buttons = PKButtonLayer::create(-1, true);
    buttons->setCascadeOpacityEnabled(true);
    m_buttons = buttons;
    if (PKButtonImage* play = PKButtonImage::create("dialogBtn1.png", this, menu_selector(PKMainDialog::onButton))) {
        // Made at its shown size (1.5 times the caption size) rather than magnified.
        play->setLabelNode(
            PKLabelFactory::createButtonLabel(getLocalizedString("main_play_btn"), kButtonLabelSize, kPlayLabelScale),
            1.f);
        play->setPosition(layout.position(kPlacePlay));
        play->setBaseScale(layout.scale(kPlacePlay));
        play->popInElastic();
        buttons->addChild(play, 0, kPlacePlay);
    }
    // Asked once, when the panel is built: for a logged-in player no button is made and
    // m_loginButton stays null.
    if (!CVSNSController::getInstance()->isLoggedIn()) {
        m_loginButton = PKButtonImage::create("fbBtn2.png", this, menu_selector(PKMainDialog::onButton));
        if (m_loginButton) {
            setLoginLabel(ccp(30, 10), getGameLanguage() == kGameLanguageSpanish ? 1.1f : 1.3f);
            m_loginButton->setPosition(layout.position(kPlaceLogin));
            m_loginButton->setBaseScale(layout.scale(kPlaceLogin));
            m_loginButton->popInElastic();
            buttons->addChild(m_loginButton, 0, kPlaceLogin);
        }
    }
    // Above the rays at 0, which turn around the same point as the title.
    content->addChild(buttons, 10);
    setScaleOnEnter(false);
    return true;
}

void PKMainDialog::addGameName(const PKPanelLayout& layout, CCNode* content)
{
    // The sign above carries no words: the game's name stands between it and the play button.
    const CCPoint sign = layout.position(kPlaceTitle);
    const CCSize signSize = layout.size(kPlaceTitle);
    const CCPoint play = layout.position(kPlacePlay);
    const CCSize playSize = layout.size(kPlacePlay);
    // The places count as centres. With the sign at y 700 and 200 high, and the play button at y
    // 300 and 100 high, the gap runs from 600 down to 350; the name gets 250 * 0.8 = 200 of height
    // and its centre at 475.
    const float top = sign.y - signSize.height / 2;
    const float bottom = play.y + playSize.height / 2;
    // Sign and button touch or overlap in this layout: there is no room, so no name is made.
    if (top <= bottom) return;
    CCLabelTTF* name = PKLabelFactory::createTitleLabel(getLocalizedString("game_name"), kNameSize);
    PKLabelFit::fitBox(name, signSize.width, (top - bottom) * kNameShare);
    name->setPosition(ccp(sign.x, (top + bottom) / 2));
    content->addChild(name, layout.zOrder(kPlaceTitle) + 1, kTagName);
}

void PKMainDialog::setLoginLabel(const CCPoint& at, float scale)
{
    if (!m_loginButton) return;
    // The old caption goes first, so that a second call, as after a logout, replaces it and does
    // not draw one over the other.
    m_loginButton->removeAllDisplayChildren();
    CCLabelTTF* label = PKLabelFactory::createButtonLabel(getLocalizedString("Login"), kButtonLabelSize, scale);
    label->setPosition(at);
    // The caption stands beside the icon: it keeps to the face's part right of its centre.
    const CCSize face = m_loginButton->getDisplaySize();
    PKLabelFit::fitBesideIcon(label, face.width, face.height);
    m_loginButton->addDisplayChild(label, 1, 1);
}

void PKMainDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    if (button->getTag() == kPlacePlay) {
        // The post comes first: removing the panel may free it, and nothing of it may be
        // touched after that.
        CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationLeft);
        removeFromParent();
    } else if (button->getTag() == kPlaceLogin) {
        CVSNSController* social = CVSNSController::getInstance();
        if (!social->isLoggedIn()) {
            // The connect panel gets this dialog as its delegate, and onLogin hears the outcome.
            if (CCNode* connect = PKMapDialogs::createSocialConnect(this)) addChild(connect, kConnectDialogZ);
        } else {
            // Reached when the player has logged in while the button is still there: the same
            // button then logs out and gets its caption anew.
            social->logout();
            setLoginLabel(ccp(0, 20), 1.f);
        }
    }
}

void PKMainDialog::onLogin(bool ok)
{
    // A failed login leaves the button in place for another try.
    if (!ok || !m_loginButton) return;
    m_loginButton->removeFromParent();
    // Cleared at once, since removing the button may free it and getLoginButton and setLoginLabel
    // still look at this pointer.
    m_loginButton = nullptr;
}

void PKMainDialog::onHideFinished() { removeFromParent(); }
