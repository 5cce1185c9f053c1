/*
 * Keeps one purchase dialog alive and turns store states into its title, message, picture and
 * close button. The store manager reaches it through DialogStoreView, which forwards to showState;
 * that refills the content when the state has changed, puts the dialog on the running scene and
 * drops it in. m_state then decides whether a touch on the mask closes the dialog and whether
 * leaving has to announce a broken connection. Hiding only takes the dialog off the scene, and the
 * same object serves the next purchase until purge releases it.
 */
#include "ui/store/PKTransactionDialog.h"

#include <algorithm>

#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "core/PKMask.h"
#include "data/PKShopGoodInfo.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;

namespace {

const char* const kTransactionDialogLayout = "TransactionDialog.ExportJson";
const char* const kConnectingEffect = "effects/signalIntensity/signalIntensity.ExportJson";
const char* const kWaitingEffect = "effects/connecting/connecting.ExportJson";
constexpr float kConnectingScale = 1.5f;

// Owns the reference that new gave it, with no autorelease, so the dialog survives each removal
// from a scene.
PKTransactionDialog* g_transactionDialog = nullptr;

// Holds no pointer to the dialog but asks for the instance on each call, so it still works after a
// purge: the next state simply builds a new dialog.
class DialogStoreView : public PKStoreManager::TransactionView {
public:
    void showState(int state, const std::string& productId) override
    {
        PKTransactionDialog::getInstance()->showState(state, productId.c_str());
    }
};

DialogStoreView g_storeView;

// The scale that fits a node of this size into the area, 1 for an empty node.
float areaFitScale(const CCSize& node, const CCSize& area)
{
    if (node.width <= 0 || node.height <= 0) return 1;
    // The tighter side decides: a 200 x 100 node in a 100 x 100 area gets min(0.5, 1) = 0.5.
    return std::min(area.width / node.width, area.height / node.height);
}

} // namespace

PKTransactionDialog* PKTransactionDialog::getInstance()
{
    if (!g_transactionDialog) {
        g_transactionDialog = new PKTransactionDialog();
        if (!g_transactionDialog->init()) CCLOG("PKTransactionDialog: built without its layout");
    }
    return g_transactionDialog;
}

// Taking the dialog off a running scene calls onExit, which may still post the break notification,
// so this comes before the release. Clearing the pointer lets getInstance start afresh.
void PKTransactionDialog::purge()
{
    if (!g_transactionDialog) return;
    g_transactionDialog->removeFromParentAndCleanup(true);
    g_transactionDialog->release();
    g_transactionDialog = nullptr;
}

void PKTransactionDialog::installAsStoreView() { PKStoreManager::setTransactionView(&g_storeView); }

PKTransactionDialog::PKTransactionDialog() : PKBaseDialog(nullptr) {}

bool PKTransactionDialog::init()
{
    if (!initDialog(0)) return false;
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCNode* content = CCNode::create();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);
    addChild(content);

    PKPanelLayout layout(kTransactionDialogLayout, this);
    layout.moveAll(content);
    CCNode* title = content->getChildByTag(kTagTitle);
    CCNode* message = content->getChildByTag(kTagMessage);
    CCNode* close = content->getChildByTag(kTagClose);
    if (CCNode* picture = content->getChildByTag(kTagPicture)) {
        CCSize size = picture->getContentSize();
        // Measured now because showPicture later replaces the placeholder, and its size would be
        // lost. A place 200 wide at scale 1.5 gives an area 300 wide.
        m_pictureArea = CCSize(size.width * picture->getScaleX(), size.height * picture->getScaleY());
    }
    // The placeholders give way to what the dialog shows in their place.
    if (title) {
        CCLabelTTF* label = PKLabelFactory::createTitleLabel("", 54);
        // Width, position and z order are taken from the placeholder before it is removed. The
        // label inherits its tag, which is how setTexts finds it.
        m_titleWidth = title->getContentSize().width * title->getScaleX();
        label->setPosition(title->getPosition());
        int z = title->getZOrder();
        title->removeFromParent();
        content->addChild(label, z, kTagTitle);
    }
    if (message) {
        CCLabelTTF* label = PKLabelFactory::createContentLabel("", 30);
        label->setPosition(message->getPosition());
        int z = message->getZOrder();
        message->removeFromParent();
        content->addChild(label, z, kTagMessage);
    }
    PKButtonLayer* buttons = PKButtonLayer::create(0, true);
    // The button layer takes the close placeholder's z order, or 5 when the layout has none.
    content->addChild(buttons, close ? close->getZOrder() : 5, kTagButtons);
    if (PKButtonImage* button
        = PKButtonImage::create("closeBtn.png", this, menu_selector(PKTransactionDialog::onCloseClicked))) {
        if (close) button->setPosition(close->getPosition());
        buttons->addChild(button, 0, kTagClose);
    }
    if (close) close->removeFromParent();
    getMask()->setTouchCallback(this, callfuncO_selector(PKTransactionDialog::onMaskTouched));
    return true;
}

// The title is a localization key, while the message is finished text and is shown as it comes.
void PKTransactionDialog::setTexts(const char* title, const std::string& message)
{
    CCNode* content = getContentNode();
    if (auto* label = dynamic_cast<CCLabelTTF*>(content->getChildByTag(kTagTitle))) {
        label->setString(getLocalizedString(title));
        // The label is reused from state to state, so the shrink made for an earlier, longer title
        // has to be undone before fitting the new one.
        label->setScale(1.f);
        PKLabelFit::fitWidth(label, m_titleWidth);
        if (CCNode* ribbon = content->getChildByTag(kTagRibbon)) PKLabelFit::fitToRibbon(label, ribbon);
    }
    if (auto* label = dynamic_cast<CCLabelTTF*>(content->getChildByTag(kTagMessage))) label->setString(message.c_str());
}

