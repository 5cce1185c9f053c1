#pragma once

#include "gameplay/PKTableItem_Bonus.h"

// A magic heart left by a friend customer; taking it starts heart mode.
class PKTableItem_LikeHeart : public PKTableItem_Bonus {
public:
    static constexpr const char* kArmatureFile = "effects/magicSmile/magicSmile.ExportJson";

    // Null when the armature cannot be made.
    static PKTableItem_LikeHeart* create();

protected:
    float consumeFadeSeconds() const override { return 0.5f; }
    bool playsOpeningMovement() const override { return false; }

private:
    PKTableItem_LikeHeart() : PKTableItem_Bonus(kKindMagicHeart) {}
};
