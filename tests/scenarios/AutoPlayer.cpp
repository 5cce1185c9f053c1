#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKItemsManager.h"
#include "data/PKRecipeStep.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKRoleStateIdle.h"
#include "gameplay/PKTrash.h"
#include "ui/PKFailDialog.h"
#include "ui/PKGameInfoDialog.h"
#include "ui/PKPatienceBar.h"
#include "ui/PKPracticeFinishDialog.h"
#include "ui/PKWinDialog.h"

using namespace cocos2d;

namespace {

constexpr int kHoldingPlateFamily = 4110;
// Seconds a ware may hold items that nothing finishes before the chef clears it.
constexpr double kStuckWareSeconds = 4.0;

std::string foodKeyOf(PKReachableItem* item)
{
    if (!item) return {};
    if (auto* food = dynamic_cast<PKFood*>(item)) return food->getRecordKey();
    return item->getKeyName();
}

bool isBurnt(PKReachableItem* item)
{
    auto* food = dynamic_cast<PKFood*>(item);
    return food && food->isBurnFood();
}

// The food the ware's cook makes (a ware that keeps servings shows no dish until one is taken).
const PKFoodRecord* resultOf(PKCookingWare* ware)
{
    return ware->getResult() ? PKFoodManager::getInstance()->getFoodById(ware->getResult()->foodId) : nullptr;
}

bool readyIsBurnt(PKCookingWare* ware)
{
    PKFood* dish = ware->getDish();
    return ware->getStateCode() == kWareFoodReady && dish && dish->isBurnFood();
}

std::string readyFoodOf(PKCookingWare* ware)
{
    if (ware->getStateCode() != kWareFoodReady || readyIsBurnt(ware)) return {};
    if (PKFood* dish = ware->getDish()) return dish->getRecordKey();
    const PKFoodRecord* record = resultOf(ware);
    return record ? record->keyName : std::string();
}

std::string cookingFoodOf(PKCookingWare* ware)
{
    if (ware->getStateCode() != kWareWorking) return {};
    const PKFoodRecord* record = resultOf(ware);
    return record ? record->keyName : std::string();
}

} // namespace

AutoPlayer::AutoPlayer(PKGamingScene* screen, TapFn tap, uint32_t seed, const PlayerProfile& profile) :
    m_screen(screen), m_tap(std::move(tap)), m_random(seed), m_profile(profile)
{
}

double AutoPlayer::now() const
{
    CCDirector* director = CCDirector::sharedDirector();
    return director->getTotalFrames() * director->getAnimationInterval();
}

bool AutoPlayer::chance(float rate)
{
    return rate > 0 && std::uniform_real_distribution<float>(0.f, 1.f)(m_random) < rate;
}

void AutoPlayer::emitTap(const CCPoint& point)
{
    if (!m_profile.isHuman()) {
        m_tap(point);
        ++m_taps;
        return;
    }
    m_planned.push_back(point);
}

bool AutoPlayer::playPlannedTap()
{
    if (m_planned.empty()) return false;
    const double t = now();
    if (t < m_nextTapAt) return true;
    CCPoint point = m_planned.front();
    m_planned.pop_front();
    if (chance(m_profile.misTapRate)) {
        // A finger that lands beside its target, as far as the next thing on the counter.
        const float angle = std::uniform_real_distribution<float>(0.f, 6.2831853f)(m_random);
        point = ccp(point.x + 70.f * std::cos(angle), point.y + 70.f * std::sin(angle));
    }
    m_tap(point);
    ++m_taps;
    m_nextTapAt = t + 1.0 / m_profile.maxTapsPerSecond;
    return true;
}

std::string AutoPlayer::look(PKGamingMode* mode) const
{
    std::string out = chefIdle(mode) ? "I" : "W";
    out += std::to_string(mode->getRole()->getCarriedItems().size());
    for (auto& [id, ware] : *mode->getCookingWares()) out += 'w' + std::to_string(ware->getStateCode());
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        out += seat->getItem() ? 's' : '-';
        if (!customer) continue;
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "c%p%d%.1f", static_cast<void*>(customer), customer->isWaiting() ? 1 : 0,
                      urgencyOf(customer));
        out += buffer;
    }
    return out;
}

bool AutoPlayer::readyToDecide(PKGamingMode* mode)
{
    const double t = now();
    std::string seen = look(mode);
    if (seen != m_lastLook) {
        m_lastLook = std::move(seen);
        m_reactAt = t + std::uniform_real_distribution<double>(m_profile.reactionMin, m_profile.reactionMax)(m_random);
    }
    return t >= m_reactAt && t >= m_lastDecision + m_profile.decisionInterval;
}

