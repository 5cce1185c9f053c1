#pragma once

#include "gameplay/PKTableItem_Bonus.h"

// An extension box left by a nation customer: more time, customers or allowed losses,
// depending on the play mode. The gift box's armature with the box picture swapped in.
class PKTableItem_ExtendBox : public PKTableItem_Bonus {
public:
    static constexpr const char* kArmatureFile = "effects/gift/gift.ExportJson";
    static constexpr const char* kBoxBone = "layer0";
    static constexpr const char* kBoxFrame = "extendBox.png";

    // Null when the armature cannot be made.
    static PKTableItem_ExtendBox* create();

private:
    PKTableItem_ExtendBox() : PKTableItem_Bonus(kKindExtendBox) {}
};
