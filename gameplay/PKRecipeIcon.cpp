/*
 * Turns a content id into a picture node: the id's range picks the class that builds it, and an
 * enter and exit pass makes its size available before placement. A second lookup turns a ware
 * family into the id of the level to draw, which can then be passed to the first.
 */
#include "gameplay/PKRecipeIcon.h"

#include <algorithm>

#include "data/PKCookingWareManager.h"
#include "data/PKDataManager.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareFactory.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKMaterial.h"

using namespace cocos2d;

CCNode* PKRecipeIcon::createItemIcon(int id)
{
    CCNode* icon = nullptr;
    if (id >= 2001 && id <= 2998) {
        auto* material = new PKMaterial(id, false, false, 1);
        material->autorelease();
        icon = material;
    } else if (id >= 3001 && id <= 3998) {
        icon = PKFood::create(id);
    } else if (id >= 4001 && id <= 4998) {
        icon = PKCookingWareFactory::create(id, nullptr, false);
    }
    if (!icon) return nullptr;
    // Items build their picture when they enter; the board needs the size now.
    icon->onEnter();
    // Balances the manual enter, so the icon is not left running when a parent adds it and enters
    // it again.
    icon->onExit();
    return icon;
}

int PKRecipeIcon::wareIconId(int cookingWareType)
{
    // Level 1's record supplies the key name under which the level is stored. With family 4150,
    // level 3 gives 4153 and level 0 gives 4151.
    const PKCookingWareRecord* first = PKCookingWareManager::getInstance()->getCookingWareById(cookingWareType + 1);
    int level = first ? PKDataManager::getInstance()->getCookingwareLevel(first->keyName.c_str()) : 0;
    return cookingWareType + std::max(1, level);
}