bool AutoPlayer::useBooster(PKGamingMode* mode)
{
    PKGameHud* hud = mode->getHud();
    if (!hud) return false;
    int waiting = 0;
    bool someoneLeaving = false;
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        if (!customer || !customer->isWaiting() || customer->isFullyServed()) continue;
        ++waiting;
        someoneLeaving = someoneLeaving || urgencyOf(customer) < PKPatienceBar::kLowStage;
    }
    PKItemsManager* items = PKItemsManager::getInstance();
    auto use = [&](int id) {
        if (std::find(m_boostersUsed.begin(), m_boostersUsed.end(), id) != m_boostersUsed.end()) return false;
        if (items->getItemCount(id) < 1 || items->isItemActive(id)) return false;
        const CCRect r = hud->getItemButtonRect(id);
        if (r.size.width <= 0) return false;
        m_boostersUsed.push_back(id);
        emitTap(ccp(r.getMidX(), r.getMidY()));
        return true;
    };
    if (someoneLeaving && use(PKItemsManager::kInstantDish)) return true;
    return waiting >= 3 && (use(PKItemsManager::kInstaCook) || use(PKItemsManager::kNeverBurn));
}

float AutoPlayer::urgencyOf(PKCustomer* customer) const
{
    const float patience = customer->getPatience();
    if (m_profile.readsExactPatience) return patience;
    // The bar's colour stages: full, middle, low.
    if (patience > PKPatienceBar::kMiddleStage) return 1.f;
    return patience > PKPatienceBar::kLowStage ? 0.5f : 0.f;
}

AutoPlayer::LevelEnd AutoPlayer::levelEnd() const
{
    if (dialogOn<PKWinDialog>(m_screen)) return LevelEnd::Won;
    if (dialogOn<PKFailDialog>(m_screen)) return LevelEnd::Lost;
    if (dialogOn<PKPracticeFinishDialog>(m_screen)) return LevelEnd::PracticeDone;
    return LevelEnd::None;
}

void AutoPlayer::step()
{
    // The goal dialog drops in for about half a second; a tap anywhere then closes it.
    if (dialogOn<PKGameInfoDialog>(m_screen)) {
        if (++m_goalSteps % 12 == 0) m_tap(ccp(640, 360));
        return;
    }
    m_goalSteps = 0;
    if (followGuide()) return;
    PKGamingMode* mode = m_screen->getGamingMode();
    if (mode && !mode->isStopped() && m_profile.isHuman()) {
        if (playPlannedTap() || !readyToDecide(mode)) return;
    }
    if (!mode || mode->isStopped() || !chefIdle(mode)) {
        m_idleFrames = 0;
        return;
    }
    // Let a dish that was just served or taken settle before looking again.
    if (++m_idleFrames < 2) return;
    m_idleFrames = 0;
    m_lastDecision = now();
    if (m_usesBoosters && useBooster(mode)) return;
    if (handleCarried(mode)) return;
    if (handleReadyWares(mode)) return;
    if (handleBrokenWares(mode)) return;
    if (handleSeatItems(mode)) return;
    if (startCooking(mode)) return;
    handleStuckWares(mode);
}

bool AutoPlayer::followGuide()
{
    // A first-time guide darkens the screen until its steps are followed: tap what the step
    // points at, or anywhere. While its mask is away (the chef walks, a dish cooks) play goes on.
    PKGuideManager* guides = PKGuideManager::getInstance();
    PKGuideStep* step = guides->isGuideRunning() ? guides->getCurrentStep() : nullptr;
    if (!step || !guides->getMask() || !guides->getMask()->getParent()) {
        m_guideSteps = 0;
        return false;
    }
    if (step != m_guideStep) {
        m_guideStep = step;
        m_guideSteps = 0;
    }
    // Let the bubble slide in first.
    if (++m_guideSteps % 6 != 0) return true;
    const int taps = m_guideSteps / 6;
    if (taps > 40) {
        // A step that forty taps did not move on would hold the level for ever: note it, end it.
        m_stuckGuides.push_back(guides->getGuideName() + " step " + std::to_string(guides->getStepIndex()));
        guides->finishGuide();
        m_guideStep = nullptr;
        return true;
    }
    if (step->target && taps % 2 == 1) {
        const CCRect& r = step->target->touchRect;
        m_tap(ccp(r.getMidX(), r.getMidY()));
    } else {
        m_tap(ccp(640, 300));
    }
    return true;
}

