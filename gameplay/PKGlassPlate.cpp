/*
 * Parks one item by copying it in as a child node and dropping the carried original, and gives it
 * back by copying it out again. A drop first empties the plate through takeHeldItem, then may
 * refill it from the carried list through placeMaterials and holdItem. The item taken out passes
 * through m_dish to that list, which owns a reference to each entry. The hold slot must exist
 * before anything is parked, so both onEnter and holdItem see to setupSlots.
 */
#include "gameplay/PKGlassPlate.h"

#include "data/PKCookingWareRecord.h"
#include "gameplay/PKItemCopy.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

const int kHoldBackgroundTag = 1;
const int kHeldItemTag = 2;

} // namespace

PKGlassPlate::PKGlassPlate(int wareId, PKCookingWareDelegate* delegate, bool interactive) :
    PKCookingWare(wareId, delegate, interactive)
{
}

PKGlassPlate::~PKGlassPlate() = default;

void PKGlassPlate::setupSlots()
{
    if (m_slotsReady) return;
    m_slotsReady = true;
    m_visualKind = 2;
    CCSprite* background = CCSprite::create("CookingWare/ck_food_bg.png");
    // The picture is loaded here only to be measured; if it is missing, the slots get size zero.
    CCSize size = background ? background->getContentSize() : CCSize(0, 0);
    CCPoint position = m_twinId != 0 ? CCPoint(20, 20) : CCPoint(0, 0);
    m_holdSlot = std::make_unique<PKWareSlot>();
    m_holdSlot->position = position;
    m_holdSlot->size = CCSize(size.width * 0.9f, size.height * 0.9f);
    m_holdSlot->zOrder = 0;
    m_holdSlot->tag = kHoldBackgroundTag;
    m_foodSlot = std::make_unique<PKWareSlot>(*m_holdSlot);
    m_foodSlot->zOrder = 1;
    m_foodSlot->tag = kTagFoodBg;
}

void PKGlassPlate::onEnter()
{
    setupSlots();
    if (m_record && !m_record->texturePath.empty() && !m_body) {
        m_visualKind = 2;
        bool thumbnail = !m_interactive && getLevel() != 1;
        const std::string& file = thumbnail ? m_record->thumbnail : m_record->texturePath;
        m_body = CCSprite::create(file.c_str());
        if (m_body) {
            addChild(m_body, 0);
            setContentSize(m_body->getContentSize());
        } else {
            CCLOG("PKGlassPlate: cannot load '%s'", file.c_str());
        }
        setShowTouchRect(false);
    }
    PKReachableItem::onEnter();
    computeTouchRect();
    if (m_twinId != 0) m_touchRect.origin.x += 24;
    m_savedTouchRect = m_touchRect;
    enterIdleState();
}

bool PKGlassPlate::holdItem(PKReachableItem* item)
{
    if (!item || m_heldItem || (m_stateCode != kWareIdle && m_stateCode != kWareHolding)) return false;
    if (!m_holdSlot) setupSlots();
    PKReachableItem* copy = PKItemCopy::create(*item);
    if (!copy) return false;
    // From here on, being a child of the plate is what keeps the copy alive.
    copy->autorelease();
    m_heldItem = std::make_unique<PKPlacedItem>(PKPlacedItem {copy, 0});
    if (CCSprite* background = CCSprite::create("CookingWare/ck_food_bg.png")) {
        background->setPosition(m_holdSlot->position);
        addChild(background, m_holdSlot->zOrder, kHoldBackgroundTag);
        scaleToFit(background, m_holdSlot->size);
    }
    copy->setPosition(m_holdSlot->position);
    // The item has the same z order as its background, so being added later is what draws it on
    // top.
    addChild(copy, m_holdSlot->zOrder, kHeldItemTag);
    scaleToFit(copy, m_holdSlot->size);
    return true;
}

bool PKGlassPlate::placeMaterials(std::vector<PKReachableItem*>& carried)
{
    for (auto it = carried.begin(); it != carried.end(); ++it) {
        if (holdItem(*it)) {
            (*it)->release();
            carried.erase(it);
            return true;
        }
    }
    return false;
}

PKReachableItem* PKGlassPlate::takeHeldItem()
{
    releaseDish();
    if (m_heldItem) {
        // Copied before the children are removed, since removal can free the held item.
        m_dish = PKItemCopy::create(*m_heldItem->item);
        removeChildByTag(kHoldBackgroundTag);
        removeChildByTag(kHeldItemTag);
        m_heldItem.reset();
    }
    m_stateCode = kWareIdle;
    return m_dish;
}

void PKGlassPlate::resetToIdle() { takeHeldItem(); }

int PKGlassPlate::onItemDropped(std::vector<PKReachableItem*>* carried, int capacity)
{
    hideAcceptedMarkLater();
    if (!carried) return 0;
    int n = static_cast<int>(carried->size());
    PKReachableItem* item = takeHeldItem();
    if (!item) return placeMaterials(*carried) ? 2 : 0;
    int result = 3;
    // With full hands, one carried item must be parked to make room: at capacity 2 with 2 carried,
    // one goes down, the taken one is appended, the count stays 2 and the result is 4.
    if (n == capacity) result = placeMaterials(*carried) ? 4 : 3;
    carried->push_back(item);
    // The list owns the reference now; keeping the pointer here would give one reference two
    // owners.
    m_dish = nullptr;
    return result;
}
