/*
 * Runs a guided lesson from a list of steps that grows while the guide is on: start() queues the
 * trash steps as phase 1, and advanceTrashGuide() adds the tip board steps once phase 2 begins. A
 * tap goes through onTap(), which notes the awaited target in m_expectedTarget and sends the role
 * off. onRoleReachItem() accepts the arrival only if it matches, marks the step done and advances.
 * The guide manager's completion notification closes each phase through onGuideCompleted(). The
 * manager works on m_guideSteps itself, so the list must outlive the guide.
 */
#include "gameplay/PKTeachingTrash_CheckFood.h"

#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKLevelData.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKOrderGenerator_MaxCustomer.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKTrash.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// Keeps seat ids apart from the trash: seats 0 to 4 give 5 to 9, below kTrashTarget's 10, and none
// equals the idle value -1.
constexpr int kFirstCustomerTargetId = 5; // seat index + 5

} // namespace

PKTeachingTrash_CheckFood::PKTeachingTrash_CheckFood(PKGamingModeUIDelegate* ui, PKLevelData* level) :
    PKGamingMode(ui, level, 4)
{
    placeLevelBackground();
    if (getRole()) m_ui->placeRole(getRole(), "rp4");
    // A null level counts as zero orders, and the clamp turns the resulting -1 into 0. The count
    // also keeps the indexing of guideOrders and seats in range later: 4 orders and 3 seats give
    // 3.
    const int orders = level ? static_cast<int>(level->guideOrders.size()) : 0;
    // One guide order more than customers; at most one customer a seat.
    m_customerCount = std::clamp(orders - 1, 0, static_cast<int>(getSeats().size()));
    auto generator = std::make_unique<PKOrderGenerator_MaxCustomer>(
        this, m_customerCount, static_cast<unsigned int>(level ? level->maxOrder : 0));
    generator->setRepeatLimit(1);
    setOrderGenerator(std::move(generator));
    if (level) addGuideOrders(*level);
    // The chef holds the burnt dish from the start; he shows it once his figure is built.
    if (getRole()) {
        PKFood* burnt = PKFood::create("Burn food");
        if (burnt) getRole()->addItem(burnt);
    }
}

PKTeachingTrash_CheckFood::~PKTeachingTrash_CheckFood()
{
    // The observer entry and the manager's step pointer both refer to this object, so they must go
    // before its members do. A guide running on another list is left alone.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, PKGuideManager::kNotificationComplete);
    if (m_guideManager->getSteps() == &m_guideSteps) m_guideManager->cancelGuide();
}

void PKTeachingTrash_CheckFood::append(const char* key, int kind, std::unique_ptr<PKGuideTarget> target)
{
    m_guideSteps.push_back(createGuideStep(getLocalizedString(key), kind, std::move(target)));
}

// Starts from an empty list, so a repeated call does not pile up steps. The first two steps carry
// no target, so onTap() ignores taps during them; the third waits for the trash.
void PKTeachingTrash_CheckFood::start()
{
    m_phase = 1;
    m_guideSteps.clear();
    append("trash_hand_bruned_food", PKGuideStep::kIntroNext);
    append("trash_follow_guide", PKGuideStep::kIntroNext);
    append("trash_put_to_trash", PKGuideStep::kIntroStep,
           std::make_unique<PKGuideTarget>(PKGuideManager::makeTarget(getTrash())));
    lendGuideScreen();
    if (m_guideManager->startGuide("TrashAndFoodTip", &m_guideSteps)) m_guideManager->showStep();
}

bool PKTeachingTrash_CheckFood::onTap(const CCPoint& point)
{
    PKGuideStep* current = m_guideManager->getCurrentStep();
    if (!current || current->done || !current->target) return false;
    const PKGuideTarget& target = *current->target;
    switch (target.itemKind) {
    case PKReachableItem::kKindTrash: {
        PKTrash* trash = getTrash();
        // While the role is on his way m_expectedTarget already holds kTrashTarget, so further
        // taps are refused and the walk starts once.
        if (!trash || !trash->getTouchRect().containsPoint(point) || m_expectedTarget == kTrashTarget) return false;
        m_expectedTarget = kTrashTarget;
        trash->playTapEffect();
        if (getRole()) getRole()->moveTo(trash);
        return true;
    }
    case PKReachableItem::kKindSeat:
        // A second tap while the chef walks there does nothing.
        if (target.id == m_expectedTarget || !walkToTakenSeat(point)) return false;
        // Stored after the walk was accepted, so a refused tap leaves the step waiting.
        m_expectedTarget = target.id;
        return true;
    case PKReachableItem::kKindMaterial:
        for (auto& [key, material] : getMaterials()) {
            if (!material->getTouchRect().containsPoint(point)) continue;
            if (material->getItemId() == target.id && material->getItemId() != m_expectedTarget) {
                m_expectedTarget = material->getItemId();
                material->playTapEffect();
                if (getRole()) getRole()->moveTo(material);
            }
            return true;
        }
        return false;
    default: return false;
    }
}

