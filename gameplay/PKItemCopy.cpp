/*
 * Picks the copy's class by the item's kind; a dish that is not a PKFood is rebuilt from its id
 * alone.
 */
#include "gameplay/PKItemCopy.h"

#include "gameplay/PKFood.h"
#include "gameplay/PKMaterial.h"

PKReachableItem* PKItemCopy::create(const PKReachableItem& item)
{
    switch (item.getKind()) {
    case PKReachableItem::kKindDish:
        if (const auto* food = dynamic_cast<const PKFood*>(&item)) return new PKFood(*food);
        return new PKFood(item.getItemId());
    case PKReachableItem::kKindMaterial: return new PKMaterial(item, false, false);
    default: return nullptr;
    }
}
