/*
 * Runs the cooking lesson, in which guide customers come one at a time. The bubbles form one
 * growing step list that the guide manager reads by address. A customer's arrival appends the
 * steps of his recipe; onTap accepts taps that fit the current target, and onRoleReachItem,
 * onFoodCooked and refreshGuide mark steps done, insert or drop later ones and move on. When he
 * leaves, closing or waiting bubbles follow, and their completion schedules the next customer or
 * ends the lesson. m_expectedItemId ties an accepted tap to the arrival it causes.
 */
#include "gameplay/PKTeachingMakeFood.h"

#include <algorithm>

#include "core/PKLocalization.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKDataManager.h"
#include "data/PKFoodManager.h"
#include "data/PKLevelData.h"
#include "data/PKMaterialManager.h"
#include "data/PKMaterialRecord.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKOrderGenerator_MaxCustomer.h"
#include "gameplay/PKRecipeIcon.h"
#include "gameplay/PKRole.h"

using namespace cocos2d;

PKTeachingMakeFood::PKTeachingMakeFood(PKGamingModeUIDelegate* ui, PKLevelData* level) : PKGamingMode(ui, level, 4)
{
    auto generator = std::make_unique<PKOrderGenerator_MaxCustomer>(this, 2, 1);
    generator->setRepeatLimit(1);
    setOrderGenerator(std::move(generator));
    placeLevelBackground();
    if (level) addGuideOrders(*level);
    // Without a level the count is 0 and spawnCustomer returns at once, so no customer comes.
    m_guideOrderCount = level ? static_cast<int>(level->guideOrders.size()) : 0;
    m_guideSteps.push_back(step("md_welcome", PKGuideStep::kIntroNext));
    m_guideSteps.push_back(step("md_tell_make_food", PKGuideStep::kIntroNext));
}

PKTeachingMakeFood::~PKTeachingMakeFood()
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, PKGuideManager::kNotificationComplete);
    // The guide works on our list: it must not outlive it.
    if (m_guideManager->getSteps() == &m_guideSteps) m_guideManager->cancelGuide();
}

// A null target gives a step without an aim. Such a step takes no taps, and refreshGuide may pass
// it without its being marked done.
std::unique_ptr<PKGuideStep> PKTeachingMakeFood::step(const char* key, int kind, PKReachableItem* target,
                                                      const std::string& name)
{
    std::string text = name.empty() ? getLocalizedString(key) : getLocalizedStringWithValues(key, {name});
    std::unique_ptr<PKGuideTarget> aim;
    if (target) aim = std::make_unique<PKGuideTarget>(PKGuideManager::makeTarget(target));
    return createGuideStep(text, kind, std::move(aim));
}

// Returns null outside the list, so callers can ask for i + 1 at the end. The list owns the steps
// through unique_ptr, so the pointer survives insertions around it but not the erasing of its
// step.
PKGuideStep* PKTeachingMakeFood::stepAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_guideSteps.size())) return nullptr;
    return m_guideSteps[static_cast<size_t>(index)].get();
}

void PKTeachingMakeFood::insertStep(size_t at, std::unique_ptr<PKGuideStep> step)
{
    // A position past the end appends: with 5 steps, position 7 becomes 5.
    at = std::min(at, m_guideSteps.size());
    m_guideSteps.insert(m_guideSteps.begin() + static_cast<long>(at), std::move(step));
}

void PKTeachingMakeFood::start()
{
    m_arrivalPending = true;
    // The arrival is due at once, so the first update that finds a free seat brings the first
    // customer.
    m_arrivalTime = m_elapsed;
    lendGuideScreen();
    if (m_guideManager->startGuide("MakeFood", &m_guideSteps)) m_guideManager->showStep();
}

void PKTeachingMakeFood::update(float dt)
{
    // The clock runs only while an arrival is pending; m_elapsed stands still during the cooking
    // itself.
    if (!m_arrivalPending) return;
    m_elapsed += dt;
    if (m_elapsed < m_arrivalTime) return;
    if (PKCustomerSeat* seat = pickFreeSeat()) spawnCustomer(seat);
}

