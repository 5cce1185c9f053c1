#include "AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/PKBaseButton.h"
#include "core/PKBaseDialog.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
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
#include "ui/PKContinueDialog.h"
#include "ui/PKFailDialog.h"
#include "ui/PKGameInfoDialog.h"
#include "ui/PKPatienceBar.h"
#include "ui/PKPauseDialog.h"
#include "ui/PKPracticeFinishDialog.h"
#include "ui/PKWinDialog.h"
#include "ui/store/PKSingleGoodDialog.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

using namespace cocos2d;

namespace {

constexpr int kHoldingPlateFamily = 4110;
// Seconds a ware may hold items that nothing finishes before the chef clears it.
constexpr double kStuckWareSeconds = 4.0;
// Seconds a guide may hold the level with nothing on the screen before the player reports it.
constexpr double kHeldWithoutMaskSeconds = 30.0;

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

// The words of a text: runs of characters between blanks.
int wordCount(const std::string& text)
{
    int words = 0;
    bool inWord = false;
    for (unsigned char c : text) {
        const bool blank = std::isspace(c) != 0;
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words;
}

} // namespace

AutoPlayer::AutoPlayer(PKGamingScene* screen, TapFn tap, uint32_t seed, const PlayerProfile& profile) :
    m_screen(screen), m_tap(std::move(tap)), m_random(seed), m_profile(profile),
    m_trace(std::getenv("KITCHEN_PLAYER_TRACE") != nullptr)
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
    PKCustomer* leaving = nullptr;
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        if (!customer || !customer->isWaiting() || customer->isFullyServed()) continue;
        ++waiting;
        if (!leaving && urgencyOf(customer) < PKPatienceBar::kLowStage) leaving = customer;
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
    if (leaving && use(PKItemsManager::kInstantDish)) return true;
    return waiting >= 3 && (use(PKItemsManager::kInstaCook) || use(PKItemsManager::kNeverBurn));
}

// An instant dish in use (its hint board asks for a customer) goes to the customer who is
// nearest to leaving.
bool AutoPlayer::pickSeatForInstantDish(PKGamingMode* mode)
{
    if (!PKItemsManager::getInstance()->isItemActive(PKItemsManager::kInstantDish)) return false;
    PKCustomer* chosen = nullptr;
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        if (!customer || !customer->isWaiting() || customer->isFullyServed()) continue;
        if (!chosen || urgencyOf(customer) < urgencyOf(chosen)) chosen = customer;
    }
    if (!chosen) return false;
    tapSeatOf(mode, chosen);
    return true;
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
    if (!m_ownFault.empty()) return; // the try cannot go on
    if (refuseContinueOffer()) return;
    // The goal dialog drops in for about half a second; a tap anywhere then closes it.
    if (dialogOn<PKGameInfoDialog>(m_screen)) {
        if (m_goalSteps++ == 0) reactToNewSight();
        if (m_goalSteps >= m_nextGoalTap && tapWhenReady(ccp(640, 360))) m_nextGoalTap = m_goalSteps + 12;
        return;
    }
    m_goalSteps = 0;
    m_nextGoalTap = 12;
    if (closeMistakenDialog()) return;
    if (followGuide()) return;
    PKGamingMode* mode = m_screen->getGamingMode();
    if (mode && !mode->isStopped()) noteShownOrders(mode);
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
    const size_t before = m_planned.size() + m_taps;
    const char* action = "nothing";
    if (pickSeatForInstantDish(mode))
        action = "instant dish";
    else if (m_usesBoosters && useBooster(mode))
        action = "booster";
    else if (handleCarried(mode))
        action = "carried";
    else if (handleReadyWares(mode))
        action = "ready";
    else if (handleBrokenWares(mode))
        action = "broken";
    else if (handleSeatItems(mode))
        action = "seat item";
    else if (startCooking(mode))
        action = "cook";
    else if (handleStuckWares(mode))
        action = "stuck ware";
    if (m_trace) trace(mode, action, m_planned.size() + m_taps - before);
}