bool AutoPlayer::chefIdle(PKGamingMode* mode) const
{
    PKRole* role = mode->getRole();
    return role && !role->isEnded() && dynamic_cast<PKRoleStateIdle*>(role->getStateMachine().getCurrentState());
}

std::vector<AutoPlayer::Need> AutoPlayer::needs(PKGamingMode* mode) const
{
    std::vector<Need> out;
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        if (!customer || !customer->isWaiting() || customer->isFullyServed() || !customer->getOrderNode()
            || !customer->getOrder())
            continue;
        // The level's goal comes first: a customer who counts for it is treated as more urgent.
        float urgency = urgencyOf(customer);
        bool required = mode->getRequiredProgress() < mode->getRequiredCount()
            && (customer->getOrder()->customerKey == mode->getRequiredCustomer()
                || customer->getOrder()->foodKey == mode->getRequiredFood()
                || customer->getOrder()->secondFoodKey == mode->getRequiredFood());
        if (required) urgency -= 0.35f;
        for (const std::string& dish : customer->getOrderNode()->getDishKeys())
            out.push_back({dish, customer, urgency});
    }
    std::stable_sort(out.begin(), out.end(), [](const Need& a, const Need& b) { return a.patience < b.patience; });
    return out;
}

std::map<std::string, int> AutoPlayer::supply(PKGamingMode* mode) const
{
    std::map<std::string, int> out;
    for (PKReachableItem* item : mode->getRole()->getCarriedItems())
        if (!isBurnt(item)) ++out[foodKeyOf(item)];
    for (auto& [id, ware] : *mode->getCookingWares()) {
        std::string key = readyFoodOf(ware);
        if (key.empty()) key = cookingFoodOf(ware);
        if (!key.empty()) out[key] += std::max(1, ware->getServingsLeft());
    }
    return out;
}

PKCustomer* AutoPlayer::customerWanting(PKGamingMode* mode, const std::string& food) const
{
    PKCustomer* secret = nullptr;
    for (const Need& need : needs(mode)) {
        if (need.dish == food) return need.customer;
        if (!secret && need.customer->isSecret()) secret = need.customer;
    }
    return secret;
}

PKCookingWare* AutoPlayer::idleWareOf(PKGamingMode* mode, int family) const
{
    for (auto& [id, ware] : *mode->getCookingWares())
        if (ware->getFamilyBaseId() == family && ware->getStateCode() == kWareIdle) return ware;
    return nullptr;
}

PKCookingWare* AutoPlayer::wareWithReady(PKGamingMode* mode, const std::string& food) const
{
    for (auto& [id, ware] : *mode->getCookingWares())
        if (readyFoodOf(ware) == food) return ware;
    return nullptr;
}

void AutoPlayer::tapItem(PKReachableItem* item)
{
    const CCRect& r = item->getTouchRect();
    emitTap(ccp(r.getMidX(), r.getMidY()));
}

void AutoPlayer::tapSeatOf(PKGamingMode* mode, PKCustomer* customer)
{
    const std::vector<PKCustomerSeat*>& seats = mode->getSeats();
    const std::vector<PKQuadArea> areas = m_screen->getSeatAreas();
    for (size_t i = 0; i < seats.size() && i < areas.size(); ++i) {
        if (seats[i]->getCustomer() != customer) continue;
        const PKQuadArea& area = areas[i];
        emitTap(ccp((area.getMinX() + area.getMaxX()) / 2, (area.getMinY() + area.getMaxY()) / 2));
        return;
    }
}

