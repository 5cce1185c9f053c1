/*
 * Tracks which of the three boosters are running in a level and spends the owned ones. useItem
 * checks the stored count, has activateItem start the item object and switch the effect on in the
 * play mode, then stores the lowered count. deactivateItem undoes this for two of the boosters and
 * closes the gap in the slots. The mode pointer is borrowed and changes only in resetForGame, so
 * that call has to come before a mode goes away.
 */
#include "data/PKItemsManager.h"

#include "data/PKDataManager.h"
#include "gameplay/PKBaseItem.h"
#include "gameplay/PKItemDelegate.h"

using namespace cocos2d;

namespace {

PKItemsManager* g_itemsManager = nullptr;

} // namespace

PKItemsManager* PKItemsManager::getInstance()
{
    if (!g_itemsManager) g_itemsManager = new PKItemsManager();
    return g_itemsManager;
}

void PKItemsManager::purge()
{
    if (g_itemsManager) g_itemsManager->release();
    g_itemsManager = nullptr;
}

PKItemsManager::PKItemsManager()
{
    m_keys[kNeverBurn] = "item_neverBurn";
    m_keys[kInstaCook] = "item_instaCook";
    m_keys[kInstantDish] = "item_instantDish";
    // Each item keeps the reference that new gave it until the destructor releases it.
    m_items[kNeverBurn] = new PKNeverBurnItem(this);
    m_items[kInstaCook] = new PKInstaCookItem(this);
    m_items[kInstantDish] = new PKInstantDishItem(this);
}

PKItemsManager::~PKItemsManager()
{
    for (auto& entry : m_items) {
        // An item may still hang under a parent node, which holds its own reference, so it is
        // detached before ours is dropped.
        entry.second->removeFromParent();
        entry.second->release();
    }
}

std::string PKItemsManager::getItemKey(int itemId) const
{
    auto it = m_keys.find(itemId);
    return it == m_keys.end() ? std::string() : it->second;
}

int PKItemsManager::getItemId(const std::string& key) const
{
    for (const auto& entry : m_keys) {
        if (entry.second == key) return entry.first;
    }
    return kNoItem;
}

int PKItemsManager::getItemCount(int itemId) const
{
    std::string key = getItemKey(itemId);
    return key.empty() ? 0 : PKDataManager::getInstance()->getItemCount(key.c_str());
}

void PKItemsManager::setItemCount(int itemId, int count)
{
    std::string key = getItemKey(itemId);
    if (!key.empty()) PKDataManager::getInstance()->setItemCount(key.c_str(), count);
}

bool PKItemsManager::isItemActive(int itemId) const
{
    switch (itemId) {
    case kNeverBurn: return m_neverBurn;
    case kInstaCook: return m_instaCook;
    case kInstantDish: return m_instantDish;
    default: return false;
    }
}

PKBaseItem* PKItemsManager::getItem(int itemId) const
{
    auto it = m_items.find(itemId);
    return it == m_items.end() ? nullptr : it->second;
}

void PKItemsManager::resetForGame(PKItemDelegate* mode)
{
    m_mode = mode;
    if (mode) {
        if (PKAsyncLoadingLayer* layer = mode->getGameLayer()) {
            PKNeverBurnItem::preloadResources(layer);
            PKInstantDishItem::preloadResources(layer);
            PKInstaCookItem::preloadResources(layer);
        }
    }
    // The new mode is already set, so a slot move made in this loop asks it for the position.
    // deactivateItem returns early for kInstantDish, whose flag is cleared below.
    for (const auto& entry : m_items) deactivateItem(entry.first);
    m_slot1 = kNoItem;
    m_slot2 = kNoItem;
    m_neverBurn = m_instaCook = m_instantDish = false;
}

bool PKItemsManager::useItem(int itemId)
{
    if (!getItem(itemId)) return false;
    std::string key = getItemKey(itemId);
    PKDataManager* data = PKDataManager::getInstance();
    // This count is also the base of the write further down: with 3 owned, 2 are stored after the
    // booster has started.
    int count = data->getItemCount(key.c_str());
    if (count < 1) return false;
    activateItem(itemId);
    if (m_mode) m_mode->addItemUseCount(itemId);
    data->setItemCount(key.c_str(), count - 1);
    data->addItemUsedCount(key.c_str());
    return true;
}

void PKItemsManager::activateItem(int itemId)
{
    // The guard also ensures that getItem finds an object, so item needs no null check below.
    if (itemId != kNeverBurn && itemId != kInstaCook && itemId != kInstantDish) return;
    PKBaseItem* item = getItem(itemId);
    if (itemId == kNeverBurn) m_neverBurn = true;
    if (itemId == kInstaCook) m_instaCook = true;
    if (itemId == kInstantDish) m_instantDish = true;
    item->activate();
    // Without a play mode there is no screen to show the booster on or switch to change.
    if (!m_mode) return;
    m_mode->addEffectNode(item);
    if (itemId == kNeverBurn) m_mode->setNeverBurn(true);
    if (itemId == kInstaCook) m_mode->setInstaCook(true);
    if (itemId == kInstantDish) m_mode->setInstantDishActive(true);
}

void PKItemsManager::deactivateItem(int itemId)
{
    if (itemId != kNeverBurn && itemId != kInstaCook) return;
    if (itemId == kNeverBurn) m_neverBurn = false;
    if (itemId == kInstaCook) m_instaCook = false;
    getItem(itemId)->deactivate();

    // With slots 5001 and 5002, ending 5001 moves the item of 5002 to the position of slot 1 and
    // leaves the slots as 5002 and 5000. Ending 5002 just empties slot 2.
    if (m_slot1 != itemId) {
        if (m_slot2 == itemId) m_slot2 = kNoItem;
        return;
    }
    m_slot1 = kNoItem;
    if (m_slot2 == kNoItem) return;
    if (PKBaseItem* moved = getItem(m_slot2)) moved->setEffectPosition(getSlotPosition(1));
    m_slot1 = m_slot2;
    m_slot2 = kNoItem;
}

void PKItemsManager::setInstantDishActive(bool active)
{
    m_instantDish = active;
    if (!active) getItem(kInstantDish)->deactivate();
}

CCPoint PKItemsManager::getSlotPosition(int slot)
{
    return m_mode ? m_mode->getTopBarPoint(slot) : CCPoint(0, 0);
}

// A slot number other than 1 reads slot 2 here, whereas setSelectedItem ignores numbers other than
// 1 and 2.
int PKItemsManager::getSelectedItem(int slot) { return slot == 1 ? m_slot1 : m_slot2; }

void PKItemsManager::setSelectedItem(int slot, int itemId)
{
    if (slot == 1) m_slot1 = itemId;
    else if (slot == 2) m_slot2 = itemId;
}