void AutoPlayer::trace(PKGamingMode* mode, const char* action, size_t taps) const
{
    std::string carried, wares, wanted;
    for (PKReachableItem* item : mode->getRole()->getCarriedItems()) carried += foodKeyOf(item) + ' ';
    for (auto& [id, ware] : *mode->getCookingWares()) {
        wares += std::to_string(ware->getFamilyBaseId()) + ':' + std::to_string(ware->getStateCode());
        for (auto& [slot, item] : ware->getPlacedItems()) wares += '+' + foodKeyOf(item.item);
        wares += ' ';
    }
    for (const Need& need : needs(mode)) {
        char patience[16];
        std::snprintf(patience, sizeof patience, "@%.1f ", need.patience);
        wanted += need.dish + (need.mystery ? "?" : "") + (need.forGoal ? "!" : "") + patience;
    }
    std::fprintf(stderr, "player %.2f s, level %.1f s, score %d: %s, %zu taps; carries [%s] wares [%s] wants [%s]\n",
                 now(), mode->getElapsedTime(), mode->getScore(), action, taps, carried.c_str(), wares.c_str(),
                 wanted.c_str());
}

void AutoPlayer::reactToNewSight()
{
    if (!m_profile.isHuman()) return;
    m_reactAt = now() + std::uniform_real_distribution<double>(m_profile.reactionMin, m_profile.reactionMax)(m_random);
}

bool AutoPlayer::tapWhenReady(const CCPoint& point)
{
    if (m_profile.isHuman()) {
        const double t = now();
        if (t < m_reactAt || t < m_nextTapAt) return false;
        m_nextTapAt = t + 1.0 / m_profile.maxTapsPerSecond;
    }
    m_tap(point);
    ++m_taps;
    return true;
}

namespace {

CCNode* findChildByTag(CCNode* node, int tag)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        auto* found = static_cast<CCNode*>(child);
        if (found->getTag() == tag) return found;
        if (CCNode* inner = findChildByTag(found, tag)) return inner;
    }
    return nullptr;
}

} // namespace

// The continue offer is refused with its close button, once it has dropped in.
bool AutoPlayer::refuseContinueOffer()
{
    PKContinueDialog* offer = dialogOn<PKContinueDialog>(m_screen);
    if (!offer) {
        m_offerSteps = 0;
        return false;
    }
    if (m_offerSteps++ == 0) reactToNewSight();
    if (m_offerSteps < 10) return true;
    CCNode* refuse = findChildByTag(offer, PKContinueDialog::kTagRefuse);
    if (!refuse || !refuse->getParent()) return true;
    // The button's picture is drawn centred on its position.
    if (tapWhenReady(refuse->getParent()->convertToWorldSpace(refuse->getPosition()))) m_offerSteps = 1;
    return true;
}

namespace {

// The dialogs a tap in play opens by mistake and the tag of the button that closes each: the score
// bar's pause button opens the pause dialog, a booster's button with none left the booster's
// purchase. Each holds the level until it is closed.
struct MistakenDialog {
    const char* name;
    bool (*opened)(CCNode*);
    int closeTag;
};

const MistakenDialog kMistakenDialogs[] = {
    {"the pause dialog", [](CCNode* node) { return dynamic_cast<PKPauseDialog*>(node) != nullptr; },
     PKPauseDialog::kTagClose},
    {"the booster purchase dialog", [](CCNode* node) { return dynamic_cast<PKPropDialog*>(node) != nullptr; },
     PKSingleGoodDialog::kTagClose},
};

// A dialog that is none of the level's own (the goal, the continue offer, the level's end).
bool isStrayDialog(CCNode* node)
{
    return dynamic_cast<PKBaseDialog*>(node) && !dynamic_cast<PKGameInfoDialog*>(node)
        && !dynamic_cast<PKContinueDialog*>(node) && !dynamic_cast<PKWinDialog*>(node)
        && !dynamic_cast<PKFailDialog*>(node) && !dynamic_cast<PKPracticeFinishDialog*>(node);
}

// The first node under root, depth first, that matches.
template <class Match>
CCNode* findUnder(CCNode* root, Match matches)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(root->getChildren(), child)
    {
        auto* node = static_cast<CCNode*>(child);
        if (matches(node)) return node;
        if (CCNode* found = findUnder(node, matches)) return found;
    }
    return nullptr;
}

