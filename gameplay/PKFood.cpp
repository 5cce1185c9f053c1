/*
 * Builds a dish from its catalogue record and gives it a picture on its first entry into the
 * scene. Both lookups end in adopt, which keeps a pointer to the record; the getters read through
 * that pointer and fall back to null, zero, false or an empty string without one. The mystery flag
 * and organic count are set separately, and the flag matters until the display is built.
 */
#include "gameplay/PKFood.h"

#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "data/PKFoodManager.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

const char* const kMysteryFile = "effects/mystery/mystery.ExportJson";

} // namespace

PKFood::PKFood(const std::string& key) : PKReachableItem(kKindDish)
{
    // Stored before the lookup so that an unknown dish still keeps the key it was asked for; adopt
    // overwrites it with the record's own.
    m_keyName = key;
    adopt(PKFoodManager::getInstance()->getFoodByKey(key), key.c_str());
}

PKFood::PKFood(int foodId) : PKReachableItem(kKindDish)
{
    m_itemId = foodId;
    adopt(PKFoodManager::getInstance()->getFoodById(foodId), std::to_string(foodId).c_str());
}

// Copies the dish data and shares the record pointer. The base starts afresh and m_displayBuilt
// stays false, so the copy builds its own picture when it enters.
PKFood::PKFood(const PKFood& other) : PKReachableItem(kKindDish)
{
    m_organic = other.m_organic;
    m_itemId = other.m_itemId;
    m_keyName = other.m_keyName;
    m_displayName = other.m_displayName;
    m_record = other.m_record;
    m_organicCount = other.m_organicCount;
    m_mystery = other.m_mystery;
}

PKFood* PKFood::create(int foodId)
{
    PKFood* food = new PKFood(foodId);
    food->autorelease();
    return food;
}

PKFood* PKFood::create(const std::string& key)
{
    PKFood* food = new PKFood(key);
    food->autorelease();
    return food;
}

void PKFood::adopt(const PKFoodRecord* record, const char* lookup)
{
    m_record = record;
    if (!record) {
        CCLOG("PKFood: no food '%s' in the food catalogue", lookup);
        return;
    }
    m_itemId = record->id;
    m_keyName = record->keyName;
    m_displayName = record->name;
}

const PKRecipeStepList* PKFood::getRecipeSteps() const { return m_record ? &m_record->recipeSteps : nullptr; }

std::string PKFood::getRecordKey() const { return m_record ? m_record->keyName : std::string(); }

bool PKFood::isBurnFood() const { return m_record && m_record->isBurnFood; }

int PKFood::getPrice() const { return m_record ? m_record->price : 0; }

void PKFood::setOrganicCount(int count)
{
    // Flag and count change together; zero or less makes the dish non-organic.
    m_organic = count > 0;
    m_organicCount = count;
}

int PKFood::getOrganicBonus() const
{
    int price = getPrice();
    int materialCount = m_record ? m_record->materialCount : 0;
    // A dish without materials has nothing organic to pay for.
    if (price == 0 || !m_organic || materialCount <= 0) return 0;
    // Rounded to the nearest coin, while the bonus below is cut down. Price 10 with 4 materials
    // gives 3 each; one organic material then pays 4 (from 4.5), two pay 9.
    int perMaterial = static_cast<int>(static_cast<float>(price) / static_cast<float>(materialCount) + 0.5f);
    return static_cast<int>(perMaterial * m_organicCount * 1.5);
}

void PKFood::onEnter()
{
    // Built once: recipe boards enter an icon by hand to size it before adding it, and the
    // later real entry neither rebuilds nor refits it (it still enters as a node).
    if (m_displayBuilt) {
        CCNodeRGBA::onEnter();
        return;
    }
    // Set before loading, so a picture that fails to load is not tried again on later entries.
    m_displayBuilt = true;

    CCNode* display = nullptr;
    if (m_mystery) {
        display = PKArmatureEffects::createPlaying(kMysteryFile);
    } else if (m_record && !m_record->texturePath.empty()) {
        display = CCSprite::create(m_record->texturePath.c_str());
        if (!display) CCLOG("PKFood: cannot load '%s'", m_record->texturePath.c_str());
    }
    if (!display) {
        PKReachableItem::onEnter();
        return;
    }
    addChild(display);
    setContentSize(display->getContentSize());
    PKReachableItem::onEnter();
    CCRect box = display->boundingBox();
    // The display's box is relative to the dish, so the dish's position is added: a 40 x 40 box at
    // (-20, -20) in a dish at (100, 50) becomes (80, 30). Computed on the first entry; moving the
    // dish later does not update it here.
    m_touchRect = CCRect(box.origin.x + getPositionX(), box.origin.y + getPositionY(), box.size.width, box.size.height);
}