void PKTeachingMakeFood::spawnCustomer(PKCustomerSeat* seat)
{
    if (!m_level || m_guideOrderIndex >= static_cast<int>(m_level->guideOrders.size()) || !m_orderGenerator) return;
    const PKLevelOrder& entry = m_level->guideOrders[static_cast<size_t>(m_guideOrderIndex)];
    PKCustomerOrder* order = m_orderGenerator->findOrder(entry.food.c_str(), entry.customer.c_str());
    if (!order) return;
    // Cleared only once an order is found. Until then update calls again on each tick that has a
    // free seat.
    m_arrivalPending = false;
    seat->seatCustomer(order, false, false);
    PKCustomer* customer = seat->getCustomer();
    if (customer) {
        customer->setFrozen(true);
        customer->setConsiderTime(1.0f);
    }

    const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodByKey(entry.food);
    const std::string foodName = guideName("dish", entry.food, food ? food->name : entry.food);
    // The second customer, index 1, gets his own wording.
    m_guideSteps.push_back(
        step(m_guideOrderIndex == 1 ? "md_sec_cus_want" : "md_cus_want", PKGuideStep::kIntroNext, nullptr, foodName));
    m_guideSteps.push_back(step("md_followGuide", PKGuideStep::kIntroNext));
    // Also sets m_currentFoodId, on which currentRecipe and onFoodCooked depend for the rest of
    // this customer's visit.
    appendRecipeSteps(entry.food);
    auto target = std::make_unique<PKGuideTarget>(customerTarget(customer));
    m_guideSteps.push_back(
        createGuideStep(getLocalizedString("md_take_to_Cus"), PKGuideStep::kIntroStep, std::move(target)));
    PKGuideStep* current = m_guideManager->getCurrentStep();
    // If the player finished the earlier bubbles before the customer came, the guide was waiting
    // at the end of the list; now that steps follow, it has to be moved on.
    if (current && current->done) refreshGuide();
}

const std::vector<PKRecipeStep>* PKTeachingMakeFood::currentRecipe() const
{
    return PKFoodManager::getInstance()->getRecipeStepsById(m_currentFoodId);
}

PKCookingWare* PKTeachingMakeFood::wareOfStep(const PKRecipeStep& recipeStep)
{
    // The wares are keyed by icon id, not by the type the recipe names, so the type is converted
    // first.
    auto* wares = getCookingWares();
    auto it = wares->find(PKRecipeIcon::wareIconId(recipeStep.cookingWareType));
    return it == wares->end() ? nullptr : it->second;
}

std::string PKTeachingMakeFood::guideNameKey(const char* role, const std::string& keyName)
{
    std::string key = std::string("md_") + role + "_" + keyName;
    // Spaces become underscores: role "take" with the name "green onion" gives
    // "md_take_green_onion".
    std::replace(key.begin(), key.end(), ' ', '_');
    return key;
}

std::string PKTeachingMakeFood::guideName(const char* role, const std::string& keyName, const std::string& plainName)
{
    const std::string key = guideNameKey(role, keyName);
    const std::string text = getLocalizedString(key.c_str());
    // A text equal to its key counts as missing, and the plain name is used instead.
    return text == key ? plainName : text;
}

namespace {

std::string wareName(PKCookingWare* ware)
{
    const PKCookingWareRecord* record = ware ? ware->getRecord() : nullptr;
    return record ? PKTeachingMakeFood::guideName("into", record->keyName, record->name) : std::string();
}

std::string materialName(int id, const std::string& keyName)
{
    const PKMaterialRecord* record = nullptr;
    const bool known = PKMaterialManager::getInstance()->getMaterialById(id, record) && record;
    return PKTeachingMakeFood::guideName("take", keyName, known ? record->name : keyName);
}

} // namespace

