/*
 * Runs one piece of kitchen equipment, from building its picture and slots to taking ingredients,
 * showing the dish and handing it over. A constructor looks up the catalogue record and calls
 * init; onEnter then builds the body, enters the idle state and measures the touch area, and
 * onExit takes it all down. A drop goes through onItemDropped, which places copies of carried
 * items, and once the placed set completes a recipe the result is stored and an event starts the
 * cooking. Phase changes are sent as events to m_stateMachine, while m_stateCode decides what a
 * drop, reset or booster may do. Child nodes are found again by tag, so the tag arithmetic must
 * agree in all the methods that add, move or remove them.
 */
#include "gameplay/PKCookingWare.h"

#include <algorithm>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/datas/CCDatas.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureEffects.h"
#include "core/PKArmatureFileRegistry.h"
#include "data/PKCookingWareManager.h"
#include "data/PKFoodManager.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareDelegate.h"
#include "gameplay/PKCookingWareEvent.h"
#include "gameplay/PKCookingWareStateIdle.h"
#include "gameplay/PKCookingwareWastageManager.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKItemCopy.h"
#include "gameplay/PKMaterial.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprites/CCSprite.h"
#include "ui/PKAsyncLoadingLayer.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kMaterialBackground = "CookingWare/ck_material_bg.png";
const char* const kFoodBackground = "CookingWare/ck_food_bg.png";
const char* const kClockFace = "CookingWare/clock/ck_work_clock.png";
const char* const kRepairIconFile = "CookingWare/broken/repairIcon.ExportJson";
const char* const kCleanEffectFile = "effects/cleanEffect/cleanEffect.ExportJson";
const char* const kInstaCookEffectFile = "CookingWare/Effect/instaCookEffect.ExportJson";
const char* const kNeverBurnEffectFile = "CookingWare/Effect/neverBurnEffect.ExportJson";
const ccColor3B kPressed = {200, 200, 200};

// The size of a picture file (zero when it cannot be loaded).
CCSize pictureSize(const char* file)
{
    CCSprite* sprite = CCSprite::create(file);
    if (!sprite) {
        CCLOG("PKCookingWare: cannot load '%s'", file);
        return CCSize(0, 0);
    }
    // The sprite is made only to be measured; it is never added to a parent, so the autorelease
    // pool frees it.
    return sprite->getContentSize();
}

CCRect unionOf(const CCRect& a, const CCRect& b)
{
    float minX = std::min(a.getMinX(), b.getMinX());
    float minY = std::min(a.getMinY(), b.getMinY());
    float maxX = std::max(a.getMaxX(), b.getMaxX());
    float maxY = std::max(a.getMaxY(), b.getMaxY());
    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

// Declared ahead because childrenBox and boxInParent call each other, going down through nested
// containers.
CCRect boxInParent(CCNode* child);

// The union of the children's boxes in the node's own space.
bool childrenBox(CCNode* node, CCRect& out)
{
    bool any = false;
    for (unsigned i = 0; i < node->getChildrenCount(); ++i) {
        CCRect box = boxInParent(static_cast<CCNode*>(node->getChildren()->objectAtIndex(i)));
        // The first box is taken as it is. Joining it with the untouched out rectangle would
        // stretch the result towards whatever that held, such as the origin.
        out = any ? unionOf(out, box) : box;
        any = true;
    }
    return any;
}

// A child's box as the ware counts it: nodes anchored at 0 draw their content centred on
// their position (one child) or are containers (measured by their children).
CCRect boxInParent(CCNode* child)
{
    CCRect box = child->boundingBox();
    const CCPoint& anchor = child->getAnchorPoint();
    if (anchor.x == 0) {
        if (child->getChildrenCount() < 2) {
            // Moves the box back by half its size to centre it on the position: a node at x 100
            // with width 40 goes from 100..140 to 80..120.
            box.origin.x -= box.size.width / 2;
            box.origin.y -= box.size.height / 2;
        } else {
            CCRect inner;
            // The return value can be ignored, as this branch has at least two children and inner
            // is therefore filled.
            childrenBox(child, inner);
            box = CCRectApplyAffineTransform(inner, child->nodeToParentTransform());
        }
    } else if (box.origin.x == 0 || box.origin.y == 0) {
        box.origin.x -= anchor.x * box.size.width;
        box.origin.y -= anchor.y * box.size.height;
    }
    return box;
}

} // namespace

// --- construction ------------------------------------------------------------------------

PKCookingWare::PKCookingWare(const std::string& wareKey, PKCookingWareDelegate* delegate, bool interactive) :
    PKReachableItem(kKindCookingWare), m_stateMachine(this)
{
    m_keyName = wareKey;
    m_record = PKCookingWareManager::getInstance()->getCookingWareByKey(wareKey);
    // With an unknown key the constructor stops before init, so the object has no record and gets
    // no id, name or delegate from here. Later methods test m_record for this reason.
    if (!m_record) {
        CCLOG("PKCookingWare: no cooking ware '%s' in the catalogue", wareKey.c_str());
        return;
    }
    m_itemId = m_record->id;
    m_displayName = m_record->name;
    m_delegate = delegate;
    m_interactive = interactive;
    // Comes after m_record and m_delegate are set, because init reads both. Being called from a
    // constructor, it runs this class's version even when a derived object is being built.
    init();
}