std::string typeNameOf(CCNode* node)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(*node).name();
}

} // namespace

bool AutoPlayer::closeMistakenDialog()
{
    CCNode* dialog = findUnder(m_screen, isStrayDialog);
    if (!dialog) {
        m_dialogSteps = 0;
        m_dialogTaps = 0;
        return false;
    }
    if (m_dialogSteps++ == 0) reactToNewSight();
    // Let it drop in, and give each tap time to close it.
    if (m_dialogSteps < 12) return true;
    const MistakenDialog* known = nullptr;
    for (const MistakenDialog& kind : kMistakenDialogs)
        if (kind.opened(dialog)) known = &kind;
    CCNode* close = known
        ? findUnder(dialog,
                    [&](CCNode* node) {
                        return node->getTag() == known->closeTag && dynamic_cast<PKBaseButton*>(node) != nullptr;
                    })
        : nullptr;
    if (!close || m_dialogTaps >= 5) {
        // A dialog the player cannot close holds the level for ever: the try cannot go on, and
        // that is the player's doing, not the level's.
        m_ownFault = "it could not close " + (known ? std::string(known->name) : typeNameOf(dialog))
            + (close ? " (five taps on its close button did not close it)" : " (no close button it knows)");
        return true;
    }
    // The button's picture is drawn centred on its position.
    if (tapWhenReady(close->getParent()->convertToWorldSpace(close->getPosition()))) {
        ++m_dialogTaps;
        m_dialogSteps = 1;
    }
    return true;
}

double AutoPlayer::heldSince() const
{
    if (m_guideShownAt < 0) return 0;
    PKGamingMode* mode = m_screen->getGamingMode();
    const double clock = mode ? mode->getElapsedTime() - m_guideClockAt : 0;
    return std::max(0.0, now() - m_guideShownAt - clock);
}

void AutoPlayer::endGuideTime()
{
    m_guideSeconds += heldSince();
    m_guideShownAt = -1;
}

float AutoPlayer::getGuideSeconds() const { return static_cast<float>(m_guideSeconds + heldSince()); }

void AutoPlayer::noteHeldWithoutMask(bool guideRunning)
{
    // A running guide whose mask has left the screen while the level's clock stands still holds
    // the level with nothing to tap: after a while the player reports it as a step it cannot follow.
    PKGamingMode* mode = m_screen->getGamingMode();
    if (!guideRunning || !mode || mode->isStopped() || mode->getElapsedTime() != m_heldClock) {
        m_heldWithoutMaskSince = -1;
        m_heldClock = mode ? mode->getElapsedTime() : 0.f;
        return;
    }
    if (m_heldWithoutMaskSince < 0) m_heldWithoutMaskSince = now();
    if (now() - m_heldWithoutMaskSince < kHeldWithoutMaskSeconds) return;
    PKGuideManager* guides = PKGuideManager::getInstance();
    const std::string stuck
        = guides->getGuideName() + " step " + std::to_string(guides->getStepIndex()) + " (nothing on the screen)";
    if (m_stuckGuides.empty() || m_stuckGuides.back() != stuck) m_stuckGuides.push_back(stuck);
}