// Builds the text from the inside out: the amount goes into the gem or coin phrase, and that
// phrase goes into the success sentence. A type other than gems is worded as coins. Without a pack
// it falls back to the tap-to-continue line.
std::string PKTransactionDialog::successMessage(const PKShopGoodInfo* pack)
{
    if (!pack) return getLocalizedString("tapContinue");
    const char* kind = pack->type == PKShopGoodInfo::kTypeGem ? "store_gems_title" : "store_coins_title";
    return expandLineBreaks(
        getLocalizedStringWithValues("tran_success_item", {getLocalizedStringWithNumber(kind, pack->crtBuyNum)}));
}

std::string PKTransactionDialog::getMessage() const
{
    auto* label = m_pContentNode ? dynamic_cast<CCLabelTTF*>(m_pContentNode->getChildByTag(kTagMessage)) : nullptr;
    return label ? label->getString() : "";
}

// Puts the new node in the old one's position, z order and tag, so the next call can find it in
// turn. The first call replaces the layout's placeholder.
void PKTransactionDialog::showPicture(CCNode* picture, float scale)
{
    CCNode* content = getContentNode();
    CCNode* previous = content->getChildByTag(kTagPicture);
    if (!picture) {
        // Nothing to show in its place: the previous picture would mislead.
        if (previous) previous->setVisible(false);
        // The hidden picture stays in place as a marker, so a later picture still gets its
        // position and z order.
        return;
    }
    if (previous) {
        picture->setPosition(previous->getPosition());
        content->addChild(picture, previous->getZOrder(), kTagPicture);
        previous->removeFromParent();
    } else {
        content->addChild(picture, 1, kTagPicture);
    }
    picture->setScale(scale);
}

// Repeating the current state leaves texts and picture as they are, so a running effect does not
// start over; the dialog is still attached if needed and dropped in again.
void PKTransactionDialog::showState(int state, const char* productId)
{
    if (state != m_state) {
        m_state = state;
        CCNode* buttons = getContentNode()->getChildByTag(kTagButtons);
        CCNode* close = buttons ? buttons->getChildByTag(kTagClose) : nullptr;
        if (state == kStateConnecting || state == kStateWaiting) {
            bool connecting = state == kStateConnecting;
            setTexts("tran_connecting", getLocalizedString(connecting ? "tran_connecting_to_store" : "tran_wait"));
            extension::CCArmature* effect
                = PKArmatureEffects::createPlaying(connecting ? kConnectingEffect : kWaitingEffect);
            // The connecting effect has a fixed scale, while the waiting effect is fitted to the
            // picture area. A missing effect also takes the fixed value, which showPicture then
            // does not use.
            float scale
                = connecting || !effect ? kConnectingScale : areaFitScale(effect->getContentSize(), m_pictureArea);
            showPicture(effect, scale);
            if (close) close->setVisible(true);
        } else if (state == kStateFailed || state == kStateSucceeded) {
            const PKShopGoodInfo* pack
                = productId ? PKStoreManager::getInstance()->getShopGoodByIapId(productId) : nullptr;
            // A purchase that went through says what the player got.
            setTexts(state == kStateFailed ? "tran_failed" : "tran_success",
                     state == kStateFailed ? std::string(getLocalizedString("tapContinue")) : successMessage(pack));
            CCSprite* picture = pack ? CCSprite::createWithSpriteFrameName(pack->pngPath.c_str()) : nullptr;
            if (!picture) CCLOG("PKTransactionDialog: no picture for product '%s'", productId ? productId : "");
            showPicture(picture, picture ? areaFitScale(picture->getContentSize(), m_pictureArea) : 1);
            // The result states have no close button: a touch on the mask closes them, as
            // onMaskTouched allows.
            if (close) close->setVisible(false);
        }
    }
    if (!getParent()) {
        CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
        // With no running scene the content is ready but not shown; a later call with the same
        // state goes straight to attaching it.
        if (!scene) return;
        scene->addChild(this, kSceneZOrder);
    }
    // Puts the content back at the resting height that init gave it before it drops in again: 480
    // for a visible height of 960.
    getContentNode()->setPositionY(CCDirector::sharedDirector()->getVisibleSize().height / 2);
    showFromTop();
}

// Acts only while connecting. The state is cleared before posting, so the second call from onExit,
// after the close button has already made the first, posts nothing.
void PKTransactionDialog::giveUpConnecting()
{
    if (m_state != kStateConnecting) return;
    m_state = kStateNone;
    CCNotificationCenter::sharedNotificationCenter()->postNotification("break_connecting_appStore", nullptr);
}

// Closing in the waiting state only hides the dialog: nothing is posted, and the next showState
// brings it back.
void PKTransactionDialog::onCloseClicked(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button || button->getTag() != kTagClose) return;
    giveUpConnecting();
    hideToTop();
}

void PKTransactionDialog::onMaskTouched(CCObject*)
{
    if (m_state == kStateFailed || m_state == kStateSucceeded) hideToTop();
}

// Covers the ways out that skip the close button, such as the scene being replaced while the store
// is still connecting.
void PKTransactionDialog::onExit()
{
    PKBaseDialog::onExit();
    giveUpConnecting();
}

void PKTransactionDialog::onHideFinished() { removeFromParent(); }
