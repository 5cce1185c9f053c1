#pragma once

#include <vector>

#include "base/CCGeometry.h"
#include "nodes/CCNode.h"

class PKRecipeStep;

// One step of a recipe drawn as a picture equation in a box: the inputs, an arrow, the
// cooking ware, an equal sign and the result. The inputs share their column and are
// arranged by their shapes (wide, square or tall) so that each keeps its proportions. The
// recipe book draws one group per step of a dish, the last one on the tip board picture.
class PKFoodStepGroup : public cocos2d::CCNode {
public:
    static constexpr float kWideThreshold = 1.5f;
    static constexpr float kTallThreshold = 2.0f / 3.0f;
    enum Shape { kWide, kSquare, kTall };

    // Where one input icon goes in the box and at what scale.
    struct Placement {
        cocos2d::CCPoint position;
        float scale = 0.f;
    };

    // Laid out in a W x H box whose lower-left corner is the group's origin; withBoard puts
    // the tip board picture behind the result. Autoreleased; null when it cannot be built.
    static PKFoodStepGroup* create(const PKRecipeStep& step, const cocos2d::CCSize& size, bool withBoard);

    // Same factory as the tip board's.
    static cocos2d::CCNode* createItemIcon(int id);

    static Shape shapeOf(const cocos2d::CCSize& iconSize);
    // The input column's arrangement for icons of these sizes in a W x H box, one placement
    // per icon in the given order; empty for a count other than 1 to 3.
    static std::vector<Placement> arrangeInputs(const std::vector<cocos2d::CCSize>& sizes, const cocos2d::CCSize& box);

    bool init(const PKRecipeStep& step, const cocos2d::CCSize& size, bool withBoard);

private:
    PKFoodStepGroup() = default;
};