bool AutoPlayer::followGuide()
{
    // A first-time guide darkens the screen until its steps are followed: tap what the step
    // points at, or anywhere. While its mask is away (the chef walks, a dish cooks) play goes on.
    PKGuideManager* guides = PKGuideManager::getInstance();
    PKGuideStep* step = guides->isGuideRunning() ? guides->getCurrentStep() : nullptr;
    if (!step || !guides->getMask() || !guides->getMask()->getParent()) {
        endGuideTime();
        m_guideSteps = 0;
        noteHeldWithoutMask(step != nullptr);
        return false;
    }
    m_heldWithoutMaskSince = -1;
    if (m_guideShownAt < 0) {
        m_guideShownAt = now();
        PKGamingMode* mode = m_screen->getGamingMode();
        m_guideClockAt = mode ? mode->getElapsedTime() : 0.f;
        if (std::find(m_guidesMet.begin(), m_guidesMet.end(), guides->getGuideName()) == m_guidesMet.end())
            m_guidesMet.push_back(guides->getGuideName());
    }
    if (step != m_guideStep) {
        m_guideStep = step;
        m_guideSteps = 0;
        m_guideTaps = 0;
        m_nextGuideTap = 6;
        reactToNewSight();
        // A person reads the step's words before tapping on (a step without a bubble has none).
        if (m_profile.isHuman() && m_profile.readingWordsPerSecond > 0 && step->kind != PKGuideStep::kStep)
            m_reactAt += wordCount(step->text) / m_profile.readingWordsPerSecond;
    }
    // Let the bubble slide in first, and give each tap time to move the step on.
    if (++m_guideSteps < m_nextGuideTap) return true;
    if (m_guideTaps >= 40) {
        // A step that forty taps did not move on holds the level for ever: a fault of the game
        // that the player reports (once) rather than works around.
        const std::string stuck = guides->getGuideName() + " step " + std::to_string(guides->getStepIndex());
        if (m_stuckGuides.empty() || m_stuckGuides.back() != stuck) m_stuckGuides.push_back(stuck);
        return true;
    }
    CCPoint point = ccp(640, 300);
    if (step->target && m_guideTaps % 2 == 0) {
        const CCRect& r = step->target->touchRect;
        point = ccp(r.getMidX(), r.getMidY());
    }
    if (tapWhenReady(point)) {
        ++m_guideTaps;
        m_nextGuideTap = m_guideSteps + 6;
    }
    return true;
}

bool AutoPlayer::showsMystery(PKCustomer* customer)
{
    PKCustomerOrderNode* bubble = customer->getOrderNode();
    return bubble && !bubble->getFoods().empty() && bubble->getFoods().front()->isMystery();
}

void AutoPlayer::noteShownOrders(PKGamingMode* mode)
{
    std::set<const PKCustomer*> seated;
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        if (!customer) continue;
        seated.insert(customer);
        if (!customer->isWaiting() || !customer->getOrderNode() || showsMystery(customer)) continue;
        if (!m_noted.insert(customer).second) continue;
        for (const std::string& dish : customer->getOrderNode()->getDishKeys()) {
            if (m_shownDishes[dish]++ == 0) m_shownOrder.push_back(dish);
        }
    }
    // A customer who left may give its place in memory to the next one.
    for (auto it = m_noted.begin(); it != m_noted.end();) it = seated.count(*it) ? std::next(it) : m_noted.erase(it);
}

std::string AutoPlayer::guessedDish(PKGamingMode* mode) const
{
    std::string best;
    for (const std::string& dish : m_shownOrder)
        if (best.empty() || m_shownDishes.at(dish) > m_shownDishes.at(best)) best = dish;
    if (best.empty() && mode->getLevelData() && !mode->getLevelData()->foods.empty())
        best = mode->getLevelData()->foods.front(); // the menu's first dish, before any order is seen
    return best;
}

bool AutoPlayer::chefIdle(PKGamingMode* mode) const
{
    PKRole* role = mode->getRole();
    return role && !role->isEnded() && dynamic_cast<PKRoleStateIdle*>(role->getStateMachine().getCurrentState());
}