PKCookingWare::PKCookingWare(int wareId, PKCookingWareDelegate* delegate, bool interactive) :
    PKReachableItem(kKindCookingWare), m_stateMachine(this)
{
    m_record = PKCookingWareManager::getInstance()->getCookingWareById(wareId);
    if (!m_record) {
        CCLOG("PKCookingWare: no cooking ware %d in the catalogue", wareId);
        return;
    }
    m_itemId = wareId;
    m_keyName = m_record->keyName;
    m_displayName = m_record->name;
    m_delegate = delegate;
    m_interactive = interactive;
    init();
}

// Only the dish needs an explicit release. The placed copies belong to the child list and go with
// it.
PKCookingWare::~PKCookingWare() { releaseDish(); }

bool PKCookingWare::init()
{
    m_slotName = m_record ? m_record->position : std::string();
    m_twinId = m_record ? m_record->twinsId : 0;
    m_skinLevel = getLevel();
    m_slotsReady = false;
    m_servingsLeft = 0;
    // Minus one means that no booster override is active, for this value and the next.
    m_cookTimeOverride = -1;
    m_burnTimeOverride = -1;
    m_cookTime = 0;
    m_maxItems = 3;
    m_brokenPending = false;
    m_repairStarted = false;
    m_stateCode = kWareIdle;
    m_recipes.clear();
    m_placedItems.clear();
    m_materialSlots.clear();
    PKAsyncLoadingLayer* loader = m_delegate ? m_delegate->getGameLayer() : nullptr;
    if (loader && m_record && !m_record->texturePath.empty()) {
        // The same path field names an armature file when the record has an armature name, and a
        // plain texture otherwise.
        if (!m_record->armatureName.empty()) {
            loader->addArmature(m_record->texturePath);
        } else {
            loader->addTexture(m_record->texturePath);
        }
    }
    return true;
}

int PKCookingWare::getLevel() const { return m_record ? m_record->level : 0; }

int PKCookingWare::getFamilyBaseId() const { return m_record ? m_record->familyBase : 0; }

bool PKCookingWare::isDrinkMachineId() const
{
    return (m_itemId >= 4121 && m_itemId <= 4138) || (m_itemId >= 4201 && m_itemId <= 4218);
}

PKCookingWareArmature* PKCookingWare::getArmature() const
{
    // Null for a ware drawn as a plain sprite or without a body, so callers must test the result.
    return m_visualKind == 1 ? dynamic_cast<PKCookingWareArmature*>(m_body) : nullptr;
}

// --- slots and entry ---------------------------------------------------------------------

bool PKCookingWare::startSetup()
{
    // Returns true only on the first call, and only for an interactive ware with an armature. The
    // flag is set before the other checks, so a ware that fails them is not tried again until init
    // clears it.
    if (m_slotsReady) return false;
    m_slotsReady = true;
    if (!m_interactive || !m_record) return false;
    if (m_record->armatureName.empty()) {
        m_visualKind = 2;
        return false;
    }
    return true;
}

void PKCookingWare::setupSlots()
{
    if (!startSetup()) return;
    // The sushi mat's second level is drawn with the first level's pictures.
    if (m_itemId >= 4181 && m_itemId <= 4188 && getLevel() == 2) m_skinLevel = 1;
    PKCookingWareArmature* armature = createBody();
    // The lowered level holds only while createBody applies the skin. It is put back before the
    // null check, so it is restored even when no body could be made.
    m_skinLevel = getLevel();
    if (!armature) return;

    CCSize materialSize = pictureSize(kMaterialBackground);
    const char* materialBones[] = {"m1", "m2", "m3"};
    for (int i = 0; i < 3; ++i) {
        CCBone* bone = armature->getBone(materialBones[i]);
        if (!bone) {
            CCLOG("PKCookingWare: armature '%s' has no bone '%s'", m_record->armatureName.c_str(), materialBones[i]);
            // The index is kept for the other bones, so a missing bone leaves a gap in the map and
            // tryPlaceItem refuses an item when its turn falls on that gap.
            continue;
        }
        CCBaseData* info = bone->getWorldInfo();
        PKWareSlot slot;
        slot.position = CCPoint(info->x, info->y);
        // The bone's scale sets the slot size: a picture 80 wide on a bone scaled 0.5 gives a slot
        // 40 wide.
        slot.size = CCSize(materialSize.width * info->scaleX, materialSize.height * info->scaleY);
        slot.zOrder = i;
        // Backgrounds use the base tag plus 0 to 2, and the item lying on each uses its
        // background's tag plus 3. For slot 1 that is base + 1 and base + 4.
        slot.tag = kTagMaterialBg + i;
        m_materialSlots[i] = slot;
    }
    // Gives null when the bone is missing, so m_foodSlot and m_clockSlot must be tested before
    // use.
    auto slotAtBone = [&](const char* name, const char* picture, int z, int tag) -> std::unique_ptr<PKWareSlot> {
        CCBone* bone = armature->getBone(name);
        if (!bone) {
            CCLOG("PKCookingWare: armature '%s' has no bone '%s'", m_record->armatureName.c_str(), name);
            return nullptr;
        }
        CCBaseData* info = bone->getWorldInfo();
        CCSize size = pictureSize(picture);
        auto slot = std::make_unique<PKWareSlot>();
        slot->position = CCPoint(info->x, info->y);
        slot->size = CCSize(size.width * info->scaleX, size.height * info->scaleY);
        slot->zOrder = z;
        slot->tag = tag;
        return slot;
    };
    m_foodSlot = slotAtBone("food", kFoodBackground, 1, kTagFoodBg);
    m_clockSlot = slotAtBone("clock", kClockFace, 2, kTagClock);
    if (m_record->defaultFoodId != 0) addRecipe(m_record->defaultFoodId);
}

