/*
 * Brews a default drink on a visit and hands it out serving by serving. onItemDropped starts the
 * brew when the machine is idle; onFoodReady then fills the serving count, and later visits go
 * through onFoodTaken, which makes a new drink each time and counts down. The last serving feeds
 * the event that ends the ready state and clears the food id. m_servingsLeft drives both displays,
 * the armature's food bones and the badge, so it must change before they are updated.
 */
#include "gameplay/PKDrinkMachine.h"

#include <algorithm>

#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "data/PKCookingWareRecord.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKCookingWareDelegate.h"
#include "gameplay/PKCookingWareEvent.h"
#include "gameplay/PKFood.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKDrinkMachine::PKDrinkMachine(int wareId, PKCookingWareDelegate* delegate, bool interactive) :
    PKCookingWare(wareId, delegate, interactive)
{
}

PKDrinkMachine::~PKDrinkMachine() { releaseShownDish(); }

bool PKDrinkMachine::showsDrink() const
{
    int family = getFamilyBaseId();
    return family == 4200 || family == 4210;
}

void PKDrinkMachine::releaseShownDish()
{
    releaseHeld(m_shownDish);
    m_shownDish = nullptr;
}

void PKDrinkMachine::setupSlots()
{
    if (!startSetup()) return;
    PKCookingWareArmature* armature = createBody();
    if (!armature) return;

    // This picture and the clock face below are loaded only to measure them and are never added as
    // children; a missing one gives a slot of size zero.
    CCSprite* background = CCSprite::create("CookingWare/ck_food_bg.png");
    m_foodSlot = std::make_unique<PKWareSlot>();
    m_foodSlot->position = CCPoint(0, 0);
    m_foodSlot->size = background ? background->getContentSize() : CCSize(0, 0);
    m_foodSlot->zOrder = 1;
    m_foodSlot->tag = kTagFoodBg;
    if (CCBone* clock = armature->getBone("clock")) {
        CCBaseData* info = clock->getWorldInfo();
        CCSprite* face = CCSprite::create("CookingWare/clock/ck_work_clock.png");
        CCSize size = face ? face->getContentSize() : CCSize(0, 0);
        m_clockSlot = std::make_unique<PKWareSlot>();
        m_clockSlot->position = CCPoint(info->x, info->y);
        m_clockSlot->size = CCSize(size.width * info->scaleX, size.height * info->scaleY);
        m_clockSlot->zOrder = 2;
        m_clockSlot->tag = kTagClock;
    }
}

// Returns 2 when a brew was started, 1 when a drink was handed over, -1 when there is no list or
// it is full, and 0 in any other state.
int PKDrinkMachine::onItemDropped(std::vector<PKReachableItem*>* carried, int capacity)
{
    hideAcceptedMarkLater();
    if (m_stateCode == kWareIdle) {
        if (!m_result) m_result = std::make_unique<PKCookResult>();
        m_result->foodId = m_record->defaultFoodId;
        m_result->organicCount = 0;
        feed(kWareEventStartCooking, m_record->defaultFoodId);
        return 2;
    }
    if (m_stateCode == kWareFoodReady) {
        if (!carried || static_cast<int>(carried->size()) >= capacity) return -1;
        PKFood* drink = onFoodTaken(true);
        if (drink) carried->push_back(drink);
        // The reference made in onFoodTaken now goes with the carried list. Clearing m_dish keeps
        // the releaseDish of the next taking away from that drink.
        m_dish = nullptr;
        return 1;
    }
    return 0;
}

void PKDrinkMachine::onEnterGetFood()
{
    PKCookingWareArmature* armature = getArmature();
    if (!armature) return;
    armature->setFood1Shown(true);
    armature->setFood2Shown(true);
    // This family starts with food1 alone; onFoodTaken brings up the other bones as servings go.
    if (getFamilyBaseId() == 4130) {
        armature->setFood2Shown(false);
        if (getLevel() == 2) armature->setFood3Shown(false);
    }
}

void PKDrinkMachine::onFoodReady()
{
    m_servingsLeft = m_record->makeCount;
    // The drink is made when it is taken: normally there is no dish to report yet.
    if (m_delegate) m_delegate->onFoodCooked(this, getDish());
    if (showsDrink()) showDrink();
}

void PKDrinkMachine::showDrink()
{
    if (!m_foodSlot) return;
    CCPoint position = m_foodSlot->position + CCPoint(-12, 15);
    addFoodBackground(*m_foodSlot, position);
    if (m_result && m_result->foodId != 0) {
        releaseShownDish();
        m_shownDish = new PKFood(m_result->foodId);
        m_shownDish->setPosition(position);
        addChild(m_shownDish, m_foodSlot->zOrder, kTagDish);
        scaleToFit(m_shownDish, m_foodSlot->size);
        // Replaces the count set in onFoodReady with at most 3, the highest the display starts
        // from: a makeCount of 5 gives 3 servings, 2 gives 2. Calling this again in mid-serving
        // would restore the full count.
        m_servingsLeft = std::min(m_record->makeCount, 3);
        showOrderCount(m_servingsLeft);
        if (m_delegate) m_delegate->onFoodCooked(this, m_shownDish);
        if (PKCookingWareArmature* armature = getArmature()) armature->setRepairBonesShown(false);
    }
    computeTouchRect();
}

PKFood* PKDrinkMachine::onFoodTaken(bool keepServing)
{
    if (m_stateCode != kWareFoodReady) return nullptr;
    releaseDish();
    PKFood* drink = new PKFood(m_result ? m_result->foodId : 0);
    m_dish = drink;
    --m_servingsLeft;
    if (showsDrink()) showOrderCount(m_servingsLeft);
    PKCookingWareArmature* armature = getArmature();
    // With keepServing unset the brew ends here, even if servings are left.
    if (keepServing && m_servingsLeft >= 1) {
        if (armature) {
            armature->setFood1Shown(false);
            if (getFamilyBaseId() == 4130) {
                // At level 2 with three servings, the first taking leaves 2 and shows food2, the
                // second leaves 1 and shows food3 instead. At other levels food2 appears when one
                // serving is left.
                if (getLevel() == 2) {
                    armature->setFood2Shown(m_servingsLeft == 2);
                    armature->setFood3Shown(m_servingsLeft == 1);
                } else if (m_servingsLeft == 1) {
                    armature->setFood2Shown(true);
                }
            }
        }
        return drink;
    }
    if (showsDrink()) {
        removeChildByTag(kTagFoodBg);
        releaseShownDish();
    }
    if (armature) {
        armature->setFood1Shown(false);
        armature->setFood2Shown(false);
        armature->setFood3Shown(false);
    }
    // The event is fed while the food id and m_dish are still set; the id is zeroed only
    // afterwards, and showDrink shows no dish for id 0.
    feed(kWareEventFoodTaken);
    if (m_result) m_result->foodId = 0;
    m_servingsLeft = 0;
    return drink;
}