std::vector<AutoPlayer::Need> AutoPlayer::needs(PKGamingMode* mode) const
{
    // The goal dialog and the bar above the kitchen show what the level still needs ("serve 2
    // Dancers", 1 of 2): a person serves the seated customers who count for it first, whatever
    // their patience bars say, as many as it still needs (the most urgent of them). A mystery
    // bubble hides the dishes, so such a customer counts only by who it is.
    const unsigned int stillNeeded = mode->getRequiredCount() > mode->getRequiredProgress()
        ? mode->getRequiredCount() - mode->getRequiredProgress()
        : 0;
    auto countsForGoal = [&](PKCustomer* customer, bool mystery) -> unsigned int {
        if (!stillNeeded) return 0;
        if (customer->getOrder()->customerKey == mode->getRequiredCustomer()) return 1;
        if (mystery || mode->getRequiredFood().empty()) return 0;
        const std::vector<std::string>& shown = customer->getOrderNode()->getDishKeys();
        return static_cast<unsigned int>(std::count(shown.begin(), shown.end(), mode->getRequiredFood()));
    };
    std::vector<PKCustomer*> waiting;
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        if (customer && customer->isWaiting() && !customer->isFullyServed() && customer->getOrderNode()
            && customer->getOrder())
            waiting.push_back(customer);
    }
    std::stable_sort(waiting.begin(), waiting.end(),
                     [&](PKCustomer* a, PKCustomer* b) { return urgencyOf(a) < urgencyOf(b); });
    std::vector<Need> out;
    unsigned int goalLeft = stillNeeded;
    for (PKCustomer* customer : waiting) {
        const bool mystery = showsMystery(customer);
        const unsigned int counts = countsForGoal(customer, mystery);
        const bool forGoal = counts > 0 && goalLeft > 0;
        if (forGoal) goalLeft -= std::min(goalLeft, counts);
        const float urgency = urgencyOf(customer);
        if (mystery) {
            // One mystery picture is one dish unless a count badge shows more.
            const std::string guess = guessedDish(mode);
            if (guess.empty()) continue;
            const int shownCount = std::max(1, customer->getOrderNode()->getBadgeCount());
            for (int i = 0; i < shownCount; ++i) out.push_back({guess, customer, urgency, true, forGoal});
            continue;
        }
        for (const std::string& dish : customer->getOrderNode()->getDishKeys())
            out.push_back({dish, customer, urgency, false, forGoal});
    }
    std::stable_sort(out.begin(), out.end(), [](const Need& a, const Need& b) {
        return a.forGoal != b.forGoal ? a.forGoal : a.patience < b.patience;
    });
    return out;
}

std::vector<std::string> AutoPlayer::readOrders() const
{
    std::vector<std::string> out;
    PKGamingMode* mode = m_screen->getGamingMode();
    if (!mode) return out;
    for (const Need& need : needs(mode)) out.push_back(need.dish);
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
    // A mystery customer takes any dish, but no material or intermediate food.
    const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(food);
    const bool dish = record && record->price > 0;
    PKCustomer* mystery = nullptr;
    for (const Need& need : needs(mode)) {
        if (need.dish == food) return need.customer;
        if (!mystery && dish && need.mystery) mystery = need.customer;
    }
    return mystery;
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
    // An intermediate food or a material: the ware of a step still to do that takes it. A
    // material taken by a missed tap is set down where it is used, as a person does, not binned.
    for (PKReachableItem* item : carried) {
        if (isBurnt(item)) continue;
        const bool material = dynamic_cast<PKFood*>(item) == nullptr;
        if (PKCookingWare* ware = wareTaking(mode, foodKeyOf(item), 0, true, material)) {
            tapItem(ware);
            return true;
        }
    }
    tapItem(mode->getTrash());
    return true;
}