PKCookingWareArmature* PKCookingWare::createBody()
{
    // Loaded already when the play screen's loader had it; tests and dialogs load it here.
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(m_record->texturePath.c_str());
    PKArmatureFileRegistry::addFile(m_record->texturePath);
    PKCookingWareArmature* armature = PKCookingWareArmature::create(m_record->armatureName);
    if (!armature) {
        // A ware without its body shows nothing and cooks nothing, but does not fail.
        m_visualKind = 2;
        return nullptr;
    }
    m_visualKind = 1;
    armature->applyLevelSkin(this);
    armature->getAnimation()->playWithIndex(PKCookingWareArmature::kCreated);
    m_body = armature;
    return armature;
}

void PKCookingWare::onEnter()
{
    // Must come first: it may create the armature body, and only when it leaves m_body empty is
    // the thumbnail sprite used below.
    setupSlots();
    if (m_record && !m_record->texturePath.empty()) {
        if (!m_body) {
            m_body = CCSprite::create(m_record->thumbnail.c_str());
            if (!m_body) CCLOG("PKCookingWare: cannot load '%s'", m_record->thumbnail.c_str());
        }
        if (m_body && !m_body->getParent()) {
            addChild(m_body, 0);
            setContentSize(m_body->getContentSize());
        }
        setShowTouchRect(false);
        enterIdleState();
    }
    PKReachableItem::onEnter();
    computeTouchRect();
    // The area of the ware with nothing on it. It is restored when cooking starts and when the
    // dish is taken, undoing the growth caused by item and dish pictures.
    m_savedTouchRect = m_touchRect;
}

void PKCookingWare::onExit()
{
    PKReachableItem::onExit();
    // Sent before anything is removed, so that the states can still reach the ware's children and
    // slots.
    feed(kWareEventExit);
    removeAllChildren();
    // The child list owned the body and the two marks, so these pointers are dropped without a
    // release.
    m_body = nullptr;
    m_acceptedMark = nullptr;
    m_orderCountBadge = nullptr;
    m_foodSlot.reset();
    m_clockSlot.reset();
    // The dish has lost its parent by now, but the ware still holds its own reference to it, which
    // is given up here.
    releaseDish();
    m_result.reset();
    m_recipes.clear();
    m_placedItems.clear();
    m_materialSlots.clear();
}

void PKCookingWare::enterIdleState()
{
    // A ware that is only displayed never gets the idle state from here.
    if (!m_interactive) return;
    m_stateMachine.changeState(new PKCookingWareStateIdle(&m_stateMachine));
}

void PKCookingWare::feed(int kind, int64_t value)
{
    m_stateMachine.handleEvent(PKCookingWareEvent::create(kind, value));
}

// --- geometry ----------------------------------------------------------------------------

void PKCookingWare::computeTouchRect()
{
    CCRect box;
    if (!childrenBox(this, box)) box = CCRect(0, 0, 0, 0);
    // The children's boxes are in the ware's own space; the touch rectangle is kept in the
    // parent's space, so it goes stale if the ware moves without a new call.
    m_touchRect = CCRectApplyAffineTransform(box, nodeToParentTransform());
}

void PKCookingWare::scaleToFit(CCNode* node, const CCSize& size)
{
    const CCSize& content = node->getContentSize();
    // An empty node keeps its scale, which avoids a division by zero.
    if (content.width <= 0 || content.height <= 0) return;
    // The smaller ratio keeps the proportions and fits both sides: 100 x 50 into 40 x 40 gives
    // min(0.4, 0.8) = 0.4, so 40 x 20. Small nodes are enlarged in the same way.
    node->setScale(std::min(size.width / content.width, size.height / content.height));
}

// The tag is passed separately because several nodes share a slot: the cooking dish and the ready
// dish both stand in the food slot under different tags.
void PKCookingWare::addAtSlot(CCNode* node, const PKWareSlot& slot, int tag)
{
    node->setPosition(slot.position);
    addChild(node, slot.zOrder, tag);
    scaleToFit(node, slot.size);
}

