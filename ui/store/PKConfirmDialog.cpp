/*
 * Asks a yes/no question and runs the caller's callback on "Yes", at once for a plain question or
 * after an energy point has been spent and its icon has flown. initWithInfo swaps the layout's
 * placeholders for a real message and real buttons, then starts the entrance. onButtonClicked
 * decides by the button's tag and the info's kind, and m_energyFlying holds further presses back
 * until onEnergyFlown ends the flight. The info belongs to the dialog from create on, and the
 * destructor frees it.
 */
#include "ui/store/PKConfirmDialog.h"

#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKEnergyManager.h"
#include "director/CCDirector.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKPriceFace.h"

using namespace cocos2d;

namespace {

const char* const kConfirmDialogLayout = "uiPanels/ConfirmDialog.ExportJson";

} // namespace

PKConfirmDialog* PKConfirmDialog::create(PKDialogDelegate* delegate, PKConfirmInfo* info)
{
    auto* dialog = new PKConfirmDialog(delegate);
    dialog->setUseBackKey(false);
    if (!dialog->initWithInfo(info)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKConfirmDialog::~PKConfirmDialog() { delete m_info; }

bool PKConfirmDialog::initWithInfo(PKConfirmInfo* info)
{
    // Stored before any check can fail, so the destructor frees the info on the failure path too.
    // The caller must not touch it after create, even when create returned null.
    m_info = info;
    if (!info || !initDialog(0)) return false;
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCNode* content = CCNode::create();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);
    addChild(content);
    PKPanelLayout layout(kConfirmDialogLayout, this);
    layout.moveAll(content);

    if (CCNode* place = content->getChildByTag(kTagMessage)) {
        CCLabelTTF* message = PKLabelFactory::createContentLabel(info->message.c_str(), 30);
        message->setDimensions(CCSize(400, 200));
        message->setHorizontalAlignment(kCCTextAlignmentCenter);
        message->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
        PKLabelFit::keepWordsWhole(message);
        PKLabelFit::avoidLoneLastWord(message, 480);
        message->setPosition(place->getPosition());
        // Position and z-order are read before the placeholder is removed, since removal may free
        // it. The label then takes over its tag.
        int z = place->getZOrder();
        place->removeFromParent();
        content->addChild(message, z, kTagMessage);
    }
    PKButtonLayer* buttons = PKButtonLayer::create(-200, true);
    content->addChild(buttons, 3);
    for (auto [tag, frame] : {std::pair {kTagNo, "dialogBtn4.png"}, std::pair {kTagYes, "dialogBtn5.png"}}) {
        CCNode* place = content->getChildByTag(tag);
        PKButtonImage* button = PKButtonImage::create(frame, this, menu_selector(PKConfirmDialog::onButtonClicked));
        if (!place || !button) continue;
        button->setPosition(place->getPosition());
        int z = place->getZOrder();
        place->removeFromParent();
        buttons->addChild(button, z, tag);
        CCLabelTTF* label = PKLabelFactory::createContentLabel(getLocalizedString(tag == kTagNo ? "No" : "Yes"), 30);
        // The value affects the face alone: with kind 3 and value 0 "Yes" is plain text, yet
        // pressing it still goes through useEnergy.
        if (tag == kTagYes && info->kind == kKindEnergy && info->value > 0) {
            CCSprite* energy = CCSprite::createWithSpriteFrameName("energyIcon.png");
            if (energy) energy->setScale(0.8f);
            button->addDisplayChild(PKPriceFace::create(energy, label), 0, -1);
        } else {
            button->addDisplayChild(label, 0, -1);
        }
    }
    showFromTop();
    return true;
}

void PKConfirmDialog::runCallback()
{
    // The target is a raw pointer that is not retained here, so it must stay alive until the
    // callback has run.
    if (m_info->target && m_info->callback) (m_info->target->*m_info->callback)();
}

void PKConfirmDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    // While the icon flies both buttons are dead, so a paid "Yes" can be neither repeated nor
    // turned into a "No".
    if (!button || m_energyFlying) return;
    if (button->getTag() == kTagNo) {
        hideToTop();
        return;
    }
    if (button->getTag() != kTagYes) return;
    if (m_info->kind == kKindPlain) {
        runCallback();
        hideToTop();
    } else if (m_info->kind == kKindEnergy) {
        if (PKEnergyManager::getInstance()->useEnergy()) {
            button->setTouchEnabled(false);
            // Must be set before the flight or the direct call below, because onEnergyFlown
            // ignores a landing while the flag is false.
            m_energyFlying = true;
            PKDialogDelegate* delegate = getDelegate();
            if (delegate) {
                delegate->flyRewardIcon(3, button->convertToWorldSpace(CCPointZero), this,
                                        callfuncO_selector(PKConfirmDialog::onEnergyFlown));
            } else {
                onEnergyFlown(nullptr);
            }
        } else if (PKAddEnergyDialog* addEnergy = PKAddEnergyDialog::create(getDelegate())) {
            // Out of energy: the question stays open beneath, so "Yes" can be pressed again after
            // a refill. While another add-energy dialog exists, create gives null and nothing is
            // added.
            addChild(addEnergy, 2);
        }
    }
}

void PKConfirmDialog::onEnergyFlown(CCObject* flyingNode)
{
    if (auto* node = dynamic_cast<CCNode*>(flyingNode)) node->removeFromParent();
    // Clearing the flag makes a landing count once. The icon is removed before this test, so a
    // stray one goes away too.
    if (!m_energyFlying) return;
    m_energyFlying = false;
    runCallback();
    hideByFade();
}

// The parent may hold the last reference, in which case this also frees the dialog and its info;
// nothing may follow it.
void PKConfirmDialog::onHideFinished() { removeFromParent(); }