// Checks an arrival against the tap that caused it. Resetting m_expectedTarget to -1 makes a
// repeated call for the same arrival drop out and lets the next step take a tap.
void PKTeachingTrash_CheckFood::onRoleReachItem(PKReachableItem* item)
{
    if (!item) return;
    PKGuideStep* current = m_guideManager->getCurrentStep();
    switch (item->getKind()) {
    case PKReachableItem::kKindMaterial:
        if (item->getItemId() != m_expectedTarget) return;
        m_expectedTarget = -1;
        PKGamingMode::onRoleReachItem(item);
        break;
    case PKReachableItem::kKindSeat:
        // Nothing is served in this lesson: the chef only looks.
        if (!current || !current->target || m_expectedTarget != current->target->id) return;
        m_expectedTarget = -1;
        break;
    case PKReachableItem::kKindTrash:
        if (m_expectedTarget != kTrashTarget) return;
        m_expectedTarget = -1;
        if (getRole()) getRole()->throwIntoTrash(static_cast<PKTrash*>(item));
        break;
    default: return;
    }
    // Set before the call, because advanceTrashGuide() reads it to decide whether a waiting step
    // may be shown.
    if (current) current->done = true;
    advanceTrashGuide();
}

// Shows the next queued step, or extends the list when the current one is the last. The trash step
// is index 2 of 3, so phase 1 appends a fourth step and shows index 3. Phase 2 with three seated
// customers then adds 2 + 3 * 2 + 3 = 11 steps, 15 in total.
void PKTeachingTrash_CheckFood::advanceTrashGuide()
{
    const int i = m_guideManager->getStepIndex();
    const int n = static_cast<int>(m_guideSteps.size());
    PKGuideStep* current = m_guideManager->getCurrentStep();
    if (i + 1 < n && current && current->done) {
        m_guideManager->nextStep();
        return;
    }
    if (m_phase == 1) {
        append("trash_finished_trash", PKGuideStep::kIntroNext);
        observeCompletion();
        m_guideManager->nextStep();
        return;
    }
    if (m_phase != 2) return;
    append("watchTip_3_cus_come", PKGuideStep::kIntroNext);
    append("watchTip_follow_guide", PKGuideStep::kIntroNext);
    const auto& seats = getSeats();
    // Guide order k goes to seat k. If the generator does not find an order its seat gets no
    // customer here, and the next loop goes by the seats, so an empty one gets no steps.
    for (int k = 0; k < m_customerCount && m_level; ++k) {
        const PKLevelOrder& entry = m_level->guideOrders[static_cast<size_t>(k)];
        PKCustomerOrder* order = m_orderGenerator->findOrder(entry.food.c_str(), entry.customer.c_str());
        if (!order) continue;
        seats[static_cast<size_t>(k)]->seatCustomer(order, false, false);
        if (PKCustomer* customer = seats[static_cast<size_t>(k)]->getCustomer()) {
            customer->setFrozen(true);
            customer->setConsiderTime(1.0f);
        }
    }
    for (size_t s = 0; s < seats.size(); ++s) {
        PKCustomer* customer = seats[s]->getCustomer();
        if (!customer) continue;
        auto target = std::make_unique<PKGuideTarget>(customerTarget(customer));
        // The seat-based id replaces the one from customerTarget(); onTap() stores it and
        // onRoleReachItem() compares it.
        target->id = static_cast<int>(s) + kFirstCustomerTargetId;
        append("watchTip_tap_cus", PKGuideStep::kIntroStep, std::move(target));
        // A board step follows each seat step, so a finished seat step finds another one queued
        // and this block is not run a second time.
        auto board = std::make_unique<PKGuideTarget>();
        board->itemKind = 0;
        board->keyName = "tipBoard";
        // The whole board, the dish on it included: the arrow then points at the board from
        // outside instead of lying over the dish it explains.
        board->touchRect = m_ui->getTipBarRect();
        if (CCSprite* tipBoard = getTipBoardPicture()) {
            CCRect picture = CCRectApplyAffineTransform(
                CCRect(0, 0, tipBoard->getContentSize().width, tipBoard->getContentSize().height),
                tipBoard->nodeToWorldTransform());
            board->touchRect = board->touchRect.unionWithRect(picture);
        }
        append("watch_tip_watch", PKGuideStep::kIntroNext, std::move(board));
    }
    append("watchTip_finished", PKGuideStep::kIntroNext);
    append("watchTip_intermediate_chef", PKGuideStep::kIntroNext);
    append("md_officiallyBegin", PKGuideStep::kIntro);
    m_guideManager->nextStep();
    // onGuideCompleted() dropped its observer when phase 1 ended, so phase 2 has to register
    // again.
    observeCompletion();
}

void PKTeachingTrash_CheckFood::observeCompletion()
{
    observeGuideCompletion(callfuncO_selector(PKTeachingTrash_CheckFood::onGuideCompleted));
}

void PKTeachingTrash_CheckFood::onGuideCompleted(CCObject*)
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, PKGuideManager::kNotificationComplete);
    // Only a completion on the last step ends a phase: index 3 of 4 steps does, as 3 + 1 equals 4.
    if (m_guideManager->getStepIndex() + 1 != static_cast<int>(m_guideSteps.size())) return;
    if (m_phase == 1) {
        // The phase changes first; otherwise advanceTrashGuide() would append the closing step of
        // phase 1 again.
        m_phase = 2;
        advanceTrashGuide();
        return;
    }
    if (m_phase != 2) return;
    m_guideManager->finishGuide();
    // Recorded before replay(), so the restart already finds the flag set.
    PKDataManager::getInstance()->setAchievementFlag("TrashAndFoodTip", true);
    m_ui->replay();
}