void PKCookingWare::addFoodBackground(const PKWareSlot& slot, const CCPoint& position)
{
    CCSprite* background = CCSprite::create(kFoodBackground);
    if (!background) {
        CCLOG("PKCookingWare: cannot load '%s'", kFoodBackground);
        return;
    }
    background->setPosition(position);
    addChild(background, slot.zOrder, kTagFoodBg);
    scaleToFit(background, slot.size);
}

void PKCookingWare::addAtBone(CCNode* node, CCBaseData* bone, int z, int tag)
{
    // Callers may pass the result of a failed creation straight in. With a null bone the node is
    // still added, at its own position and scale.
    if (!node) return;
    if (bone) {
        node->setPosition(CCPoint(bone->x, bone->y));
        node->setScale(bone->scaleX);
    }
    addChild(node, z, tag);
}

// --- recipes and hand-over ---------------------------------------------------------------

void PKCookingWare::addRecipe(int foodId)
{
    const PKRecipeStepList* steps = PKFoodManager::getInstance()->getRecipeStepsById(foodId);
    if (!steps || steps->empty()) {
        CCLOG("PKCookingWare: food %d has no recipe; not added to ware %d", foodId, m_itemId);
        return;
    }
    // Only the last step of the food's recipe becomes a candidate for this ware.
    m_recipes.addCandidate(&steps->back());
}

std::vector<int> PKCookingWare::getPlacedItemIds() const
{
    // The list is in slot order, whatever order the map has: item 9 in slot 0 and item 7 in slot 1
    // give {9, 7}. A slot number outside the list is ignored and leaves a 0.
    std::vector<int> ids(m_placedItems.size(), 0);
    for (const auto& [id, placed] : m_placedItems)
        if (placed.slotIndex >= 0 && placed.slotIndex < static_cast<int>(ids.size())) ids[placed.slotIndex] = id;
    return ids;
}

// Puts a copy of the item into the next slot if an open recipe needs it. The original is left
// untouched; releasing it is up to placeMaterials.
bool PKCookingWare::tryPlaceItem(PKReachableItem* item)
{
    if (!item || (m_stateCode != kWareIdle && m_stateCode != kWareHolding)) return false;
    int id = item->getItemId();
    // Items are keyed by id, so a ware holds at most one of each kind.
    if (m_placedItems.count(id) || !m_recipes.needed(id)) return false;
    // The count serves as the next slot number, which works only while the used slots run from 0
    // without gaps. compactPlacedItems restores that after an item is given back.
    int slotIndex = static_cast<int>(m_placedItems.size());
    auto slot = m_materialSlots.find(slotIndex);
    // A ware without material slots takes nothing.
    if (slot == m_materialSlots.end()) return false;
    // Narrows the open recipes to those that fit this item. It waits for the slot check, so that
    // an item with no slot to go to does not close any recipe.
    m_recipes.prune(id);

    PKReachableItem* copy = PKItemCopy::create(*item);
    if (!copy) return false;
    // After addAtSlot the child list holds the reference, and the map keeps a bare pointer.
    // Removing the child therefore ends the life of the copy, and its map entry must go too.
    copy->autorelease();
    m_placedItems[id] = PKPlacedItem {copy, slotIndex};
    if (CCSprite* background = CCSprite::create(kMaterialBackground)) {
        addAtSlot(background, slot->second, slot->second.tag);
    } else {
        CCLOG("PKCookingWare: cannot load '%s'", kMaterialBackground);
    }
    addAtSlot(copy, slot->second, slot->second.tag + 3);
    m_stateCode = kWareHolding;
    computeTouchRect();
    return true;
}

bool PKCookingWare::placeMaterials(std::vector<PKReachableItem*>& carried)
{
    bool placed = false;
    for (auto it = carried.begin(); it != carried.end();) {
        if (tryPlaceItem(*it)) {
            (*it)->release();
            // The carried list owned a reference to the item. It is released just before, as the
            // ware now has a copy, and erase gives the next position to go on from.
            it = carried.erase(it);
            placed = true;
        } else {
            ++it;
        }
    }
    // Checked once after all carried items were offered, so that a recipe complete with fewer
    // items does not start while another one is still waiting in the list.
    if (placed) checkRecipeComplete();
    return placed;
}

