/*
 * Runs the chef from tap to result. A tap becomes a move event for the state machine; arrival
 * comes back through onReachItem and is passed to the delegate, and the pick-up, ware, trash and
 * serving methods then change the carried list. That list is the truth about what he holds, and
 * the shown armature only mirrors it, so each change updates both. Animations are looked up in a
 * table that picks one of eight preloaded armatures. Ending the level empties his hands and sends
 * him home, and the end animation reports back once.
 */
#include "gameplay/PKRole.h"

#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKGameSound.h"
#include "core/PKResourcePath.h"
#include "data/PKSqliteDatabase.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKItemCopy.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKRoleArmature.h"
#include "gameplay/PKRoleDelegate.h"
#include "gameplay/PKRoleEvent.h"
#include "gameplay/PKRoleMoveDest.h"
#include "gameplay/PKRoleStateIdle.h"
#include "gameplay/PKRoleStateMove.h"
#include "gameplay/PKTrash.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKAsyncLoadingLayer.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kRouteFile = "data/Role/role.s3db";
const char* const kSheetImage = "Role/role_animation.png";
const char* const kSheetList = "Role/role_animation.plist";

// "role_animation_idle" becomes "Role/role_animation_idle/role_animation_idle.ExportJson": folder
// and file share the armature's name.
std::string armatureFile(const char* name) { return std::string("Role/") + name + "/" + name + ".ExportJson"; }

enum Handler { kNoHandler, kIdleHandler, kEndHandler };

// Armature (index into kArmatureNames), movement, x scale and handler per animation type.
struct AnimationRow {
    int type;
    int armature;
    int movement;
    float scaleX;
    Handler handler;
};
// Walking up-left is the up-right movement mirrored by an x scale of -1, while the two downward
// diagonals have movements of their own in different armatures. The armature column depends on the
// order of kArmatureNames, so reordering the names means renumbering these rows.
const AnimationRow kAnimations[] = {
    {PKRole::kIdle, 0, 0, 1, kIdleHandler},       {PKRole::kIdleStretch, 1, 0, 1, kIdleHandler},
    {PKRole::kIdleOneItem, 2, 0, 1, kNoHandler},  {PKRole::kIdleTwoItems, 3, 0, 1, kNoHandler},
    {PKRole::kWalkUp, 4, 2, 1, kNoHandler},       {PKRole::kWalkDown, 4, 0, 1, kNoHandler},
    {PKRole::kWalkUpLeft, 5, 0, -1, kNoHandler},  {PKRole::kWalkUpRight, 5, 0, 1, kNoHandler},
    {PKRole::kWalkDownLeft, 4, 1, 1, kNoHandler}, {PKRole::kWalkDownRight, 5, 1, 1, kNoHandler},
    {PKRole::kVictory, 6, 0, 1, kEndHandler},     {PKRole::kFail, 7, 0, 1, kEndHandler},
};

// Searches by type instead of indexing, since the type values start at 1 and skip 11. An unknown
// type gives null.
const AnimationRow* rowOf(int type)
{
    for (const AnimationRow& row : kAnimations)
        if (row.type == type) return &row;
    return nullptr;
}

} // namespace

const char* const PKRole::kArmatureNames[8] = {
    "role_animation_idle",  "role_animation_idle_stretch", "role_animation_idle1",   "role_animation_idle2",
    "role_animation_walk1", "role_animation_walk2",        "role_animation_victory", "role_animation_fail",
};

PKRole::PKRole() : m_stateMachine(this) {}

PKRole* PKRole::create(PKRoleDelegate* delegate)
{
    auto* role = new PKRole();
    if (!role->init(delegate)) {
        delete role;
        return nullptr;
    }
    role->autorelease();
    return role;
}

bool PKRole::init(PKRoleDelegate* delegate)
{
    if (!CCNode::init()) return false;
    loadRouteTable();
    m_delegate = delegate;
    // With a game layer, the sheet and armatures are handed to its loader; without one they are
    // loaded here directly. The armatures themselves are created later, in onEnter, which needs
    // this data to be present.
    PKAsyncLoadingLayer* loader = delegate ? delegate->getGameLayer() : nullptr;
    if (loader) {
        loader->addSpriteFrames(kSheetImage, kSheetList);
        for (const char* name : kArmatureNames) loader->addArmature(armatureFile(name));
    } else {
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheetList);
        for (const char* name : kArmatureNames) {
            std::string file = armatureFile(name);
            CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file.c_str());
            PKArmatureFileRegistry::addFile(file);
        }
    }
    PKGameSound::getInstance()->registerGameObject(kSoundObject, "ak_obj_role");
    return true;
}