void PKTeachingMakeFood::appendRecipeSteps(const std::string& foodKey)
{
    const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodByKey(foodKey);
    m_currentFoodId = food ? food->id : 0;
    const std::vector<PKRecipeStep>* recipe = currentRecipe();
    if (!recipe) return;
    for (const PKRecipeStep& recipeStep : *recipe) {
        PKCookingWare* ware = wareOfStep(recipeStep);
        for (PKReachableItem* input : recipeStep.getInputs()) {
            // Inputs that are not materials get no step here: intermediate dishes are guided by
            // onFoodCooked once they exist. A recipe step with two materials yields two "take"
            // steps and one "put" step.
            if (input->getKind() != PKReachableItem::kKindMaterial) continue;
            auto material = getMaterials().find(input->getKeyName());
            PKMaterial* shelf = material == getMaterials().end() ? nullptr : material->second;
            m_guideSteps.push_back(step("md_take_sth", PKGuideStep::kIntroStep, shelf,
                                        materialName(input->getItemId(), input->getKeyName())));
        }
        m_guideSteps.push_back(step("md_put_to_sth", PKGuideStep::kIntroStep, ware, wareName(ware)));
    }
}

// Returns whether the tap was used. Steps that are done or have no target refuse taps, so the
// player cannot run ahead of the guide.
bool PKTeachingMakeFood::onTap(const CCPoint& point)
{
    PKGuideStep* current = m_guideManager->getCurrentStep();
    if (!current || current->done || !current->target) return false;
    const PKGuideTarget& target = *current->target;
    switch (target.itemKind) {
    case PKReachableItem::kKindMaterial:
        for (auto& [key, material] : getMaterials()) {
            // An item the chef is already walking to is refused, so a double tap does not queue a
            // second walk.
            if (!material->getTouchRect().containsPoint(point) || material->getItemId() != target.id
                || material->getItemId() == m_expectedItemId)
                continue;
            m_expectedItemId = material->getItemId();
            material->playTapEffect();
            if (getRole()) getRole()->moveTo(material);
            return true;
        }
        return false;
    case PKReachableItem::kKindCookingWare:
        for (auto& [id, ware] : *getCookingWares()) {
            // Ids are compared within the current step's kind only, as m_expectedItemId serves
            // materials and wares alike.
            if (!ware->getTouchRect().containsPoint(point) || id != target.id || id == m_expectedItemId) continue;
            m_expectedItemId = id;
            ware->showAccepted();
            if (getRole()) getRole()->moveTo(ware);
            return true;
        }
        return false;
    case PKReachableItem::kKindSeat: return walkToTakenSeat(point);
    default: return false;
    }
}