bool PKCookingWare::checkRecipeComplete()
{
    if (m_stateCode == kWareBroken) return false;
    if (!m_result) m_result = std::make_unique<PKCookResult>();
    const PKRecipeStep* step = m_recipes.findComplete(m_placedItems.size());
    if (!step) {
        // A food id of 0 marks that there is no result; onCookingStarted and onFoodReady test for
        // it.
        m_result->foodId = 0;
        return false;
    }
    int organic = 0;
    for (const auto& [id, placed] : m_placedItems) {
        if (auto* material = dynamic_cast<PKMaterial*>(placed.item)) {
            organic += material->isOrganic() ? 1 : 0;
        } else if (auto* dish = dynamic_cast<PKFood*>(placed.item)) {
            // An organic dish used as an ingredient brings its whole count: an organic material
            // plus an organic dish with count 2 gives 3.
            organic += dish->isOrganic() ? dish->getOrganicCount() : 0;
        }
    }
    m_result->foodId = step->foodId;
    m_result->organicCount = organic;
    // Sent after the result is filled in, because onCookingStarted and onFoodReady take the food
    // id and the organic count from it.
    feed(kWareEventStartCooking, step->foodId);
    return true;
}

void PKCookingWare::rebuildOpenRecipes()
{
    std::vector<int> ids;
    for (const auto& [id, placed] : m_placedItems) ids.push_back(id);
    m_recipes.rebuild(ids);
}

// Picks the slot whose item goes back to the chef, or -1 for none. It tries out combinations on
// m_recipes itself, so the open recipes must be rebuilt from the placed items before returning.
int PKCookingWare::chooseItemToGiveBack(const std::vector<PKReachableItem*>& carried, int capacity)
{
    int n = static_cast<int>(carried.size());
    int result = -1;
    if (m_placedItems.size() == 1) {
        m_recipes.reset(-1);
        // A free hand can take the single item at once. With full hands it comes off only if a
        // carried item is needed here and can take its place.
        if (n < capacity) {
            result = 0;
        } else {
            result = -1;
            for (const PKReachableItem* item : carried)
                if (m_recipes.needed(item->getItemId())) result = 0;
        }
    } else {
        bool found = false;
        for (const auto& [id, placed] : m_placedItems) {
            // Each round asks whether this placed item together with the carried ones still fits
            // some recipe. If so, it stays and another one is given back.
            m_recipes.reset(n + 1);
            m_recipes.prune(id);
            for (const PKReachableItem* item : carried) {
                if (m_recipes.noneOpen()) break;
                m_recipes.prune(item->getItemId());
            }
            if (!m_recipes.noneOpen()) {
                // Keeping slot 0 gives back slot 1; keeping any other slot gives back slot 0.
                result = placed.slotIndex == 0 ? 1 : 0;
                found = true;
                break;
            }
        }
        // When no combination fits, slot 0 is emptied if there is a free hand; with full hands
        // nothing is given back.
        if (!found) result = n < capacity ? 0 : -1;
    }
    rebuildOpenRecipes();
    return result;
}

PKReachableItem* PKCookingWare::giveBackPlacedItem(std::vector<PKReachableItem*>& carried, int capacity)
{
    // The dish field is about to hold the returned copy, so whatever it still holds is released
    // first.
    releaseDish();
    if (m_placedItems.empty()) return nullptr;
    int slotIndex = chooseItemToGiveBack(carried, capacity);
    if (slotIndex < 0) return nullptr;
    for (auto it = m_placedItems.begin(); it != m_placedItems.end(); ++it) {
        if (it->second.slotIndex != slotIndex) continue;
        // Copied before the children are removed, since the child list is what keeps the placed
        // item alive.
        PKReachableItem* copy = PKItemCopy::create(*it->second.item);
        int tag = kTagMaterialBg + slotIndex;
        removeChildByTag(tag);
        removeChildByTag(tag + 3);
        m_placedItems.erase(it);
        rebuildOpenRecipes();
        // Held in the dish field until the caller takes it.
        m_dish = copy;
        // Returning at once matters, because erase has made the loop's iterator invalid.
        return copy;
    }
    return nullptr;
}

// Closes the gap left by a returned item. When slot 0 was emptied and one item remains in slot 1,
// that item and its background move to slot 0 and take its tags, so the next item placed gets
// number 1.
void PKCookingWare::compactPlacedItems()
{
    int index = 0;
    for (auto& [id, placed] : m_placedItems) {
        int oldTag = kTagMaterialBg + placed.slotIndex;
        auto slot = m_materialSlots.find(index);
        CCNode* background = getChildByTag(oldTag);
        CCNode* item = getChildByTag(oldTag + 3);
        placed.slotIndex = index++;
        if (slot == m_materialSlots.end()) continue;
        if (background) {
            background->setPosition(slot->second.position);
            background->setTag(slot->second.tag);
        }
        if (item) {
            item->setPosition(slot->second.position);
            item->setTag(slot->second.tag + 3);
        }
    }
}

bool PKCookingWare::canSwapForReadyDish(const std::vector<PKReachableItem*>& carried) const
{
    // A ware about to break goes to repair once the dish is off, so it cannot take an item in
    // exchange.
    if (m_brokenPending) return false;
    for (const PKReachableItem* item : carried) {
        int id = item->getItemId();
        if (!m_placedItems.count(id) && m_recipes.needed(id)) return true;
    }
    return false;
}

void PKCookingWare::removePlacedItems()
{
    for (const auto& [id, placed] : m_placedItems) {
        int tag = kTagMaterialBg + placed.slotIndex;
        removeChildByTag(tag);
        removeChildByTag(tag + 3);
    }
    m_placedItems.clear();
}

