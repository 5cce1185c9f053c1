/*
 * Shows a list of rewards on a board and, when it has closed, calls back whoever opened it. It
 * only displays: no reward is credited here. The dialog owns the list and its items from create()
 * on. A tap on the mask starts the closing, and the callback runs in onHideFinished(), so
 * setCallback() has to be called before then.
 */
#include "ui/dialogs/PKRewardsDialog.h"

#include <algorithm>
#include <string>

#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "core/PKMask.h"
#include "data/PKMaterialManager.h"
#include "data/PKMaterialRecord.h"
#include "director/CCDirector.h"
#include "extensions/CCScale9Sprite.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKRewardsDialog* PKRewardsDialog::create(std::vector<PKRewardItem*>* rewards)
{
    auto* dialog = new PKRewardsDialog();
    // init() stores the list before it can fail, so deleting the dialog frees the rewards too; the
    // caller must not delete them after a null result.
    if (!dialog->init(rewards)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKRewardsDialog* PKRewardsDialog::create(PKRewardItem* reward)
{
    auto* rewards = new std::vector<PKRewardItem*>();
    // A null reward gives an empty list and so a board without rows.
    if (reward) rewards->push_back(reward);
    return create(rewards);
}

PKRewardsDialog::~PKRewardsDialog()
{
    if (!m_rewards) return;
    for (PKRewardItem* reward : *m_rewards) delete reward;
    delete m_rewards;
}

void PKRewardsDialog::setCallback(CCObject* target, SEL_CallFunc selector)
{
    m_target.reset(target);
    m_selector = selector;
}

// Returns null for an id without a picture, so callers have to check. The scale is preset for this
// dialog's rows, and a caller may set its own afterwards.
CCNode* PKRewardsDialog::createIcon(int id)
{
    const char* frame = nullptr;
    float scale = 0.9f;
    switch (id) {
    case 6003: frame = "energyIcon.png"; break;
    case 6002: frame = "diamondIcon.png"; break;
    case 6001: frame = "coinIcon.png"; break;
    case 5001:
        frame = "neverBurnBtn.png";
        scale = 0.8f;
        break;
    case 5002:
        frame = "instaCookBtn.png";
        scale = 0.8f;
        break;
    case 5003:
        frame = "instantDishBtn.png";
        scale = 0.8f;
        break;
    default: break;
    }
    CCSprite* icon = nullptr;
    if (frame) {
        icon = CCSprite::createWithSpriteFrameName(frame);
    } else if (id >= 2001 && id <= 2998) {
        const PKMaterialRecord* material = nullptr;
        if (PKMaterialManager::getInstance()->getMaterialById(id, material) && material)
            icon = CCSprite::create(material->texturePath.c_str());
        scale = 0.7f;
    }
    if (icon) icon->setScale(scale);
    return icon;
}

bool PKRewardsDialog::init(std::vector<PKRewardItem*>* rewards)
{
    // Done first, so that the destructor frees the list even if initDialog() fails.
    m_rewards = rewards ? rewards : new std::vector<PKRewardItem*>();
    if (!initDialog(0)) return false;
    if (PKMask* mask = getMask()) mask->setTouchCallback(this, callfuncO_selector(PKRewardsDialog::onMaskTapped));
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    CCNode* content = CCNode::create();
    content->setPosition(ccp(window.width / 2, window.height / 2));
    setContentNode(content);
    m_heading = PKLabelFactory::createHeaderLabel(getLocalizedString("gInfo_rewards"), 52);
    content->addChild(m_heading, 1);
    // Ends up as the y of the lowest row, from which the centring and the board's height are
    // worked out. With no rows it stays at the first row's place.
    float last = kFirstRowY;
    for (size_t i = 0; i < m_rewards->size(); ++i) {
        const PKRewardItem* reward = (*m_rewards)[i];
        CCNode* row = CCNode::create();
        last = kFirstRowY - kRowSpacing * (float)i;
        row->setPosition(ccp(0, last));
        content->addChild(row, 2);
        // A null entry still gets a row, without an icon and with the amount x0.
        if (CCNode* icon = reward ? createIcon(reward->id) : nullptr) {
            icon->setAnchorPoint(ccp(0, 0.5f));
            icon->setPosition(ccp(-100, 0));
            row->addChild(icon, 1);
        }
        // Dark in the number face on the cream paper (pale letters read poorly there).
        CCLabelTTF* amount
            = PKLabelFactory::createContentLabel(("x" + std::to_string(reward ? reward->count : 0)).c_str(), 34);
        amount->setFontName(PKLabelFactory::kNumberFontName);
        amount->setAnchorPoint(ccp(1, 0.5f));
        amount->setPosition(ccp(100, 0));
        row->addChild(amount, 1);
    }
    // Centre the heading and the rows on the board.
    CCArray* children = content->getChildren();
    // Moves everything by half the last row's depth: with the last row at -100, all goes up by 50.
    // The board and the tap line are added after this loop because they are placed on their own
    // and must not be shifted.
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        child->setPositionY(child->getPositionY() - last / 2);
    }
    // A last row at -100 gives 120 + 100 = 220; a short list is held at 200.
    float height = std::max(120.f - last, 200.f);
    // "Tap to continue" on the board's foot: off the board it lay over whatever the pop-up
    // stands on (the win book's pages).
    CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("dialogBoard6.png");
    if (board) {
        board->setPreferredSize(CCSize(500, height + kTapRoom));
        // The board is taller by kTapRoom, and lowering it by half of that leaves its top edge
        // where it was, so the extra room is all at the foot.
        board->setPositionY(-kTapRoom / 2);
        content->addChild(board, 0);
        m_board = board;
    }
    // Inside the board's frame, its shadow too.
    CCLabelTTF* tap = PKLabelFactory::createHighlightLabel(getLocalizedString("tapContinue"), 34);
    // Shifted down by the same half of kTapRoom as the board, to stay in line with it.
    const float paperBottom = PKLabelFit::boardRoom(CCSize(500, height + kTapRoom)).getMinY() - kTapRoom / 2;
    PKLabelFit::setInkInto(tap, CCRect(-230, paperBottom, 460, kTapRoom));
    content->addChild(tap, 1);
    addChild(content);
    return true;
}

void PKRewardsDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
}

void PKRewardsDialog::onMaskTapped(CCObject*) { hideToTop(); }

void PKRewardsDialog::hideToTop()
{
    // A second tap while it closes must not run the callback again.
    if (m_closing) return;
    m_closing = true;
    PKBaseDialog::hideToTop();
}

void PKRewardsDialog::onHideFinished()
{
    // The callback or the removal may drop the last reference to this dialog, so it holds one of
    // its own until both are done. The release comes last because it may delete the object.
    retain();
    if (cocos2d::CCObject* target = m_target.get(); target && m_selector) (target->*m_selector)();
    removeFromParent();
    release();
}
