/*
 * Shows the effects of three items as child nodes of the item. The two badge items work in stages:
 * activate plays an announcement armature, and its completion event creates the badge, claims a
 * free slot through the delegate and sends the badge there. The instant dish item shows a board
 * with a text at once and claims no slot. Deactivating removes the children in either case.
 */
#include "gameplay/PKBaseItem.h"

#include "ui/PKAsyncLoadingLayer.h"

#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "gameplay/PKBaseItemDelegate.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The value getSelectedItem returns for a free slot; the items here use 5001 to 5003.
const int kNoItem = 5000;
const float kBadgeFlightTime = 0.8f;

// Queues armature files on the play screen's loader.
void queueArmatures(PKAsyncLoadingLayer* layer, const std::vector<std::string>& files)
{
    if (!layer) return;
    for (const std::string& file : files) layer->addArmature(file.c_str());
}

} // namespace

// --- base ---------------------------------------------------------------------------

PKBaseItem::PKBaseItem(PKBaseItemDelegate* delegate, int itemId, const char* key)
    : m_delegate(delegate)
    , m_itemId(itemId)
    , m_key(key ? key : "")
{
    CCNode::init();
    // Looks up m_key rather than key, so a null key becomes an empty string instead of reaching
    // the data manager.
    m_ownedCount = PKDataManager::getInstance()->getItemCount(m_key.c_str());
}

PKBaseItem::~PKBaseItem() = default;

bool PKBaseItem::init()
{
    if (!CCNode::init()) return false;
    // Takes the count again, since it may have changed after construction.
    m_ownedCount = PKDataManager::getInstance()->getItemCount(m_key.c_str());
    return true;
}

// --- never-burn and insta-cook --------------------------------------------------------

PKBadgeItem::PKBadgeItem(PKBaseItemDelegate* delegate, int itemId, const char* key, const char* announcement,
                         const char* badge)
    : PKBaseItem(delegate, itemId, key)
    , m_announcementName(announcement)
    , m_badgeName(badge)
{
}

PKBadgeItem::~PKBadgeItem() = default;

// Starts the first stage only. The badge and its slot wait for the completion event, so when the
// announcement cannot be created neither of them changes.
void PKBadgeItem::activate()
{
    CCArmature* announcement = CCArmature::create(m_announcementName.c_str());
    if (!announcement) {
        CCLOG("PKBaseItem: no armature '%s'", m_announcementName.c_str());
        return;
    }
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    announcement->setPosition(CCPoint(window.width / 2, window.height / 2));
    announcement->getAnimation()->playWithIndex(0);
    announcement->getAnimation()->setMovementEventCallFunc(
        this, movementEvent_selector(PKBadgeItem::onActivateAnimationEvent));
    addChild(announcement);
}

// Second stage, run for each movement event of the announcement but acting only on COMPLETE. A
// looping movement reports LOOP_COMPLETE instead and would not bring up the badge.
void PKBadgeItem::onActivateAnimationEvent(CCArmature* armature, MovementEventType type, const char* movementId)
{
    if (type != COMPLETE || !armature) return;
    // The callback is detached first, and armature is not used after removeFromParent, which may
    // destroy it.
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->removeFromParent();

    // Drops the badge of an earlier activation, so that at most one is shown.
    if (m_badge) {
        m_badge->removeFromParent();
        m_badge = nullptr;
    }
    CCArmature* badge = CCArmature::create(m_badgeName.c_str());
    // Checked before the slot search, so a missing armature does not use up a slot.
    if (!badge) {
        CCLOG("PKBaseItem: no armature '%s'", m_badgeName.c_str());
        return;
    }
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    badge->setPosition(CCPoint(window.width / 2, window.height / 2));
    badge->getAnimation()->playWithIndex(0);

    CCPoint target(0, 0);
    if (m_delegate) {
        // Takes the first free slot and stops, leaving a second free one alone. With 5001 in slot
        // 1 and 5000 in slot 2, the insta-cook item writes 5002 to slot 2 and flies there.
        for (int slot = 1; slot <= 2; ++slot) {
            if (m_delegate->getSelectedItem(slot) == kNoItem) {
                target = m_delegate->getSlotPosition(slot);
                m_delegate->setSelectedItem(slot, m_itemId);
                break;
            }
        }
    }
    // Moving and shrinking run together for 0.8 seconds, ending at 0.7 of the screen scale factor.
    badge->runAction(CCSpawn::createWithTwoActions(CCMoveTo::create(kBadgeFlightTime, target),
                                                   CCScaleTo::create(kBadgeFlightTime, getScreenScaleFactor() * 0.7f)));
    addChild(badge);
    // Kept so that setEffectPosition can move the badge and deactivate can remove it.
    m_badge = badge;
}