void PKCookingWare::onCookingStarted()
{
    // The placed items are no longer needed, as checkRecipeComplete has already stored the food
    // and its organic count. The recipes are then rebuilt for an empty ware.
    removePlacedItems();
    rebuildOpenRecipes();
    m_touchRect = m_savedTouchRect;
    hideCookingDish();
    if (!m_foodSlot || !m_result || m_result->foodId == 0) return;
    // Where the ready dish will stand, without its plate: the clock keeps above it.
    if (PKFood* cooking = PKFood::create(m_result->foodId)) addAtSlot(cooking, *m_foodSlot, kTagCookingDish);
}

void PKCookingWare::hideCookingDish()
{
    if (CCNode* cooking = getChildByTag(kTagCookingDish)) cooking->removeFromParent();
}

CCNode* PKCookingWare::getCookingDish() const
{
    return const_cast<PKCookingWare*>(this)->getChildByTag(kTagCookingDish);
}

// Handles a drop according to the state and reports what happened: 2 items placed, 3 one given
// back, 4 both, 1 dish taken, 5 broken ware, 0 nothing, -1 and -2 refused because the hands are
// full. Each pointer in the carried list stands for an owned reference, which placing releases and
// handing over adds.
int PKCookingWare::onItemDropped(std::vector<PKReachableItem*>* carried, int capacity)
{
    hideAcceptedMarkLater();
    if (!carried) return 0;
    switch (m_stateCode) {
    case kWareIdle:
    case kWareHolding: {
        if (placeMaterials(*carried)) return 2;
        // With a capacity of 2 and m_maxItems of 3, two carried items and two placed ones end
        // here: nothing could be placed, and nothing is exchanged.
        if (static_cast<int>(carried->size()) == capacity && static_cast<int>(m_placedItems.size()) >= m_maxItems - 1)
            return -2;
        PKReachableItem* given = giveBackPlacedItem(*carried, capacity);
        if (m_placedItems.empty()) {
            m_stateCode = kWareIdle;
        } else if (!checkRecipeComplete()) {
            // Compacting is needed only when the remaining items do not already make a complete
            // recipe and start cooking.
            compactPlacedItems();
        }
        rebuildOpenRecipes();
        // Runs before the returned item joins the carried list; otherwise that item could go
        // straight back onto the ware.
        bool placed = placeMaterials(*carried);
        if (!given) return placed ? 2 : 0;
        carried->push_back(given);
        // The reference now belongs to the carried list. Calling releaseDish here instead would
        // free an item the chef is holding.
        m_dish = nullptr;
        return placed ? 4 : 3;
    }
    case kWareBroken:
        // The repair starts once; later drops during the repair still report 5.
        if (!m_repairStarted) {
            m_repairStarted = true;
            feed(kWareEventStartRepair);
        }
        return 5;
    case kWareFoodReady: {
        bool full = static_cast<int>(carried->size()) >= capacity;
        // With full hands a dish is only swapped for an item that goes onto the now empty
        // ware; a ware that keeps serving takes nothing, so the chef would hold three.
        if (full && (!canSwapForReadyDish(*carried) || keepsServingAfterTake())) return -1;
        PKFood* dish = onFoodTaken(true);
        // Places items before the dish is added, which frees a hand for the dish and keeps the
        // dish itself from being offered to the ware.
        placeMaterials(*carried);
        if (dish) carried->push_back(dish);
        m_dish = nullptr;
        return 1;
    }
    default: return 0;
    }
}

// --- the dish ----------------------------------------------------------------------------

void PKCookingWare::releaseHeld(PKReachableItem* item)
{
    if (!item) return;
    // Taking it off the ware drops the child list's reference, and the release below drops the
    // ware's own. An item with another parent stays where it is.
    if (item->getParent() == this) item->removeFromParent();
    item->release();
}

void PKCookingWare::releaseDish()
{
    releaseHeld(m_dish);
    m_dish = nullptr;
}

void PKCookingWare::showRepairIcon()
{
    PKCookingWareArmature* armature = getArmature();
    CCArmature* icon = PKArmatureEffects::createPlaying(kRepairIconFile);
    addAtBone(icon, armature ? armature->getRepairIconInfo() : nullptr, 0, kTagRepair);
}