// Whatever the chef holds goes where it is wanted: a dish to its customer, an intermediate
// food or a material to the ware of its next step, the rest into the trash.
bool AutoPlayer::handleCarried(PKGamingMode* mode)
{
    const std::vector<PKReachableItem*>& carried = mode->getRole()->getCarriedItems();
    if (carried.empty()) return false;
    for (PKReachableItem* item : carried) {
        if (isBurnt(item)) continue;
        if (PKCustomer* customer = customerWanting(mode, foodKeyOf(item))) {
            tapSeatOf(mode, customer);
            return true;
        }
    }
    // An intermediate food or a material: the ware holding part of a recipe that takes it.
    for (PKReachableItem* item : carried) {
        if (isBurnt(item)) continue;
        for (auto& [id, ware] : *mode->getCookingWares()) {
            if (ware->getStateCode() != kWareHolding && ware->getStateCode() != kWareIdle) continue;
            if (ware->getFamilyBaseId() == kHoldingPlateFamily) continue;
            const PKFoodRecord* wanted = nullptr;
            for (const Need& need : needs(mode)) {
                const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
                if (!record) continue;
                for (const PKRecipeStep& step : record->recipeSteps) {
                    if (step.cookingWareType != ware->getFamilyBaseId()) continue;
                    for (const PKReachableItem* input : step.getInputs())
                        if (input->getKeyName() == foodKeyOf(item)) wanted = record;
                }
                if (wanted) break;
            }
            if (wanted && ware->getStateCode() == kWareHolding) {
                tapItem(ware);
                return true;
            }
        }
    }
    tapItem(mode->getTrash());
    return true;
}

// Burnt dishes go to the trash; ready dishes someone wants are taken; ready dishes nobody
// wants any more are taken and thrown away so the ware is free again.
bool AutoPlayer::handleReadyWares(PKGamingMode* mode)
{
    std::map<std::string, int> wanted;
    for (const Need& need : needs(mode)) ++wanted[need.dish];
    bool anySecret = false;
    for (const Need& need : needs(mode)) anySecret = anySecret || need.customer->isSecret();
    // Intermediate foods count as wanted while a step that uses them is still to do.
    std::map<std::string, int> partsWanted;
    for (const Need& need : needs(mode)) {
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
        if (!record) continue;
        for (const PKRecipeStep& step : record->recipeSteps)
            for (const PKReachableItem* input : step.getInputs())
                if (input->getKind() == PKReachableItem::kKindDish) ++partsWanted[input->getKeyName()];
    }
    for (PKReachableItem* item : mode->getRole()->getCarriedItems()) --wanted[foodKeyOf(item)];
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware->getStateCode() != kWareFoodReady || ware->getFamilyBaseId() == kHoldingPlateFamily) continue;
        if (readyIsBurnt(ware)) {
            tapItem(ware);
            tapItem(mode->getTrash());
            return true;
        }
        std::string key = readyFoodOf(ware);
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(key);
        if (!record) continue;
        if (wanted[key] > 0 || (anySecret && record->price > 0)) {
            tapItem(ware);
            if (PKCustomer* customer = customerWanting(mode, key)) tapSeatOf(mode, customer);
            return true;
        }
        if (partsWanted[key] > 0) continue; // the next step takes it from here
        // Nobody waits for it: free the ware (wares that keep servings keep them).
        if (ware->canBurn() || ware->getServingsLeft() <= 1) {
            tapItem(ware);
            tapItem(mode->getTrash());
            return true;
        }
    }
    return false;
}

bool AutoPlayer::handleBrokenWares(PKGamingMode* mode)
{
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware->getStateCode() != kWareBroken) continue;
        for (int i = 0; i < 6; ++i) tapItem(ware);
        return true;
    }
    return false;
}

// Gift boxes, extension boxes and magic hearts left on the seats are collected, dirty tables
// cleaned (the chef wipes a table he walks to).
bool AutoPlayer::handleSeatItems(PKGamingMode* mode)
{
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKReachableItem* item = seat->getItem();
        if (!item) continue;
        int kind = item->getKind();
        if (kind == PKReachableItem::kKindGiftBox || kind == PKReachableItem::kKindExtendBox
            || kind == PKReachableItem::kKindMagicHeart || kind == PKReachableItem::kKindDirtyTable) {
            tapItem(item);
            return true;
        }
    }
    return false;
}

PKCookingWare* AutoPlayer::holdingWareFor(PKGamingMode* mode, const PKRecipeStep& step) const
{
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware->getFamilyBaseId() != step.cookingWareType || ware->getStateCode() != kWareHolding) continue;
        std::map<std::string, int> missing;
        for (const PKReachableItem* input : step.getInputs()) ++missing[input->getKeyName()];
        bool fits = !ware->getPlacedItems().empty();
        for (auto& [slot, item] : ware->getPlacedItems()) fits = fits && --missing[foodKeyOf(item.item)] >= 0;
        if (fits) return ware;
    }
    return nullptr;
}