void PKTeachingMakeFood::onRoleReachItem(PKReachableItem* item)
{
    if (!item) return;
    const int i = m_guideManager->getStepIndex();
    PKGuideStep* current = stepAt(i);
    PKGuideStep* next = stepAt(i + 1);
    const int nextKind = next && next->target ? next->target->itemKind : -1;
    switch (item->getKind()) {
    case PKReachableItem::kKindMaterial:
        // Arrivals that do not belong to the last accepted tap are ignored, base handling
        // included.
        if (item->getItemId() != m_expectedItemId) return;
        m_expectedItemId = -1;
        PKGamingMode::onRoleReachItem(item);
        if (current) current->done = true;
        refreshGuide();
        return;
    case PKReachableItem::kKindCookingWare: {
        if (item->getItemId() != m_expectedItemId) return;
        m_expectedItemId = -1;
        auto* ware = static_cast<PKCookingWare*>(item);
        ware->retain();
        // The base handling may change the ware, and the pair of states before and after tells
        // what the visit did. The retain keeps the ware valid for the second reading.
        const int before = ware->getStateCode();
        PKGamingMode::onRoleReachItem(ware);
        const int after = ware->getStateCode();
        ware->release();
        if (current) current->done = true;
        auto waitStep
            = [this, i] { insertStep(static_cast<size_t>(i) + 1, step("md_wait_cook", PKGuideStep::kIntro)); };
        // A dish was ready on arrival, so there is nothing to wait for and the guide moves on.
        if (before == kWareFoodReady) {
            refreshGuide();
        } else if (before == kWareHolding && after == kWareWorking) {
            // The ware has begun to work, so a waiting bubble goes in right after the current
            // step; refreshGuide then moves to it because the current step is done.
            waitStep();
            refreshGuide();
        } else if (before == kWareIdle && after == kWareWorking) {
            // Cooking has begun, but the next material can be fetched meanwhile. Only when the
            // next aim is the customer is a waiting bubble needed; for another next aim the guide
            // stays until onFoodCooked moves it.
            if (nextKind == PKReachableItem::kKindMaterial) {
                refreshGuide();
            } else if (nextKind == PKReachableItem::kKindSeat) {
                waitStep();
                refreshGuide();
            }
        } else if (before == kWareIdle && after == kWareHolding) {
            bool otherReady = false;
            if (nextKind == PKReachableItem::kKindCookingWare) {
                auto other = getCookingWares()->find(next->target->id);
                // The ware still lacks an input. If the next aim is a different ware with its food
                // ready, the chef can go there now; otherwise the guide stays on this step.
                otherReady = other != getCookingWares()->end() && other->second != ware
                    && other->second->getStateCode() == kWareFoodReady;
            }
            if (nextKind == PKReachableItem::kKindMaterial || otherReady) refreshGuide();
        } else if (before == kWareIdle && after == kWareIdle) {
            if (nextKind == PKReachableItem::kKindMaterial) refreshGuide();
        }
        return;
    }
    default:
        // Marked done before the base call, so callbacks raised during that call already see it.
        // There is no refresh here: onCustomerLeft moves the guide on.
        if (current) current->done = true;
        PKGamingMode::onRoleReachItem(item);
        return;
    }
}

void PKTeachingMakeFood::onFoodCooked(PKCookingWare* ware, PKFood* dish)
{
    PKGamingMode::onFoodCooked(ware, dish);
    const int i = m_guideManager->getStepIndex();
    // A drink machine reports its drink without a dish: that is the ordered drink.
    if (!dish || dish->getItemId() == m_currentFoodId) {
        // The ordered dish is finished, so picking it up becomes the next step. The loop then
        // drops the later material and ware steps, which are no longer needed, and keeps bubbles
        // without a target and those aimed at a seat or the trash. With i = 4, the pick-up goes in
        // at 5, an old "put" step at 6 is erased, and "take to customer" slides down to 6.
        insertStep(static_cast<size_t>(i) + 1, step("md_pick_cooked_food", PKGuideStep::kIntroStep, ware));
        for (size_t k = static_cast<size_t>(i) + 2; k < m_guideSteps.size();) {
            const PKGuideTarget* target = m_guideSteps[k]->target.get();
            bool keep = !target || target->itemKind == PKReachableItem::kKindSeat
                || target->itemKind == PKReachableItem::kKindTrash;
            if (keep) {
                ++k;
            } else {
                // The index k is not raised after an erase, as the next step has moved into its
                // place.
                m_guideSteps.erase(m_guideSteps.begin() + static_cast<long>(k));
            }
        }
        if (PKGuideStep* current = stepAt(i)) current->done = true;
        refreshGuide();
        return;
    }
    // An intermediate dish: pick it up and put it where the recipe uses it.
    const std::vector<PKRecipeStep>* recipe = currentRecipe();
    size_t at = static_cast<size_t>(i) + 1;
    if (recipe) {
        for (const PKRecipeStep& recipeStep : *recipe) {
            for (PKReachableItem* input : recipeStep.getInputs()) {
                if (input->getItemId() != dish->getItemId()) continue;
                PKCookingWare* into = wareOfStep(recipeStep);
                // Raising the position keeps each pair in order: with i = 3, the pick-up goes to 4
                // and the put to 5, and a second use of the dish would take 6 and 7.
                insertStep(at++, step("md_pick_cooked_food", PKGuideStep::kIntroStep, ware));
                insertStep(at++, step("md_put_to_sth", PKGuideStep::kIntroStep, into, wareName(into)));
            }
        }
    }
    PKGuideStep* current = stepAt(i);
    // Moves on only if the player owes nothing on the current step, which is so for a waiting
    // bubble; otherwise the new steps wait their turn.
    if (current && (current->done || !current->target)) refreshGuide();
}