void PKCookingWare::onFoodReady()
{
    if (!m_foodSlot) return;
    addFoodBackground(*m_foodSlot, m_foodSlot->position);
    if (m_result && m_result->foodId != 0) {
        releaseDish();
        // The reference from new is the ware's own and the child list adds a second, so the dish
        // survives being taken off the ware in onFoodTaken.
        PKFood* dish = new PKFood(m_result->foodId);
        dish->setOrganicCount(m_result->organicCount);
        m_dish = dish;
        addAtSlot(dish, *m_foodSlot, kTagDish);
        m_servingsLeft = m_record->makeCount;
        if (m_delegate) m_delegate->onFoodCooked(this, dish);
        if (PKCookingWareArmature* armature = getArmature()) armature->setRepairBonesShown(false);
        PKCookingwareWastageManager* wastage = m_delegate ? m_delegate->getWastageManager() : nullptr;
        // The order of the tests matters: addUse runs for each dish made, even on a ware whose
        // record has no wastage, but only a ware with wastage resets the counter and breaks.
        if (wastage && wastage->addUse() && m_record->wastage) {
            wastage->reset();
            // The ware only breaks after the dish has been taken: onFoodTaken sees this flag and
            // sends the break-down event.
            m_brokenPending = true;
            m_repairStarted = false;
            showRepairIcon();
        }
    }
    computeTouchRect();
}

void PKCookingWare::burnFood()
{
    if (!m_foodSlot) return;
    // Frees the good dish first. The burnt one takes over its slot, its tag and the ware's single
    // owned reference.
    releaseDish();
    PKFood* burnt = new PKFood(std::string("Burn food"));
    m_dish = burnt;
    addAtSlot(burnt, *m_foodSlot, kTagDish);
    if (m_delegate) m_delegate->onFoodBurnt(this, burnt);
}

PKFood* PKCookingWare::onFoodTaken(bool keepServing)
{
    removeChildByTag(kTagFoodBg);
    // Only the child list's reference goes; m_dish keeps the dish alive for the caller.
    if (m_dish && m_dish->getParent() == this) m_dish->removeFromParent();
    feed(kWareEventFoodTaken);
    if (m_result) *m_result = PKCookResult();
    m_touchRect = m_savedTouchRect;
    // Reported for each dish taken, with false when the ware stays whole.
    if (m_delegate) m_delegate->onWareBroken(this, m_brokenPending);
    if (m_brokenPending) {
        removeChildByTag(kTagRepair);
        feed(kWareEventBreakDown);
    }
    // The dish is still owned through m_dish. A caller that keeps it must clear that field, as
    // onItemDropped does; otherwise the next releaseDish frees it.
    return getDish();
}

PKFood* PKCookingWare::getDish() const { return dynamic_cast<PKFood*>(m_dish); }

void PKCookingWare::showOrderCount(int servings)
{
    // The old badge goes first, so a count other than 2 or 3 simply leaves the dish without one.
    if (m_orderCountBadge) {
        m_orderCountBadge->removeFromParent();
        m_orderCountBadge = nullptr;
    }
    const char* frame = servings == 3 ? "orderCount3.png" : servings == 2 ? "orderCount2.png" : nullptr;
    CCNode* dish = getChildByTag(kTagDish);
    if (!frame || !dish) return;
    m_orderCountBadge = CCSprite::createWithSpriteFrameName(frame);
    if (!m_orderCountBadge) {
        CCLOG("PKCookingWare: no sprite frame '%s'", frame);
        return;
    }
    // On the dish's upper right, in the dish's own space.
    const CCSize& size = dish->getContentSize();
    int family = getFamilyBaseId();
    float lift = (family == 4200 || family == 4210) ? 18.f : 0.f;
    // For a dish of 100 x 80 this is (20, 24), or (20, 42) for the two families with the lift.
    m_orderCountBadge->setPosition(CCPoint(0.2f * size.width, 0.3f * size.height + lift));
    m_orderCountBadge->setScale(0.8f);
    dish->addChild(m_orderCountBadge, m_foodSlot ? m_foodSlot->zOrder : 1, kTagDish);
}

// --- state hooks -------------------------------------------------------------------------

void PKCookingWare::checkBrokenPending()
{
    // The flag stays set after the break-down event; playCleanEffect or resetToIdle clears it.
    if (!m_brokenPending) return;
    if (PKCookingWareArmature* armature = getArmature()) armature->setRepairBonesShown(false);
    feed(kWareEventBreakDown);
}

void PKCookingWare::playCleanEffect()
{
    m_brokenPending = false;
    if (CCArmature* effect = PKArmatureEffects::createOneShot(kCleanEffectFile)) addChild(effect, 0, kTagRepair);
}

void PKCookingWare::resetToIdle()
{
    if (m_stateCode == kWareIdle) return;
    removePlacedItems();
    if (m_stateCode == kWareFoodReady) onFoodTaken(false);
    // Cleared only after onFoodTaken, which still reads the flag and may send the break-down
    // event. The reset event below comes last, so it follows any event sent on the way.
    if (m_brokenPending) {
        m_brokenPending = false;
        m_repairStarted = false;
    }
    feed(kWareEventReset);
}

void PKCookingWare::pauseClock() { feed(kWareEventPause); }

void PKCookingWare::resumeClock() { feed(kWareEventResume); }

// --- feedback ----------------------------------------------------------------------------