namespace {

// Whether the step takes materials alone: one set down on its empty ware waits only for a trip to
// the shelves, while one waiting for a food to be cooked (ham on the only pan before its fried
// egg) keeps the ware from other steps meanwhile.
bool takesOnlyMaterials(const PKRecipeStep& step)
{
    return std::none_of(step.getInputs().begin(), step.getInputs().end(),
                        [](const PKReachableItem* input) { return input->getKind() == PKReachableItem::kKindDish; });
}

} // namespace

PKCookingWare* AutoPlayer::wareTaking(PKGamingMode* mode, const std::string& food, int notFamily, bool emptyToo,
                                      bool material) const
{
    // A ware holding part of a step comes first (it completes it), then an empty one; a ware
    // takes nothing that does not fit with what it holds.
    const std::vector<Need> wanted = needs(mode);
    for (int state : {kWareHolding, kWareIdle}) {
        if (state == kWareIdle && !emptyToo) break;
        for (auto& [id, ware] : *mode->getCookingWares()) {
            if (ware->getStateCode() != state || ware->getFamilyBaseId() == kHoldingPlateFamily
                || ware->getFamilyBaseId() == notFamily)
                continue;
            for (const Need& need : wanted) {
                const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
                if (!record) continue;
                for (const PKRecipeStep& step : record->recipeSteps) {
                    if (step.cookingWareType != ware->getFamilyBaseId() || !fitsOn(ware, step, food)) continue;
                    if (state == kWareIdle && material && !takesOnlyMaterials(step)) continue;
                    return ware;
                }
            }
        }
    }
    return nullptr;
}

bool AutoPlayer::parkIntermediate(PKGamingMode* mode, int family)
{
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware->getFamilyBaseId() != family || ware->getServingsLeft() > 1) continue;
        const std::string food = readyFoodOf(ware);
        if (food.empty()) continue;
        if (PKCookingWare* next = wareTaking(mode, food, family, true)) {
            tapItem(ware);
            tapItem(next);
            return true;
        }
    }
    return false;
}

// Burnt dishes go to the trash; ready dishes someone wants are taken; ready dishes nobody
// wants any more are taken and thrown away so the ware is free again.
bool AutoPlayer::handleReadyWares(PKGamingMode* mode)
{
    std::map<std::string, int> wanted;
    for (const Need& need : needs(mode)) ++wanted[need.dish];
    bool anySecret = false;
    for (const Need& need : needs(mode)) anySecret = anySecret || need.mystery;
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
        // A food that completes a step waiting on another ware (fried fish parked on the board for
        // its chips) goes there first, as a person finishes what stands on the counter: served to
        // another customer, it leaves the parked part holding that ware while the customers who need
        // the ware leave.
        if (PKCookingWare* waiting = wareWaitingFor(mode, key, ware)) {
            tapItem(ware);
            tapItem(waiting);
            return true;
        }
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

bool AutoPlayer::fitsOn(PKCookingWare* ware, const PKRecipeStep& step, const std::string& extra)
{
    std::map<std::string, int> missing;
    for (const PKReachableItem* input : step.getInputs()) ++missing[input->getKeyName()];
    // An empty ware fits only when something is to be put on it.
    bool fits = !ware->getPlacedItems().empty() || !extra.empty();
    for (auto& [slot, item] : ware->getPlacedItems()) fits = fits && --missing[foodKeyOf(item.item)] >= 0;
    return fits && (extra.empty() || --missing[extra] >= 0);
}

PKCookingWare* AutoPlayer::holdingWareFor(PKGamingMode* mode, const PKRecipeStep& step) const
{
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware->getFamilyBaseId() != step.cookingWareType || ware->getStateCode() != kWareHolding) continue;
        if (fitsOn(ware, step)) return ware;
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
        if (holdsParkedIntermediate(mode, ware)) {
            m_holdingSince.erase(ware);
            continue;
        }
        // What no wanted step takes, on a ware a wanted dish needs (a biscuit a missed tap set on the
        // only board, with croissants ordered), blocks that dish now: a person takes it back at once.
        auto since = m_holdingSince.emplace(ware, t).first->second;
        if ((t - since < kStuckWareSeconds && !blocksWantedStep(mode, ware))
            || !mode->getRole()->getCarriedItems().empty())
            continue;
        m_holdingSince.erase(ware);
        tapItem(ware);
        return true;
    }
    return false;
}