PKRole::~PKRole()
{
    // Must come before the armatures are released, because it empties the hands of the shown one.
    dropCarriedItems();
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheetList);
    for (const char* name : kArmatureNames) {
        std::string file = armatureFile(name);
        CCArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(file.c_str());
        PKArmatureFileRegistry::removeFile(file);
    }
    // Gives back the references taken in onEnter; entries that were never created are null and
    // skipped.
    for (PKRoleArmature*& armature : m_armatures) CC_SAFE_RELEASE_NULL(armature);
    PKGameSound::getInstance()->unregisterGameObject(kSoundObject);
}

void PKRole::loadRouteTable()
{
    m_routes.clear();
    PKSqliteDatabase db;
    std::string path = PKResourcePath::getInstance()->fullPath(kRouteFile);
    if (db.openReadOnly(path) != 0) {
        CCLOG("PKRole: cannot open '%s'; every walk takes 1 s", path.c_str());
        return;
    }
    // The columns are read by position, so the table must keep the order from, to, direction,
    // time.
    PKSqliteStatement rows(db.handle(), "SELECT * FROM rp");
    while (rows.isValid() && rows.step()) {
        PKRoleRoute route;
        route.fromPoint = rows.columnText(0);
        route.toPoint = rows.columnText(1);
        route.direction = rows.columnText(2);
        // Stored in milliseconds, kept in seconds: 1500 becomes 1.5.
        route.time = static_cast<float>(rows.columnDouble(3) / 1000.0);
        m_routes.push_back(std::move(route));
    }
}

void PKRole::onEnter()
{
    CCNode::onEnter();
    if (m_armatures[0]) return; // entered before: the chef keeps his state
    for (int i = 0; i < 8; ++i) {
        m_armatures[i] = PKRoleArmature::create(kArmatureNames[i]);
        // At most one armature is a child at a time, so without this reference the other seven
        // would be freed by the autorelease pool. A failed creation leaves null, which
        // playAnimation tolerates.
        CC_SAFE_RETAIN(m_armatures[i]);
    }
    m_pointName = m_delegate ? m_delegate->getRoleStartPoint() : std::string();
    // Home is wherever the chef stands on first entering, so his position has to be set before he
    // is added to a running scene. The level's end and reset both bring him back here.
    m_homePoint = getPosition();
    m_stateMachine.changeState(new PKRoleStateIdle(&m_stateMachine));
}

// --- walking -----------------------------------------------------------------------------

void PKRole::moveTo(PKReachableItem* item)
{
    if (m_ended || !item) return;
    PKRoleMoveDest* dest
        = PKRoleMoveDest::create(item->getTargetPoint(), item, this, role_arrival_selector(PKRole::onReachItem));
    m_stateMachine.handleEvent(PKRoleEvent::create(PKRoleEvent::kMove, dest));
}

void PKRole::onReachItem(PKReachableItem* item)
{
    if (!item) return;
    m_pointName = item->getTargetName();
    // The point name is updated even after the level has ended, so that it still tells where he
    // stands, but the arrival no longer triggers an item's handler.
    if (!m_ended && m_delegate) m_delegate->onRoleReachItem(item);
}

// Routes are one-way: a row from A to B does not answer for B to A. The first match wins, and when
// there is none the two outputs are left untouched.
bool PKRole::findRoute(const std::string& from, const std::string& to, std::string& direction, float& time) const
{
    for (const PKRoleRoute& route : m_routes) {
        if (route.fromPoint == from && route.toPoint == to) {
            direction = route.direction;
            time = route.time;
            return true;
        }
    }
    return false;
}

// --- carrying ----------------------------------------------------------------------------

bool PKRole::addItem(PKReachableItem* item)
{
    if (!item || static_cast<int>(m_carriedItems.size()) >= m_capacity) return false;
    // The chef carries a copy with its own reference, so the original can stay on its shelf or be
    // used up. That reference is given back in removeCarried or dropCarriedItems.
    PKReachableItem* copy = PKItemCopy::create(*item);
    if (!copy) return false;
    m_carriedItems.push_back(copy);
    if (m_shownArmature) m_shownArmature->addItem(copy);
    return true;
}

void PKRole::removeCarried(size_t index)
{
    PKReachableItem* item = m_carriedItems[index];
    m_carriedItems.erase(m_carriedItems.begin() + static_cast<long>(index));
    if (m_shownArmature) m_shownArmature->removeItem(item);
    // Released last, because the armature still reads the item's id to find the hand that shows
    // it.
    item->release();
}