void PKCookingWare::showAccepted()
{
    if ((m_stateCode == kWareIdle || m_stateCode == kWareHolding) && m_body) {
        if (auto* body = dynamic_cast<CCNodeRGBA*>(m_body)) {
            body->setColor(kPressed);
            body->runAction(
                CCSequence::createWithTwoActions(CCDelayTime::create(0.1f), CCTintTo::create(0, 255, 255, 255)));
        }
    }
    if (m_acceptedMark) {
        // Cancels a hide still waiting from hideAcceptedMarkLater, which would otherwise make the
        // mark vanish shortly after it is shown again.
        m_acceptedMark->stopAllActions();
        m_acceptedMark->setVisible(true);
        return;
    }
    m_acceptedMark = CCSprite::createWithSpriteFrameName("yes.png");
    if (!m_acceptedMark) {
        CCLOG("PKCookingWare: no sprite frame 'yes.png'");
        return;
    }
    m_acceptedMark->setPosition(m_foodSlot ? m_foodSlot->position : CCPoint(0, 0));
    m_acceptedMark->setScale(0.8f);
    addChild(m_acceptedMark, 5);
}

void PKCookingWare::hideAcceptedMark()
{
    if (m_acceptedMark) m_acceptedMark->setVisible(false);
}

void PKCookingWare::hideAcceptedMarkLater()
{
    if (m_acceptedMark)
        m_acceptedMark->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(0.2f), CCHide::create()));
}

// --- boosters ----------------------------------------------------------------------------

void PKCookingWare::setCookTimeOverride(int percent)
{
    m_cookTimeOverride = percent;
    // A clock already running has to be told; when not working, the stored value is all that
    // changes.
    if (m_stateCode == kWareWorking) feed(kWareEventCookTimeChanged, percent);
    // The effect is shown only for overrides of 4 percent or less; -1 switches the override off
    // and shows nothing.
    if (percent != -1 && percent <= 4) setPropEffect(0, false);
}

void PKCookingWare::setBurnTimeOverride(int percent)
{
    m_burnTimeOverride = percent;
    if (m_stateCode == kWareFoodReady) feed(kWareEventBurnTimeChanged);
    if (percent != -1) setPropEffect(1, false);
}

float PKCookingWare::animationSpeedFactor()
{
    if (m_cookTimeOverride < 0) return 1.f;
    // The cap is written back to the member, so a stored 150 becomes 100 from here on.
    m_cookTimeOverride = std::min(m_cookTimeOverride, 100);
    // A shorter cooking time gives a faster animation: 100 percent gives 1, 50 gives 1.5 and 0
    // gives 2.
    return 1.f + (100 - m_cookTimeOverride) / 100.f;
}

float PKCookingWare::remainingCookTime()
{
    if (m_stateCode != kWareWorking) return 0;
    CCNode* clock = getChildByTag(kTagClock);
    auto* radial = clock ? dynamic_cast<CCProgressTimer*>(clock->getChildByTag(kTagRepairBar)) : nullptr;
    if (!radial) return 0;
    // The radial shows the share already done: at 25 percent of a cooking time of 8, 75 * 8 / 100
    // = 6 remain. Without a clock the method returns 0.
    return (100 - radial->getPercentage()) * m_cookTime / 100;
}

void PKCookingWare::setPropEffect(int kind, bool skip)
{
    // Kind 0 is insta-cook and kind 1 never-burn; adding the kind to the base tags keeps the two
    // apart. While an effect of the same kind is still a child, a second one is not started.
    if (skip || (kind != 0 && kind != 1) || getChildByTag(kTagInstaCookEffect + kind)) return;
    const char* file = kind == 0 ? kInstaCookEffectFile : kNeverBurnEffectFile;
    const char* iconFrame = kind == 0 ? "lightning.png" : "neverburn.png";
    int iconTag = kTagLightning + kind;
    if (CCArmature* effect = PKArmatureEffects::createOneShot(file)) {
        effect->setPosition(CCPoint(0, 0));
        addChild(effect, 3, kTagInstaCookEffect + kind);
    }
    CCSprite* icon = CCSprite::createWithSpriteFrameName(iconFrame);
    if (!icon) {
        CCLOG("PKCookingWare: no sprite frame '%s'", iconFrame);
        return;
    }
    icon->setOpacity(20);
    // Waits 0.2 s, sinks by 10 in 0.5 s, then rises by 70 while fading. A spawn lasts as long as
    // its longest part, so the last one takes 0.7 s and the icon is removed after 1.4 s. The
    // callback may use the ware because the icon is its child and stops its actions when removed
    // with cleanup.
    icon->runAction(CCSequence::create(CCDelayTime::create(0.2f),
                                       CCSpawn::create(CCFadeIn::create(0.5f), CCMoveBy::create(0.5f, CCPoint(0, -10)),
                                                       CCScaleTo::create(0.5f, 0.5f), nullptr),
                                       CCSpawn::create(CCFadeOut::create(0.7f), CCMoveBy::create(0.6f, CCPoint(0, 70)),
                                                       CCScaleTo::create(0.6f, 0.8f), nullptr),
                                       CCCallFunc::create([this, iconTag]() { removeChildByTag(iconTag); }), nullptr));
    addChild(icon, 4, iconTag);
}