// A ware that has held items no recipe step finishes for a while blocks its family for the
// rest of the level: the chef takes the items back (one a tap) and the next look throws them
// away or carries them where they are wanted.
bool AutoPlayer::handleStuckWares(PKGamingMode* mode)
{
    const double t = now();
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware->getStateCode() != kWareHolding || ware->getFamilyBaseId() == kHoldingPlateFamily) {
            m_holdingSince.erase(ware);
            continue;
        }
        auto since = m_holdingSince.emplace(ware, t).first->second;
        if (t - since < kStuckWareSeconds || !mode->getRole()->getCarriedItems().empty()) continue;
        m_holdingSince.erase(ware);
        tapItem(ware);
        return true;
    }
    return false;
}

bool AutoPlayer::planStep(PKGamingMode* mode, const PKRecipeStep& step, std::map<std::string, int>& ready)
{
    // A dish served as it is (a drink from the shelf): take it.
    if (step.cookingWareType == 0) {
        for (const PKReachableItem* input : step.getInputs()) {
            auto found = mode->getMaterials().find(input->getKeyName());
            if (found == mode->getMaterials().end()) return false;
            tapItem(found->second);
        }
        return true;
    }
    PKCookingWare* ware = idleWareOf(mode, step.cookingWareType);
    // A step may go on the ware that made its intermediate food (bacon and eggs on the pan
    // of the fried egg): taking the food first frees it.
    for (const PKReachableItem* input : step.getInputs()) {
        if (ware || input->getKind() != PKReachableItem::kKindDish) continue;
        PKCookingWare* from = wareWithReady(mode, input->getKeyName());
        if (from && from->getFamilyBaseId() == step.cookingWareType && from->getServingsLeft() <= 1) ware = from;
    }
    // A ware that already holds part of this step's inputs (a trip cut short, a missed tap)
    // is finished rather than left waiting.
    std::map<std::string, int> placed;
    if (!ware) {
        ware = holdingWareFor(mode, step);
        if (ware)
            for (auto& [slot, item] : ware->getPlacedItems()) ++placed[foodKeyOf(item.item)];
    }
    if (!ware) return false;
    std::vector<PKReachableItem*> sources;
    for (const PKReachableItem* input : step.getInputs()) {
        if (placed[input->getKeyName()] > 0) {
            --placed[input->getKeyName()];
            continue;
        }
        if (input->getKind() == PKReachableItem::kKindDish) {
            if (ready[input->getKeyName()] <= 0) return false;
            PKCookingWare* from = wareWithReady(mode, input->getKeyName());
            if (!from) return false;
            --ready[input->getKeyName()];
            sources.push_back(from);
        } else {
            auto found = mode->getMaterials().find(input->getKeyName());
            if (found == mode->getMaterials().end()) return false;
            sources.push_back(found->second);
        }
    }
    // Intermediate foods first (they may burn), two hands at a time.
    std::stable_partition(sources.begin(), sources.end(),
                          [](PKReachableItem* item) { return item->getKind() == PKReachableItem::kKindCookingWare; });
    int capacity = std::max(1, mode->getRole()->getCapacity());
    int held = 0;
    for (PKReachableItem* source : sources) {
        tapItem(source);
        if (++held == capacity) {
            tapItem(ware);
            held = 0;
        }
    }
    if (held) tapItem(ware);
    return true;
}

// The most urgent dish nobody is making yet: its first step that can be done now.
bool AutoPlayer::startCooking(PKGamingMode* mode)
{
    std::map<std::string, int> have = supply(mode);
    std::map<std::string, int> ready;
    for (auto& [id, ware] : *mode->getCookingWares()) {
        std::string key = readyFoodOf(ware);
        if (!key.empty()) ready[key] += std::max(1, ware->getServingsLeft());
    }
    std::vector<Need> open;
    for (const Need& need : needs(mode)) {
        if (have[need.dish] > 0) {
            --have[need.dish];
            continue;
        }
        open.push_back(need);
    }
    // Among equally urgent needs the seeded generator decides, so ties do not always go left;
    // a person now and then starts the second order first.
    if (open.size() > 1 && open[0].patience == open[1].patience && (m_random() & 1))
        std::swap(open[0], open[1]);
    else if (open.size() > 1 && chance(m_profile.wrongPriorityRate))
        std::swap(open[0], open[1]);
    for (const Need& need : open) {
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
        if (!record) continue;
        for (const PKRecipeStep& step : record->recipeSteps) {
            if (step.keyName != need.dish && have[step.keyName] > 0) {
                --have[step.keyName]; // an intermediate already made or cooking
                continue;
            }
            if (planStep(mode, step, ready)) return true;
            break; // this dish waits for a ware or an intermediate; try the next one
        }
    }
    return false;
}