bool PKRole::removeItem(PKReachableItem* item)
{
    for (size_t i = 0; i < m_carriedItems.size(); ++i) {
        PKReachableItem* carried = m_carriedItems[i];
        // A null item means "the first material carried", which lets pickUpMaterial free a hand
        // without ever giving up a dish.
        bool chosen = item ? carried->isSameItem(item) : carried->getKind() == PKReachableItem::kKindMaterial;
        if (chosen) {
            removeCarried(i);
            return true;
        }
    }
    return false;
}

void PKRole::dropCarriedItems()
{
    if (m_shownArmature) m_shownArmature->clearItems();
    for (PKReachableItem* item : m_carriedItems) item->release();
    m_carriedItems.clear();
}

// With a free hand the material is simply added, even if he already holds the same one. With full
// hands, a material he holds is put back, and a new one replaces the first material. Holding 2001
// and 2005, a tap on 2001 leaves 2005, and a tap on 2009 leaves 2005 and 2009. Two dishes in hand
// leave no room, and the result is false.
bool PKRole::pickUpMaterial(PKMaterial* material)
{
    if (!material) return false;
    bool result = false;
    if (static_cast<int>(m_carriedItems.size()) < m_capacity) {
        result = addItem(material);
    } else {
        bool same = false;
        for (PKReachableItem* carried : m_carriedItems) same = same || carried->isSameItem(material);
        if (same) {
            // A second tap on the same material puts it back.
            while (removeItem(material)) {}
            result = true;
        } else if (removeItem(nullptr)) {
            result = addItem(material);
        }
    }
    material->hideCheckMarkLater();
    return result;
}

bool PKRole::throwIntoTrash(PKTrash* trash)
{
    bool result = false;
    if (!m_carriedItems.empty()) {
        // The first burnt food goes first; without one, the item carried longest is thrown, at
        // index 0.
        size_t chosen = 0;
        for (size_t i = 0; i < m_carriedItems.size(); ++i) {
            auto* food = dynamic_cast<PKFood*>(m_carriedItems[i]);
            if (food && food->isBurnFood()) {
                chosen = i;
                break;
            }
        }
        removeCarried(chosen);
        PKGameSound::getInstance()->postEvent(kEventThrow, kSoundObject);
        result = true;
    }
    if (trash) trash->hideCheckMarkLater();
    return result;
}

bool PKRole::exchangeWithWare(PKCookingWare* ware)
{
    if (!ware) return false;
    // The ware edits the carried list in place and may both take and give items. The hands are
    // therefore rebuilt from the list afterwards instead of being updated item by item; a result
    // below 1 counts as no exchange and leaves them alone.
    int result = ware->onItemDropped(&m_carriedItems, m_capacity);
    if (result < 1) return false;
    if (m_shownArmature) {
        m_shownArmature->clearItems();
        for (PKReachableItem* item : m_carriedItems)
            if (!m_shownArmature->addItem(item)) break;
    }
    return true;
}

int PKRole::serveCustomer(PKCustomer* customer)
{
    if (!customer) return 0;
    return serveWith([customer](PKFood* dish) { return customer->serve(dish); });
}

// Offers items in the order they were picked up and stops at the first non-zero answer, so one
// call hands over one item at most. Items that are neither food nor material keep the answer 0 and
// are passed over.
int PKRole::serveWith(const std::function<int(PKFood*)>& serve)
{
    for (size_t i = 0; i < m_carriedItems.size(); ++i) {
        PKReachableItem* item = m_carriedItems[i];
        int answer = 0;
        if (auto* dish = dynamic_cast<PKFood*>(item)) {
            answer = serve(dish);
        } else if (auto* material = dynamic_cast<PKMaterial*>(item)) {
            int foodId = material->getFoodId();
            // Food id 0 marks a material that cannot be served by itself.
            if (foodId == 0) continue;
            // A material served as it is (a drink from the shelf) goes as its dish.
            PKFood served(foodId);
            if (material->isOrganic()) served.setOrganicCount(1);
            answer = serve(&served);
        }
        if (answer != 0) {
            // Removing shifts the later items down, which is harmless only because the loop is
            // left at once.
            removeCarried(i);
            return answer;
        }
    }
    return 0;
}

// --- animation ---------------------------------------------------------------------------

PKRoleArmature* PKRole::armatureFor(int type) const
{
    const AnimationRow* row = rowOf(type);
    return row ? m_armatures[row->armature] : nullptr;
}