// Moves to the next step when the current one is done or has no target. Before that, if the chef
// carries two items, it may insert a step telling the player to put them into a ware that uses
// either of them.
void PKTeachingMakeFood::refreshGuide()
{
    const int i = m_guideManager->getStepIndex();
    // The conditional yields a temporary vector whose life the reference extends, so this holds
    // without a role too, as an empty list.
    const std::vector<PKReachableItem*>& carried
        = getRole() ? getRole()->getCarriedItems() : std::vector<PKReachableItem*>();
    const std::vector<PKRecipeStep>* recipe = currentRecipe();
    if (carried.size() == 2 && recipe) {
        for (const PKRecipeStep& recipeStep : *recipe) {
            const auto& inputs = recipeStep.getInputs();
            bool uses = std::any_of(inputs.rbegin(), inputs.rend(), [&](PKReachableItem* input) {
                return input->getItemId() == carried[0]->getItemId() || input->getItemId() == carried[1]->getItemId();
            });
            if (!uses) continue;
            PKCookingWare* ware = wareOfStep(recipeStep);
            PKGuideStep* next = stepAt(i + 1);
            // The bubble is left out when the next step already aims at the same ware.
            bool already = next && next->target && ware && next->target->id == ware->getItemId();
            if (!already)
                insertStep(static_cast<size_t>(i) + 1,
                           step("md_put_them_to_sth", PKGuideStep::kIntroStep, ware, wareName(ware)));
        }
    }
    // On the last step the guide stays put even if it is done; steps appended later need another
    // call to move it.
    if (i + 1 >= static_cast<int>(m_guideSteps.size())) return;
    PKGuideStep* current = stepAt(i);
    if (current && (current->done || !current->target)) m_guideManager->nextStep();
}

void PKTeachingMakeFood::onOrderPlaced(PKCustomer* customer)
{
    PKGamingMode::onOrderPlaced(customer);
    m_ui->showFoodTip(customer->getMainFoodKey(), nullptr);
}

void PKTeachingMakeFood::onCustomerPaid(PKCustomer* customer)
{
    if (PKCustomerSeat* seat = findSeatOfCustomer(customer)) seat->releaseCustomer();
}

void PKTeachingMakeFood::onCustomerLeft(PKCustomer*)
{
    ++m_guideOrderIndex;
    // With two guide orders, the first leaving makes the index 1 and adds the waiting bubble; the
    // second makes it 2 and adds the three closing ones.
    if (m_guideOrderIndex >= m_guideOrderCount) {
        for (const char* key : {"md_finishedGuide", "md_primaryChef", "md_officiallyBegin"})
            m_guideSteps.push_back(step(key, PKGuideStep::kIntroNext));
    } else {
        m_guideSteps.push_back(step("md_waitNextCus", PKGuideStep::kIntroNext));
    }
    // The bubbles must be in the list before this call, or there might be no step to move to.
    m_guideManager->nextStep();
    observeGuideCompletion(callfuncO_selector(PKTeachingMakeFood::onGuideCompleted));
}

void PKTeachingMakeFood::onGuideCompleted(CCObject*)
{
    // onCustomerLeft subscribes again for each customer, so the old subscription is dropped first.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, PKGuideManager::kNotificationComplete);
    if (m_guideOrderIndex < m_guideOrderCount) {
        // The next customer comes a moment after the player read the last bubble.
        m_arrivalTime = m_elapsed + 0.2f;
        m_arrivalPending = true;
        return;
    }
    m_guideManager->finishGuide();
    // Reached only after the last guide customer: the lesson is recorded as completed before the
    // screen is asked to replay.
    PKDataManager::getInstance()->setAchievementFlag("MakeFood", true);
    m_ui->replay();
}
