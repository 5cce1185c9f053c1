#pragma once

class PKReachableItem;

// The copies the chef carries, a ware holds and a hand shows: a dish (kind 3) becomes a new
// PKFood with the dish's organic count, a material (kind 1) a new PKMaterial (neither shadowed
// nor with its organic effect). The caller owns the returned reference.
class PKItemCopy {
public:
    // Null for any other kind.
    static PKReachableItem* create(const PKReachableItem& item);
};