void PKRole::playAnimation(int type)
{
    const AnimationRow* row = rowOf(type);
    // Asking for the type already playing does nothing, so repeated calls do not restart the
    // movement.
    if (!row || type == m_animationType) return;
    m_animationType = type;
    PKRoleArmature* armature = m_armatures[row->armature];
    if (!armature) return;
    if (armature != m_shownArmature) {
        // Taken off without cleanup, so its actions and schedules survive until it is shown again;
        // the reference in m_armatures keeps it alive meanwhile.
        if (m_shownArmature) m_shownArmature->removeFromParentAndCleanup(false);
        addChild(armature);
        m_shownArmature = armature;
    }
    armature->setScaleX(row->scaleX);
    armature->setScaleY(1);
    // Has to follow the scaling, since the sign of the x scale decides which hand is filled first.
    // It also brings an armature that was off stage up to date with the carried list.
    armature->showCarriedItems(this);
    armature->getAnimation()->playWithIndex(row->movement, 0, 0, -1, 10000);
    if (row->handler == kNoHandler) {
        armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    } else {
        armature->getAnimation()->setMovementEventCallFunc(this, movementEvent_selector(PKRole::onAnimationEvent));
    }
    if (type == kIdle) m_idleCount = 0;
}

// Drives the endless idle cycle: each finished idle starts the stretch and each finished stretch
// starts the idle. Both completion events count, so it works for looping and single-run movements.
void PKRole::onAnimationEvent(CCArmature* armature, MovementEventType type, const char* movementId)
{
    if (type != COMPLETE && type != LOOP_COMPLETE) return;
    if (m_animationType == kIdle || m_animationType == kIdleStretch) {
        ++m_idleCount;
        playAnimation(m_animationType == kIdle ? kIdleStretch : kIdle);
    } else if (m_animationType == kVictory || m_animationType == kFail) {
        // Reported once: a looping end animation must not settle the level again.
        if (m_endReported) return;
        // Set before the delegate is called, so a reset made during that call keeps its cleared
        // flag.
        m_endReported = true;
        if (m_delegate) m_delegate->onRoleEndFinished();
    }
}

// --- level end, reset, pause -------------------------------------------------------------

void PKRole::endLevel(bool won)
{
    // From here on moveTo refuses new walks, which is why the walk home is sent to the state
    // machine directly.
    m_ended = true;
    m_won = won;
    m_endReported = false;
    dropCarriedItems();
    // Walks still waiting are discarded so that home is the next destination.
    if (auto* walking = dynamic_cast<PKRoleStateMove*>(m_stateMachine.getCurrentState()))
        walking->dropPendingDestinations();
    PKRoleMoveDest* home
        = PKRoleMoveDest::createForPoint(m_homePoint, m_delegate ? m_delegate->getRoleStartPoint() : std::string(),
                                         this, role_arrival_selector(PKRole::onReachItem));
    m_stateMachine.handleEvent(PKRoleEvent::create(PKRoleEvent::kMove, home));
    // The level may end while the chef is paused, and the walk home would then never move.
    resume();
}

void PKRole::playEndAnimation()
{
    PKGameSound* sound = PKGameSound::getInstance();
    sound->resumeAll();
    // Level sounds stop before the ending's event is posted, so that stopping them cannot cut it
    // off.
    sound->stopLevelSounds();
    playAnimation(m_won ? kVictory : kFail);
    sound->postEvent(m_won ? kEventVictory : kEventFail, PKGameSound::kObjectMusic);
}

void PKRole::reset()
{
    m_ended = false;
    m_endReported = false;
    if (auto* walking = dynamic_cast<PKRoleStateMove*>(m_stateMachine.getCurrentState())) walking->clearQueue();
    m_pointName = m_delegate ? m_delegate->getRoleStartPoint() : std::string();
    setPosition(m_homePoint);
    // An action still running would carry him away from the home point just set.
    stopAllActions();
    dropCarriedItems();
    m_stateMachine.changeState(new PKRoleStateIdle(&m_stateMachine));
}

void PKRole::pause()
{
    // Pausing a node does not reach its children, so the shown armature is paused separately. The
    // others are off stage and need nothing.
    pauseSchedulerAndActions();
    if (m_shownArmature) m_shownArmature->pauseSchedulerAndActions();
}

void PKRole::resume()
{
    resumeSchedulerAndActions();
    if (m_shownArmature) m_shownArmature->resumeSchedulerAndActions();
}
