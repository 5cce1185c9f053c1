/*
 * Walks the chef through a queue of retained destinations. The front entry is the one being walked
 * to: startWalk runs the move action, whose end calls arrive, and arrive reports, removes the
 * entry and starts the next walk or leaves the state. Move events that come meanwhile only
 * lengthen the queue.
 */
#include "gameplay/PKRoleStateMove.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "core/PKStateMachine.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKRoleEvent.h"
#include "gameplay/PKRoleMoveDest.h"
#include "gameplay/PKRoleStateIdle.h"

using namespace cocos2d;

namespace {

const float kDefaultWalkSeconds = 1.0f;

} // namespace

int PKRoleStateMove::animationForDirection(const std::string& direction)
{
    static const std::map<std::string, int> types = {
        {"up", PKRole::kWalkUp},
        {"down", PKRole::kWalkDown},
        {"up_left", PKRole::kWalkUpLeft},
        {"up_right", PKRole::kWalkUpRight},
        {"down_left", PKRole::kWalkDownLeft},
        {"down_right", PKRole::kWalkDownRight},
    };
    // Directions outside the table, the empty one included, give 0, which startWalk takes as "keep
    // the current animation".
    auto it = types.find(direction);
    return it == types.end() ? 0 : it->second;
}

PKRoleStateMove::PKRoleStateMove(PKRoleMoveDest* dest, PKStateMachine* machine) :
    m_machine(machine), m_role(static_cast<PKRole*>(machine->getOwner()))
{
    dest->retain();
    m_queue.push_back(dest);
}

PKRoleStateMove::~PKRoleStateMove() { clearQueue(); }

void PKRoleStateMove::enter()
{
    if (!m_queue.empty()) startWalk(m_queue.front());
}

PKStateBase* PKRoleStateMove::handleEvent(CCObject* event)
{
    auto* roleEvent = dynamic_cast<PKRoleEvent*>(event);
    if (roleEvent && roleEvent->getType() == PKRoleEvent::kMove && roleEvent->getDest()) {
        roleEvent->getDest()->retain();
        m_queue.push_back(roleEvent->getDest());
    }
    // Null keeps this state: the running walk is not interrupted, and arrive takes up the new
    // entry.
    return nullptr;
}

void PKRoleStateMove::startWalk(PKRoleMoveDest* dest)
{
    // Already at that point, so there is no walk; arrive still runs to report the item and empty
    // the queue.
    if (m_role->getPointName() == dest->getName()) {
        arrive();
        return;
    }
    std::string direction;
    float time = kDefaultWalkSeconds;
    // Without a route he still gets there, in the default second and without a new walk animation.
    if (!m_role->findRoute(m_role->getPointName(), dest->getName(), direction, time)) {
        direction.clear();
        time = kDefaultWalkSeconds;
    }
    if (int type = animationForDirection(direction)) m_role->playAnimation(type);
    m_role->runAction(
        CCSequence::createWithTwoActions(CCMoveTo::create(time, dest->getPoint()),
                                         CCCallFunc::create(this, callfunc_selector(PKRoleStateMove::arrive))));
}

void PKRoleStateMove::arrive()
{
    if (m_queue.empty()) return;
    // Kept alive by the walk's action; a handler below may replace this state.
    PKRoleMoveDest* first = m_queue.front();
    first->retain();
    // The chef stands at the walking point now, reported or not.
    m_role->setPointName(first->getName());
    first->notifyArrival();
    // The entry stays in front while it is reported, so a handler may call clearQueue; then it is
    // gone here and must not be released twice.
    if (!m_queue.empty() && m_queue.front() == first) {
        m_queue.erase(m_queue.begin());
        first->release();
    }
    // Balances the retain above, not the one of the queue.
    first->release();
    if (m_machine->getCurrentState() != this) return;
    if (!m_queue.empty()) {
        startWalk(m_queue.front());
    } else if (m_role->isEnded()) {
        m_role->playEndAnimation();
    } else {
        m_machine->changeState(new PKRoleStateIdle(m_machine));
    }
}

void PKRoleStateMove::clearQueue()
{
    for (PKRoleMoveDest* dest : m_queue) dest->release();
    m_queue.clear();
}

void PKRoleStateMove::dropPendingDestinations()
{
    // Entry 0 belongs to the running action and arrive expects it in front, so only the entries
    // from 1 on are released.
    if (m_queue.size() <= 1) return;
    for (size_t i = 1; i < m_queue.size(); ++i) m_queue[i]->release();
    m_queue.resize(1);
}
