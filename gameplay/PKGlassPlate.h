#pragma once

#include <memory>

#include "gameplay/PKCookingWare.h"

// The holding plate (ware ids 4111-4118): a picture on which the chef parks any one item
// and takes it back later. It never cooks, breaks or shows booster effects; its state code
// stays IDLE.
class PKGlassPlate : public PKCookingWare {
public:
    PKGlassPlate(int wareId, PKCookingWareDelegate* delegate, bool interactive);
    ~PKGlassPlate() override;

    void onEnter() override;
    void setupSlots() override;
    void resetToIdle() override;
    int onItemDropped(std::vector<PKReachableItem*>* carried, int capacity) override;
    bool placeMaterials(std::vector<PKReachableItem*>& carried) override;
    void setPropEffect(int kind, bool skip) override {}

    // Parks a copy of the item (any kind) when nothing is held.
    bool holdItem(PKReachableItem* item);
    // The held item moves to the dish field (null when nothing was held).
    PKReachableItem* takeHeldItem();
    // The copy lying on the plate, or null.
    PKReachableItem* getHeldItem() const { return m_heldItem ? m_heldItem->item : nullptr; }
    const PKWareSlot* getHoldSlot() const { return m_holdSlot.get(); }

private:
    std::unique_ptr<PKWareSlot> m_holdSlot;
    std::unique_ptr<PKPlacedItem> m_heldItem;
};
