#pragma once

namespace cocos2d {
class CCNode;
}

// The pictures of recipe boards: a material, food or cooking ware drawn by its id, built at
// once so that its size is known before it is placed.
class PKRecipeIcon {
public:
    // Materials 2001-2998 (no organic effect, no shadow), foods 3001-3998 and cooking wares
    // 4001-4998 (not interactive); autoreleased, null for any other id.
    static cocos2d::CCNode* createItemIcon(int id);
    // The ware a recipe step of that cooking-ware family shows: the family at the level the
    // player owns, level 1 when none.
    static int wareIconId(int cookingWareType);
};