void PKBadgeItem::deactivate()
{
    // The pointer is cleared along with the badge, so a later setEffectPosition does nothing.
    // removeAllChildren then also takes an announcement that is still playing.
    if (m_badge) {
        m_badge->removeFromParent();
        m_badge = nullptr;
    }
    removeAllChildren();
}

// Has no effect until the announcement has completed, as there is no badge before that.
void PKBadgeItem::setEffectPosition(const CCPoint& point)
{
    if (m_badge) m_badge->setPosition(point);
}

PKNeverBurnItem::PKNeverBurnItem(PKBaseItemDelegate* delegate)
    : PKBadgeItem(delegate, 5001, "item_neverBurn", "extinguisher", "neverBurn")
{
}

const std::vector<std::string>& PKNeverBurnItem::armatureFiles()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<std::string> files = {"effects/neverBurn/neverBurn.ExportJson",
                                                   "effects/extinguisher/extinguisher.ExportJson"};
    return files;
}

void PKNeverBurnItem::preloadResources(PKAsyncLoadingLayer* layer) { queueArmatures(layer, armatureFiles()); }

PKInstaCookItem::PKInstaCookItem(PKBaseItemDelegate* delegate)
    : PKBadgeItem(delegate, 5002, "item_instaCook", "magicStick", "instaCook")
{
}

const std::vector<std::string>& PKInstaCookItem::armatureFiles()
{
    static const std::vector<std::string> files = {"effects/magicStick/magicStick.ExportJson",
                                                   "effects/instaCook/instaCook.ExportJson"};
    return files;
}

void PKInstaCookItem::preloadResources(PKAsyncLoadingLayer* layer) { queueArmatures(layer, armatureFiles()); }

// --- instant dish ---------------------------------------------------------------------

PKInstantDishItem::PKInstantDishItem(PKBaseItemDelegate* delegate)
    : PKBaseItem(delegate, 5003, "item_instantDish")
{
}

// Queues nothing because activate uses no armature; its sprite frame has to be in the sprite frame
// cache by then.
void PKInstantDishItem::preloadResources(PKAsyncLoadingLayer* layer) {}

void PKInstantDishItem::activate()
{
    CCSprite* board = CCSprite::createWithSpriteFrameName("dialogBoard5.png");
    if (!board) {
        CCLOG("PKInstantDishItem: no sprite frame 'dialogBoard5.png'");
        return;
    }
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    const CCSize& boardSize = board->getContentSize();
    board->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Half the unscaled height, though the board is drawn smaller. At a screen scale factor of 1,
    // a board 200 high is centred at 100 and covers 50 to 150.
    board->setPosition(CCPoint(window.width / 2, boardSize.height / 2));
    board->setScale(getScreenScaleFactor() * 0.5f);
    addChild(board);

    CCLabelTTF* text = PKLabelFactory::createContentLabel(getLocalizedString("item_instantDish_tip"), 30);
    if (text) {
        text->setAnchorPoint(CCPoint(0.5f, 0.5f));
        text->setDimensions(CCSize(400, 200));
        text->setHorizontalAlignment(kCCTextAlignmentCenter);
        text->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
        // In the board's own unscaled coordinates. The board's scale applies to the label too, so
        // at a factor of 1 the text is drawn at 1.8 times 0.5, or 0.9.
        text->setPosition(CCPoint(boardSize.width / 2, boardSize.height / 2 + 5));
        text->setScale(1.8f);
        board->addChild(text, 1);
    }
}

// The label is a child of the board and goes with it.
void PKInstantDishItem::deactivate() { removeAllChildren(); }
