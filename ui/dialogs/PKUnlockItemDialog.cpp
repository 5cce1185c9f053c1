/*
 * Presents one unlocked or bought item in the middle of the screen and reports back once when it
 * is dismissed. The create functions hand an id to initWithItem(), which finds picture and name in
 * the ware or booster records and then stacks light, animation, item and texts on a centred
 * content node. Half a second later an action adds the star burst. A tap on the mask and the end
 * of hiding both lead to close(), so the callback has to be set before either can happen.
 */
#include "ui/dialogs/PKUnlockItemDialog.h"

#include <algorithm>

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "core/PKArmatureEffects.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKMask.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKPropInfo.h"
#include "data/PKStoreManager.h"
#include "director/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCSprite.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/store/PKWareDisplay.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kRotateEffect = "effects/rotateEffect/rotateEffect.ExportJson";
const char* const kUnlockEffect = "effects/unlockItemEffect/unlockItemEffect.ExportJson";
const char* const kStarBomb = "effects/starBomb/starBomb.ExportJson";
constexpr float kItemBox = 300.f;

} // namespace

PKUnlockItemDialog* PKUnlockItemDialog::create(int itemId) { return create(itemId, "", ""); }

PKUnlockItemDialog* PKUnlockItemDialog::create(int itemId, const std::string& name, const std::string& line)
{
    auto* dialog = new PKUnlockItemDialog();
    if (!dialog->initWithItem(itemId, name, line)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// The target is held weakly, so the dialog does not keep it alive; close() asks for it again and
// skips the call when there is none.
void PKUnlockItemDialog::setCallback(CCObject* target, SEL_CallFunc selector)
{
    m_target.reset(target);
    m_selector = selector;
}

bool PKUnlockItemDialog::initWithItem(int itemId, const std::string& ownName, const std::string& line)
{
    // Both ranges include their ends: 4998 is looked up as a ware, while 4999 reaches the refusal
    // in the last branch.
    if (itemId >= 4001 && itemId <= 4998) {
        const PKCookingWareRecord* ware = PKCookingWareManager::getInstance()->getCookingWareById(itemId);
        if (!ware) return false;
        m_item = PKWareDisplay::create(itemId, kItemBox, kItemBox, 10.f);
        m_name = ware->name;
        if (m_item) m_item->setScale(1.f);
    } else if (itemId >= 5001 && itemId <= 5018) {
        const PKPropInfo* prop = PKStoreManager::getInstance()->getPropById(itemId);
        if (!prop) return false;
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        // The same path is tried first as a loose file and then as a sprite frame name; each later
        // source is used only while m_item is still null.
        if (files->isFileExist(files->fullPathForFilename(prop->texturePath.c_str())))
            m_item = CCSprite::create(prop->texturePath.c_str());
        if (!m_item) m_item = CCSprite::createWithSpriteFrameName(prop->texturePath.c_str());
        // The booster's own button picture when the store names no picture there is.
        if (!m_item) m_item = PKRewardsDialog::createIcon(itemId);
        if (m_item) m_item->setScale(1.f);
        m_name = prop->name;
    } else {
        CCLOG("PKUnlockItemDialog: %d is neither a cooking ware nor a booster", itemId);
        return false;
    }
    if (!m_item || !initDialog(0)) return false;
    // The caller's name replaces the record's only after the lookup, so an unknown id still fails
    // even with a name given.
    if (!ownName.empty()) m_name = ownName;
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    CCNode* content = CCNode::create();
    content->setPosition(ccp(window.width / 2, window.height / 2));
    setContentNode(content);
    addChild(content, 1);

    if (CCArmature* light = PKArmatureEffects::createPlaying(kRotateEffect)) {
        light->setScale(3.0f);
        content->addChild(light, 0);
    }
    // The item stands over the unlock animation (glow and ribbon), fitted into its box, and
    // pops in with it.
    if (CCArmature* unlock = PKArmatureEffects::createPlaying(kUnlockEffect)) content->addChild(unlock, 2);
    CCSize size = m_item->getContentSize();
    // The tighter side decides, and small pictures are enlarged: 150 by 100 gives min(2, 3) = 2,
    // so it shows at 300 by 200. The size check avoids dividing by zero.
    float scale = size.width > 0 && size.height > 0 ? std::min(kItemBox / size.width, kItemBox / size.height) : 1.f;
    m_item->setScale(0.1f * scale);
    m_item->runAction(CCEaseElasticOut::create(CCScaleTo::create(0.6f, scale)));
    // The item shares its z-order with the unlock animation, so being added later is what draws it
    // in front.
    content->addChild(m_item, 2);
    CCLabelTTF* name = PKLabelFactory::createButtonLabel(m_name.c_str(), 54);
    PKLabelFit::fitWidth(name, kNameWidth);
    name->setPosition(ccp(0, PKUnlockItemDialog::kNameY));
    content->addChild(name, 3);
    if (!line.empty()) {
        CCLabelTTF* under = PKLabelFactory::createButtonLabel(line.c_str(), 48);
        PKLabelFit::fitWidth(under, kLineWidth);
        under->setPosition(ccp(0, kLineY));
        content->addChild(under, 3, kTagLine);
    }
    // The sequence runs on the dialog itself, so removing the dialog early also drops a burst that
    // has not fired yet.
    runAction(CCSequence::create(CCDelayTime::create(0.5f),
                                 CCCallFunc::create(this, callfunc_selector(PKUnlockItemDialog::showStarBurst)),
                                 nullptr));
    if (PKMask* mask = getMask()) {
        // A purchase is shown over the market's cards: dimmed, so their names and prices do
        // not run through the item's name and the line under it.
        if (line.empty()) mask->setOpacity(0);
        mask->setTouchCallback(this, callfuncO_selector(PKUnlockItemDialog::onMaskTapped));
    }
    return true;
}

void PKUnlockItemDialog::showStarBurst()
{
    CCArmature* burst = PKArmatureEffects::createPlaying(kStarBomb);
    if (!burst || !getContentNode()) return;
    burst->setScale(3.0f);
    getContentNode()->addChild(burst, 1);
}

void PKUnlockItemDialog::close()
{
    // The flag is set before the callback runs, so a callback that leads back here does not run a
    // second time.
    if (m_closed) return;
    m_closed = true;
    // Removal may drop the last reference, so the dialog holds itself until it has finished using
    // its members.
    retain();
    if (cocos2d::CCObject* target = m_target.get(); target && m_selector) (target->*m_selector)();
    removeFromParent();
    release();
}