bool AutoPlayer::blocksWantedStep(PKGamingMode* mode, PKCookingWare* ware) const
{
    bool needed = false;
    for (const Need& need : needs(mode)) {
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
        if (!record) continue;
        for (const PKRecipeStep& step : record->recipeSteps) {
            if (step.cookingWareType != ware->getFamilyBaseId()) continue;
            if (fitsOn(ware, step)) return false;
            needed = true;
        }
    }
    return needed;
}

PKCookingWare* AutoPlayer::wareWaitingFor(PKGamingMode* mode, const std::string& food, PKCookingWare* from) const
{
    const std::vector<Need> wanted = needs(mode);
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware == from || ware->getStateCode() != kWareHolding || ware->getFamilyBaseId() == kHoldingPlateFamily)
            continue;
        if (!holdsParkedIntermediate(mode, ware)) continue;
        for (const Need& need : wanted) {
            const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
            if (!record) continue;
            for (const PKRecipeStep& step : record->recipeSteps)
                if (step.cookingWareType == ware->getFamilyBaseId() && fitsOn(ware, step, food)) return ware;
        }
    }
    return nullptr;
}

bool AutoPlayer::holdsParkedIntermediate(PKGamingMode* mode, PKCookingWare* ware) const
{
    bool food = false;
    for (auto& [slot, item] : ware->getPlacedItems()) food = food || dynamic_cast<PKFood*>(item.item);
    if (!food) return false;
    for (const Need& need : needs(mode)) {
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
        if (!record) continue;
        for (const PKRecipeStep& step : record->recipeSteps)
            if (step.cookingWareType == ware->getFamilyBaseId() && fitsOn(ware, step)) return true;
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
    // A ware that already holds part of this step's inputs (a trip cut short, a material set
    // down after a missed tap, a parked food) is finished first rather than left waiting.
    std::map<std::string, int> placed;
    PKCookingWare* ware = holdingWareFor(mode, step);
    if (ware)
        for (auto& [slot, item] : ware->getPlacedItems()) ++placed[foodKeyOf(item.item)];
    if (!ware) ware = idleWareOf(mode, step.cookingWareType);
    // A step may go on the ware that made its intermediate food (bacon and eggs on the pan
    // of the fried egg): taking the food first frees it.
    for (const PKReachableItem* input : step.getInputs()) {
        if (ware || input->getKind() != PKReachableItem::kKindDish) continue;
        PKCookingWare* from = wareWithReady(mode, input->getKeyName());
        if (from && from->getFamilyBaseId() == step.cookingWareType && from->getServingsLeft() <= 1) ware = from;
    }
    // Every ware of the family is taken by a food a later step finishes elsewhere (fried fish
    // waiting for its chips on the only fryer): it goes there, and the ware is free again.
    if (!ware) return parkIntermediate(mode, step.cookingWareType);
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
    // Shown orders take what is made first; a mystery order is content with any dish left over.
    std::vector<Need> all = needs(mode);
    std::vector<bool> covered(all.size(), false);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i].mystery && have[all[i].dish] > 0) {
            --have[all[i].dish];
            covered[i] = true;
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i].mystery) continue;
        auto spare = have.find(all[i].dish);
        if (spare == have.end() || spare->second <= 0) {
            spare = std::find_if(have.begin(), have.end(), [](const auto& entry) {
                const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(entry.first);
                return entry.second > 0 && record && record->price > 0;
            });
        }
        if (spare != have.end() && spare->second > 0) {
            --spare->second;
            covered[i] = true;
        }
    }
    std::vector<Need> open;
    for (size_t i = 0; i < all.size(); ++i)
        if (!covered[i]) open.push_back(all[i]);
    // Intermediate foods already put where their next step goes count as made, for a dish whose
    // step takes them on that ware beside what it holds (rice put on the pan is omurice's, not the
    // sushi roll's; a patty parked beside cheese is the cheeseburger's: counted for a burger, it
    // left the cheeseburger never finished and the board held).
    std::map<std::pair<PKCookingWare*, std::string>, int> parked;
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware->getStateCode() != kWareHolding) continue;
        for (auto& [slot, item] : ware->getPlacedItems())
            if (dynamic_cast<PKFood*>(item.item)) ++parked[{ware, foodKeyOf(item.item)}];
    }
    // A part (any, when empty) parked where the dish's recipe takes it, or parked.end().
    auto parkedFor = [&](const PKFoodRecord* record, const std::string& part) {
        for (auto entry = parked.begin(); entry != parked.end(); ++entry) {
            if (entry->second <= 0 || (!part.empty() && entry->first.second != part)) continue;
            PKCookingWare* ware = entry->first.first;
            for (const PKRecipeStep& step : record->recipeSteps) {
                const bool takes
                    = std::any_of(step.getInputs().begin(), step.getInputs().end(), [&](const PKReachableItem* input) {
                          return input->getKeyName() == entry->first.second;
                      });
                if (takes && step.cookingWareType == ware->getFamilyBaseId() && fitsOn(ware, step)) return entry;
            }
        }
        return parked.end();
    };
    // A dish already begun goes first, as a person finishes what stands on the counter: one whose
    // part is done on a ware where it will burn (a part no customer takes as it is), then one
    // whose part waits on the ware of its next step (it holds that ware meanwhile).
    std::set<std::string> burning;
    for (auto& [id, ware] : *mode->getCookingWares()) {
        const std::string food = readyFoodOf(ware);
        const bool ordered = std::any_of(all.begin(), all.end(), [&](const Need& need) { return need.dish == food; });
        if (!food.empty() && !ordered && ware->canBurn()) burning.insert(food);
    }
    auto usesBurning = [&](const Need& need) {
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
        if (!record) return false;
        for (const PKRecipeStep& step : record->recipeSteps)
            for (const PKReachableItem* input : step.getInputs())
                if (burning.count(input->getKeyName())) return true;
        return false;
    };
    auto usesParked = [&](const Need& need) {
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
        if (!record) return false;
        return parkedFor(record, {}) != parked.end();
    };
    // Among equally urgent needs the seeded generator decides, so ties do not always go left;
    // a person now and then starts the second order first.
    if (open.size() > 1 && open[0].forGoal == open[1].forGoal && open[0].patience == open[1].patience
        && (m_random() & 1))
        std::swap(open[0], open[1]);
    else if (open.size() > 1 && chance(m_profile.wrongPriorityRate))
        std::swap(open[0], open[1]);
    if (!parked.empty()) std::stable_partition(open.begin(), open.end(), usesParked);
    if (!burning.empty()) std::stable_partition(open.begin(), open.end(), usesBurning);
    // What the goal still needs goes before all that: a pie's dough may wait, the Dancer may not.
    std::stable_partition(open.begin(), open.end(), [](const Need& need) { return need.forGoal; });
    for (const Need& need : open) {
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(need.dish);
        if (!record) continue;
        for (const PKRecipeStep& step : record->recipeSteps) {
            if (step.keyName != need.dish && have[step.keyName] > 0) {
                --have[step.keyName]; // an intermediate already made or cooking
                continue;
            }
            if (step.keyName != need.dish) {
                auto found = parkedFor(record, step.keyName);
                if (found != parked.end()) {
                    --found->second;
                    continue;
                }
            }
            if (planStep(mode, step, ready)) return true;
            break; // this dish waits for a ware or an intermediate; try the next one
        }
    }
    return false;
}
