#pragma once

#include "gameplay/PKTableItem_Bonus.h"

// A gift box of coins left by a generous customer; the play mode adds its coins to the score.
class PKTableItem_GiftBox : public PKTableItem_Bonus {
public:
    static constexpr const char* kArmatureFile = "effects/gift/gift.ExportJson";

    // Null when the armature cannot be made.
    static PKTableItem_GiftBox* create(int coins);

    int getCoins() const { return m_coins; }

private:
    PKTableItem_GiftBox() : PKTableItem_Bonus(kKindGiftBox) {}

    int m_coins = 0;
};
