/*
 * Turns frame time into gradual changes of a node, and combines such changes into sequences,
 * repeats and parallel groups. CCActionInterval::step() converts elapsed seconds into a progress
 * value from 0 to 1 and passes it to update(), where the concrete actions write position, angle,
 * scale, colour and so on. Containers retain their inner actions and drive them through
 * startWithTarget(), update() and stop(), in that order; CCRepeatForever calls the inner step()
 * instead. m_pTarget doubles as the running flag: it is set on start and cleared on stop, so code
 * checks it after calls that may run game code.
 */
#include "actions/CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "actions/CCActionInstant.h"
#include "actions/CCActionSupport.h"
#include "nodes/CCNode.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

namespace {

// Pairs a lone action given to CCSequence::create / CCSpawn::create; does nothing.
class ExtraAction : public CCActionInstant {
public:
    static ExtraAction* create() { return actionFinishCreate(new ExtraAction(), true); }
    CCObject* copyWithZone(CCZone* pZone) override { return actionCopyAs<ExtraAction, CCActionInstant>(this, pZone); }
    // An empty action is its own mirror, so a padded lone action can still be reversed by
    // CCSequence::reverse() and CCSpawn::reverse(), which give up when either half returns null.
    CCFiniteTimeAction* reverse() override { return create(); }
};

// Sequences and spawns are built as pairs folded left to right: ((a, b), c), ...
// A single action is paired with an empty instant one.
template <class Pair>
Pair* foldActionList(const char* kind, CCFiniteTimeAction* first, va_list args)
{
    // The variable arguments have no count, so the list must end with a null pointer. With a, b,
    // c, null the loop builds (a, b) and then ((a, b), c).
    if (!first) {
        CCLOG("%s: no actions", kind);
        return nullptr;
    }
    CCFiniteTimeAction* prev = first;
    bool single = true;
    while (CCFiniteTimeAction* next = va_arg(args, CCFiniteTimeAction*)) {
        prev = Pair::createWithTwoActions(prev, next);
        single = false;
        // A failed pair ends the fold at once; the remaining arguments are not read.
        if (!prev) return nullptr;
    }
    if (single) return Pair::createWithTwoActions(prev, ExtraAction::create());
    // The cast holds because the loop ran at least once, so prev is the result of
    // Pair::createWithTwoActions and no longer the caller's first action.
    return static_cast<Pair*>(prev);
}

// Does for a CCArray what foldActionList does for an argument list. An element that is not a
// CCFiniteTimeAction becomes null in at(), createWithTwoActions rejects it, and the whole build
// returns null.
template <class Pair>
Pair* foldActionArray(const char* kind, CCArray* actions)
{
    if (!actions || actions->count() == 0) {
        CCLOG("%s: no actions", kind);
        return nullptr;
    }
    auto at = [&](unsigned int i) { return dynamic_cast<CCFiniteTimeAction*>(actions->objectAtIndex(i)); };
    if (actions->count() == 1) return Pair::createWithTwoActions(at(0), ExtraAction::create());
    CCFiniteTimeAction* prev = at(0);
    // The test on prev ends the loop after a failed pair. Since a count of 1 was handled above, a
    // non-null prev after the loop is a Pair, which the cast below relies on.
    for (unsigned int i = 1; i < actions->count() && prev; ++i) prev = Pair::createWithTwoActions(prev, at(i));
    return static_cast<Pair*>(prev);
}

// Actions that have no time of their own: they only get the update(1) that completes them.
bool isInstantLike(CCFiniteTimeAction* action)
{
    // The length test also catches interval actions created with duration 0, because
    // initWithDuration stores FLT_EPSILON for them. The action must not be null.
    return dynamic_cast<CCActionInstant*>(action) != nullptr || action->getDuration() <= FLT_EPSILON;
}

// Float to colour channel, saturating: eases such as back or elastic overshoot [0, 1].
GLubyte toByte(float v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0. Converting an out-of-range float to GLubyte would be undefined, hence both limits are
    // tested before the cast, which drops the fraction: 127.5 gives 127.
    if (!(v > 0.f)) return 0;
    if (v >= 255.f) return 255;
    return (GLubyte)v;
}

// Keeps a start angle within (-limit, limit) so the shorter way round is found.
float wrapAngle(float angle, float limit) { return std::fmod(angle, limit); }

// Picks the turn of at most half a circle by one correction of 360 degrees. From 350 to 10 the
// plain difference is -340, which becomes 20, so the node turns forward through 360. A difference
// of exactly 180 is kept as it is.
float shortestDelta(float from, float to)
{
    float delta = to - from;
    if (delta > 180.f) delta -= 360.f;
    if (delta < -180.f) delta += 360.f;
    return delta;
}

// An instant action acts on every update() (a call-func would run at t = 0 and again at
// t = 1), so wrappers that pass their time through give it only the first one.
bool firstRunOfInstant(CCFiniteTimeAction* inner, bool& done)
{
    // Interval actions pass every time. For an instant action the flag belongs to the wrapper,
    // which clears it in startWithTarget(), so the action can fire again on the next run.
    if (!dynamic_cast<CCActionInstant*>(inner)) return true;
    if (done) return false;
    done = true;
    return true;
}

// Swaps an owned pointer; either side may be null. The new value is retained before the old one is
// released, because the old object might hold the last other reference to the new one.
template <class T>
void replaceRetained(T*& slot, T* value)
{
    if (slot == value) return;
    CC_SAFE_RETAIN(value);
    CC_SAFE_RELEASE(slot);
    slot = value;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CCActionInterval

CCActionInterval* CCActionInterval::create(float d)
{
    CCActionInterval* action = new CCActionInterval();
    return actionFinishCreate(action, action->initWithDuration(d));
}

bool CCActionInterval::initWithDuration(float d)
{
    // An exact zero is replaced by the smallest step so that divisions by m_fDuration, such as the
    // split in CCSequence::startWithTarget(), stay defined.
    m_fDuration = d == 0.f ? FLT_EPSILON : d;
    m_elapsed = 0.f;
    m_bFirstTick = true;
    return true;
}

bool CCActionInterval::isDone() { return m_elapsed >= m_fDuration; }

// The pattern used by the copy methods below: get the object to fill, wrap it in a CCZone and hand
// that to the base class, so that the base writes its part into the same object instead of making
// a second one.
CCObject* CCActionInterval::copyWithZone(CCZone* pZone)
{
    CCActionInterval* copy = actionCopyTarget<CCActionInterval>(pZone);
    CCZone zone(copy);
    CCFiniteTimeAction::copyWithZone(&zone);
    // initWithDuration also resets the clock, so a copy taken from a half-finished action starts
    // from the beginning. The amplitude rate is not touched by it and is copied separately.
    copy->initWithDuration(m_fDuration);
    copy->m_fAmplitudeRate = m_fAmplitudeRate;
    return copy;
}

// The first step after a start ignores dt and shows progress 0, so a long frame before the start
// does not make the action jump. With a duration of 2 and frames of 0.5, update() receives 0,
// 0.25, 0.5, 0.75 and 1.
void CCActionInterval::step(float dt)
{
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0.f;
    } else {
        m_elapsed += dt;
    }
    // Only the progress is clamped. m_elapsed may run past the duration, and
    // CCRepeatForever::step() reads that surplus to begin the next cycle on time.
    float t = m_elapsed / std::max(m_fDuration, FLT_EPSILON);
    update(std::max(0.f, std::min(1.f, t)));
}

// Resetting the clock here lets the same action object be run again, which the repeating
// containers depend on.
void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.f;
    m_bFirstTick = true;
}

// Null means that there is no reverse. The containers test for it in their own reverse() and
// return null in turn.
CCActionInterval* CCActionInterval::reverse() { return nullptr; }

// ---------------------------------------------------------------------------------------
// CCSequence

CCSequence::~CCSequence()
{
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

// The arguments must end with a null pointer, because foldActionList reads on until it meets one.
CCSequence* CCSequence::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSequence* sequence = createWithVariableList(pAction1, args);
    va_end(args);
    return sequence;
}

CCSequence* CCSequence::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return foldActionList<CCSequence>("CCSequence", pAction1, args);
}

CCSequence* CCSequence::create(CCArray* arrayOfActions)
{
    return foldActionArray<CCSequence>("CCSequence", arrayOfActions);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    CCSequence* sequence = new CCSequence();
    return actionFinishCreate(sequence, sequence->initWithTwoActions(pActionOne, pActionTwo));
}

// The length is the sum of both parts, so 1 s followed by 3 s lasts 4 s. Both actions are checked
// before anything is stored, so a rejected call leaves the members unchanged.
bool CCSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    if (!pActionOne || !pActionTwo) {
        CCLOG("CCSequence: a null action");
        return false;
    }
    CCActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    replaceRetained(m_pActions[0], pActionOne);
    replaceRetained(m_pActions[1], pActionTwo);
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* pZone)
{
    CCSequence* copy = actionCopyTarget<CCSequence>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    CCFiniteTimeAction* one = actionCopyOf(m_pActions[0]);
    CCFiniteTimeAction* two = actionCopyOf(m_pActions[1]);
    copy->initWithTwoActions(one, two);
    // These drop the references that came with the copies; initWithTwoActions has retained the
    // actions for the sequence by now.
    CC_SAFE_RELEASE(one);
    CC_SAFE_RELEASE(two);
    return copy;
}

// Prepares the sequence without starting either action. update() starts each one when its turn
// comes, so the second reads the node as the first left it; a CCMoveTo, for example, works out its
// path from that position.
void CCSequence::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // The share of the total time that belongs to the first action: 1 s out of 4 s gives 0.25. It
    // is 0 when the first action has no length. m_last is the index of the running action, or -1
    // when none runs.
    m_split = m_pActions[0] ? m_pActions[0]->getDuration() / m_fDuration : 0.f;
    m_last = -1;
}

void CCSequence::stop()
{
    if (m_last != -1) {
        CCFiniteTimeAction* running = m_pActions[m_last];
        // Cleared before the inner stop(), so that a nested call to this method from there does
        // not stop the same action twice.
        m_last = -1;
        running->stop();
    }
    CCActionInterval::stop();
}

// An inner action may run game code that stops this sequence (stopAllActions, removing
// the node). stop() clears m_pTarget, and every step below checks it before going on, so
// nothing more happens to the node once the sequence has been stopped.
void CCSequence::update(float t)
{
    if (!m_pTarget || !m_pActions[0] || !m_pActions[1]) return;

    int found;
    float newT;
    // Converts the overall progress into that of the active action. With a split of 0.25, t = 0.1
    // gives the first action 0.4, and t = 0.5 gives the second (0.5 - 0.25) / 0.75, about 0.33.
    // The tests on m_split avoid dividing by zero when one part takes up no time.
    if (t < m_split) {
        found = 0;
        newT = m_split != 0.f ? t / m_split : 1.f;
    } else {
        found = 1;
        newT = m_split == 1.f ? 1.f : (t - m_split) / (1.f - m_split);
    }

    if (found == 1) {
        if (m_last == -1) {
            // The first action was jumped over in one step: run it through completely.
            m_last = 0;
            m_pActions[0]->startWithTarget(m_pTarget);
        }
        if (m_last == 0) {
            // The last frame inside the first part rarely lands exactly on the split, so the first
            // action is brought to its end state before the second one starts from there.
            m_pActions[0]->update(1.f);
            if (!m_pTarget) return;
            // Marked as not running before stop() is called, for the same reason as in
            // CCSequence::stop(). The second target check is needed because that call too may end
            // the sequence.
            m_last = -1;
            m_pActions[0]->stop();
            if (!m_pTarget) return;
        }
    } else if (m_last == 1) {
        // Time went backwards (played reversed): rewind the second action.
        m_pActions[1]->update(0.f);
        if (!m_pTarget) return;
        m_last = -1;
        m_pActions[1]->stop();
        if (!m_pTarget) return;
    }

    // An instant action that already ran must not run again.
    if (found == m_last && m_pActions[found]->isDone()) return;

    // Inner actions get update() and not step() here, so the elapsed time of a plain interval
    // stays at 0. The isDone() check above therefore holds back instant actions and completed
    // repeats, while a move or fade goes on receiving its progress.
    if (found != m_last) {
        m_last = found;
        m_pActions[found]->startWithTarget(m_pTarget);
        if (!m_pTarget) return;
    }
    m_pActions[found]->update(newT);
}

// Both the order and the parts are reversed: (a, b) becomes (reverse of b, reverse of a). If
// either part has no reverse, neither has the sequence.
CCActionInterval* CCSequence::reverse()
{
    CCFiniteTimeAction* two = m_pActions[1] ? m_pActions[1]->reverse() : nullptr;
    CCFiniteTimeAction* one = m_pActions[0] ? m_pActions[0]->reverse() : nullptr;
    if (!one || !two) return nullptr;
    return createWithTwoActions(two, one);
}

// ---------------------------------------------------------------------------------------
// CCRepeat

CCRepeat::~CCRepeat() { CC_SAFE_RELEASE(m_pInnerAction); }

CCRepeat* CCRepeat::create(CCFiniteTimeAction* pAction, unsigned int times)
{
    CCRepeat* repeat = new CCRepeat();
    return actionFinishCreate(repeat, repeat->initWithAction(pAction, times));
}

// With times = 0 the duration becomes FLT_EPSILON, update() does nothing and isDone() is true from
// the start, since both counters are 0.
bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    if (!pAction) {
        CCLOG("CCRepeat: null action");
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration() * (float)times);
    m_uTimes = times;
    m_uTotal = 0;
    setInnerAction(pAction);
    return true;
}

// May be called while the repeat runs: the old action is stopped and the new one is started on the
// same node, continuing with the current cycle count. Null and the action already in place are
// ignored.
void CCRepeat::setInnerAction(CCFiniteTimeAction* pAction)
{
    if (m_pInnerAction == pAction || !pAction) return;
    CCFiniteTimeAction* old = m_pInnerAction;
    pAction->retain();
    m_pInnerAction = pAction;
    m_bActionInstant = isInstantLike(pAction);
    if (m_bInnerRunning) {
        old->stop();
        // Stopping the old action may have ended the repeat. With no target there is nothing to
        // start the new action on, so it is marked as not running.
        if (m_pTarget) {
            pAction->startWithTarget(m_pTarget);
        } else {
            m_bInnerRunning = false;
        }
    }
    // Released last, because old->stop() above still needs the object.
    CC_SAFE_RELEASE(old);
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone)
{
    CCRepeat* copy = actionCopyTarget<CCRepeat>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    CCFiniteTimeAction* inner = actionCopyOf(m_pInnerAction);
    // Also sets m_uTotal to 0, so the copy has all its cycles ahead of it whatever the original
    // has completed.
    copy->initWithAction(inner, m_uTimes);
    CC_SAFE_RELEASE(inner);
    return copy;
}

void CCRepeat::startWithTarget(CCNode* pTarget)
{
    m_uTotal = 0;
    CCActionInterval::startWithTarget(pTarget);
    if (m_pInnerAction) {
        // Set before the call, so that if starting the inner action stops this repeat, stop()
        // knows there is an inner action to stop as well.
        m_bInnerRunning = true;
        m_pInnerAction->startWithTarget(pTarget);
    }
}

void CCRepeat::stop()
{
    if (m_bInnerRunning && m_pInnerAction) {
        // Cleared first so that a nested stop() does not reach the inner action a second time.
        m_bInnerRunning = false;
        m_pInnerAction->stop();
    }
    CCActionInterval::stop();
}

// t maps onto cycles: cycle k covers [k/times, (k+1)/times). Every cycle passed since the
// last update is completed with update(1) + stop, however big the step was.
void CCRepeat::update(float dt)
{
    if (!m_pInnerAction || !m_pTarget || m_uTimes == 0) return;

    // Position counts in cycles. For 3 times and a progress of 0.5 it is 1.5: one full cycle is
    // due and the second stands at 0.5. At progress 1 the count is taken directly, so rounding
    // cannot leave the last cycle unfinished.
    double position = dt >= 1.f ? (double)m_uTimes : std::max(0.0, (double)dt) * m_uTimes;
    unsigned int reached = dt >= 1.f ? m_uTimes : std::min(m_uTimes, (unsigned int)std::floor(position));

    // Jumping from 0.1 to 0.9 with 3 times gives a position of 2.7, so two cycles are completed
    // here, each with its own start, update(1) and stop, and the third is entered below at 0.7.
    while (m_uTotal < reached) {
        // startWithTarget() has already started the first cycle; later ones start here or below,
        // when they are first needed, so each cycle reads the state of the node left by the
        // previous one.
        if (!m_bInnerRunning) {
            m_bInnerRunning = true;
            m_pInnerAction->startWithTarget(m_pTarget);
            if (!m_pTarget) return;
        }
        m_pInnerAction->update(1.f);
        if (!m_pTarget) return;
        m_bInnerRunning = false;
        m_pInnerAction->stop();
        // Counted before the target check, so a cycle whose stop() ended the repeat is still
        // recorded as done.
        ++m_uTotal;
        if (!m_pTarget) return;
    }

    // An instant-like action gets no partial update, since that would fire it once more than
    // asked. A call-func repeated 3 times does nothing at progress 0 and fires three times in the
    // loop above once progress reaches 1.
    if (m_uTotal < m_uTimes && !m_bActionInstant) {
        if (!m_bInnerRunning) {
            m_bInnerRunning = true;
            m_pInnerAction->startWithTarget(m_pTarget);
            if (!m_pTarget) return;
        }
        m_pInnerAction->update((float)std::clamp(position - m_uTotal, 0.0, 1.0));
    }
}

// Goes by completed cycles and not by elapsed time, so the repeat ends after the last cycle has
// had its update(1) and stop().
bool CCRepeat::isDone() { return m_uTotal == m_uTimes; }

// Reverses one cycle and repeats it equally often, which mirrors the whole run.
CCActionInterval* CCRepeat::reverse()
{
    CCFiniteTimeAction* inner = m_pInnerAction ? m_pInnerAction->reverse() : nullptr;
    return inner ? create(inner, m_uTimes) : nullptr;
}

// ---------------------------------------------------------------------------------------
// CCRepeatForever

namespace {
// Bounds the catch-up after a long frame; leftover time stays in the inner action's
// elapsed time and is used up by the following steps.
constexpr int kMaxCyclesPerStep = 64;
} // namespace

CCRepeatForever::~CCRepeatForever() { CC_SAFE_RELEASE(m_pInnerAction); }

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction)
{
    CCRepeatForever* repeat = new CCRepeatForever();
    return actionFinishCreate(repeat, repeat->initWithAction(pAction));
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction)
{
    if (!pAction) {
        CCLOG("CCRepeatForever: null action");
        return false;
    }
    replaceRetained(m_pInnerAction, pAction);
    return true;
}

void CCRepeatForever::setInnerAction(CCActionInterval* pAction) { replaceRetained(m_pInnerAction, pAction); }

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    CCRepeatForever* copy = actionCopyTarget<CCRepeatForever>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    CCActionInterval* inner = actionCopyOf(m_pInnerAction);
    copy->initWithAction(inner);
    CC_SAFE_RELEASE(inner);
    return copy;
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (m_pInnerAction) m_pInnerAction->startWithTarget(pTarget);
}

// The target check limits the inner stop() to a running repeat. The base stop() comes last because
// it clears the target.
void CCRepeatForever::stop()
{
    if (m_pInnerAction && m_pTarget) m_pInnerAction->stop();
    CCActionInterval::stop();
}

// Drives the inner action by step() and not by update(), so the inner action keeps its own clock
// and its surplus time can be measured.
void CCRepeatForever::step(float dt)
{
    if (!m_pInnerAction || !m_pTarget) return;
    CCActionInterval* inner = m_pInnerAction;
    inner->step(dt);
    for (int cycle = 0; cycle < kMaxCyclesPerStep && m_pTarget && inner->isDone(); ++cycle) {
        // Must be read before stop() and startWithTarget(), which resets the clock. With an inner
        // duration of 0.1 and 0.25 elapsed, the surplus is 0.15. The next cycle uses that up and
        // leaves 0.05, so a third cycle begins within the same frame.
        float overshoot = inner->getElapsed() - inner->getDuration();
        inner->stop();
        // Stopping or stepping the inner action can run game code that ends this repeat, hence the
        // target check here and after the restart.
        if (!m_pTarget) return;
        inner->startWithTarget(m_pTarget);
        // The first step shows the start state; the second carries the overshoot over.
        inner->step(0.f);
        if (!m_pTarget) return;
        inner->step(overshoot);
        // A cycle without length would otherwise spin: restart it once per step only.
        if (inner->getDuration() <= FLT_EPSILON) break;
    }
}

CCActionInterval* CCRepeatForever::reverse()
{
    CCActionInterval* inner = m_pInnerAction ? m_pInnerAction->reverse() : nullptr;
    return inner ? create(inner) : nullptr;
}

// ---------------------------------------------------------------------------------------
// CCSpawn

CCSpawn::~CCSpawn()
{
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

// As with CCSequence::create, the arguments must end with a null pointer.
CCSpawn* CCSpawn::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSpawn* spawn = createWithVariableList(pAction1, args);
    va_end(args);
    return spawn;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return foldActionList<CCSpawn>("CCSpawn", pAction1, args);
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions)
{
    return foldActionArray<CCSpawn>("CCSpawn", arrayOfActions);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    CCSpawn* spawn = new CCSpawn();
    return actionFinishCreate(spawn, spawn->initWithTwoActions(pAction1, pAction2));
}

// Makes both parts equally long, so that one progress value fits both. For 1 s beside 3 s, the
// first becomes a sequence of itself and a 2 s delay, and the spawn lasts 3 s.
bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    if (!pAction1 || !pAction2) {
        CCLOG("CCSpawn: a null action");
        return false;
    }
    float d1 = pAction1->getDuration();
    float d2 = pAction2->getDuration();
    float d = std::max(d1, d2);
    CCActionInterval::initWithDuration(d);

    // The shorter action is padded with a delay. An instant action is always put in a
    // sequence, which makes sure it fires once even though both sides get update(0) and
    // update(1).
    auto pad = [d](CCFiniteTimeAction* action, float own) -> CCFiniteTimeAction* {
        // A delay of d - own may be 0, for instance when two instant actions are paired;
        // CCDelayTime then gets the minimal length from initWithDuration.
        if (own < d || dynamic_cast<CCActionInstant*>(action)) {
            return CCSequence::createWithTwoActions(action, CCDelayTime::create(d - own));
        }
        return action;
    };
    CCFiniteTimeAction* one = pad(pAction1, d1);
    CCFiniteTimeAction* two = pad(pAction2, d2);
    // Checked before the members are replaced, so a failed padding leaves the old pair in place.
    if (!one || !two) return false;
    replaceRetained(m_pOne, one);
    replaceRetained(m_pTwo, two);
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone)
{
    CCSpawn* copy = actionCopyTarget<CCSpawn>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    CCFiniteTimeAction* one = actionCopyOf(m_pOne);
    CCFiniteTimeAction* two = actionCopyOf(m_pTwo);
    // The copied parts already include their padding, so they normally have equal lengths and pass
    // through without another delay.
    copy->initWithTwoActions(one, two);
    CC_SAFE_RELEASE(one);
    CC_SAFE_RELEASE(two);
    return copy;
}

// Both parts start together, so the second one may read the node after the first has been started
// but before either has received progress.
void CCSpawn::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (m_pOne) m_pOne->startWithTarget(pTarget);
    if (m_pTwo) m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop()
{
    // The target tells whether the spawn is running; a repeated stop() therefore does not reach
    // the parts again.
    if (m_pTarget) {
        if (m_pOne) m_pOne->stop();
        if (m_pTwo) m_pTwo->stop();
    }
    CCActionInterval::stop();
}

void CCSpawn::update(float time)
{
    if (!m_pTarget) return;
    if (m_pOne) m_pOne->update(time);
    // The first part may have run code that stopped the spawn, in which case the second part has
    // been stopped too and must get no further update.
    if (!m_pTarget) return;
    if (m_pTwo) m_pTwo->update(time);
}

// The order stays, as both parts run at once, but the padding moves to the front. A 1 s move
// beside a 3 s fade is stored as move then delay; reversed, it waits 2 s and then moves back,
// ending together with the fade.
CCActionInterval* CCSpawn::reverse()
{
    CCFiniteTimeAction* one = m_pOne ? m_pOne->reverse() : nullptr;
    CCFiniteTimeAction* two = m_pTwo ? m_pTwo->reverse() : nullptr;
    if (!one || !two) return nullptr;
    return createWithTwoActions(one, two);
}

// ---------------------------------------------------------------------------------------
// CCRotateTo / CCRotateBy

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngle)
{
    CCRotateTo* action = new CCRotateTo();
    return actionFinishCreate(action, action->initWithDuration(fDuration, fDeltaAngle));
}

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    CCRotateTo* action = new CCRotateTo();
    return actionFinishCreate(action, action->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY));
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngle)
{
    // A single angle is used for both axes, which turns the node as a whole.
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    CCActionInterval::initWithDuration(fDuration);
    m_fDstAngleX = fDeltaAngleX;
    m_fDstAngleY = fDeltaAngleY;
    return true;
}

CCObject* CCRotateTo::copyWithZone(CCZone* pZone)
{
    CCRotateTo* copy = actionCopyTarget<CCRotateTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return copy;
}

// The turn is worked out at each start from the node's current angle, so the same action can be
// reused from another orientation. From 350 to 10 the difference is 20, and the node ends at 370,
// which looks the same as 10.
void CCRotateTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fStartAngleX = wrapAngle(pTarget->getRotationX(), 360.f);
    m_fDiffAngleX = shortestDelta(m_fStartAngleX, m_fDstAngleX);
    m_fStartAngleY = wrapAngle(pTarget->getRotationY(), 360.f);
    m_fDiffAngleY = shortestDelta(m_fStartAngleY, m_fDstAngleY);
}

void CCRotateTo::update(float time)
{
    if (!m_pTarget) return;
    m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
    m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngle)
{
    CCRotateBy* action = new CCRotateBy();
    return actionFinishCreate(action, action->initWithDuration(fDuration, fDeltaAngle));
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    CCRotateBy* action = new CCRotateBy();
    return actionFinishCreate(action, action->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY));
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngle)
{
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    CCActionInterval::initWithDuration(fDuration);
    m_fAngleX = fDeltaAngleX;
    m_fAngleY = fDeltaAngleY;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    CCRotateBy* copy = actionCopyTarget<CCRotateBy>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy;
}

// Unlike CCRotateTo, the start angle is not wrapped and the delta is not shortened, so a delta of
// 720 makes two full turns.
void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

void CCRotateBy::update(float time)
{
    if (!m_pTarget) return;
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
}

CCActionInterval* CCRotateBy::reverse() { return create(m_fDuration, -m_fAngleX, -m_fAngleY); }

// ---------------------------------------------------------------------------------------
// CCMoveBy / CCMoveTo

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition)
{
    CCMoveBy* action = new CCMoveBy();
    return actionFinishCreate(action, action->initWithDuration(duration, deltaPosition));
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    CCActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

CCObject* CCMoveBy::copyWithZone(CCZone* pZone)
{
    CCMoveBy* copy = actionCopyTarget<CCMoveBy>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    // The qualified call selects this class's version even if a derived class overrides
    // initWithDuration.
    copy->CCMoveBy::initWithDuration(m_fDuration, m_positionDelta);
    return copy;
}

// Shared start for moves, jumps and curves. m_startPosition is the origin of their offsets, and
// m_previousPosition is where the action itself last put the node.
void CCStackingMove::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

// Places the node at an offset from the start, on top of any movement made by others. If the last
// call put it at x = 10 and something moved it to 15, the start shifts by 5, so an offset of 20
// now gives 25. Several of these actions can thus add up on one node. The callers check m_pTarget
// first.
void CCStackingMove::moveTargetTo(const CCPoint& offset)
{
    // Another action (or the game) may have moved the node since the last frame: keep that.
    CCPoint currentPos = m_pTarget->getPosition();
    m_startPosition = m_startPosition + (currentPos - m_previousPosition);
    CCPoint newPos = m_startPosition + offset;
    m_pTarget->setPosition(newPos);
    // Stored so that the next difference contains nothing but movement from elsewhere. Without it
    // this action's own step would be added to the start again.
    m_previousPosition = newPos;
}

void CCMoveBy::update(float time)
{
    if (m_pTarget) moveTargetTo(m_positionDelta * time);
}

CCActionInterval* CCMoveBy::reverse() { return create(m_fDuration, -m_positionDelta); }

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position)
{
    CCMoveTo* action = new CCMoveTo();
    return actionFinishCreate(action, action->initWithDuration(duration, position));
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position)
{
    CCActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone)
{
    CCMoveTo* copy = actionCopyTarget<CCMoveTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_endPosition);
    return copy;
}

// Turns the absolute goal into an offset at the moment of starting, after which CCMoveBy::update()
// does the work. Since that goes through moveTargetTo(), movement by others also shifts the point
// where the node arrives.
void CCMoveTo::startWithTarget(CCNode* pTarget)
{
    CCMoveBy::startWithTarget(pTarget);
    m_positionDelta = m_endPosition - pTarget->getPosition();
}

// ---------------------------------------------------------------------------------------
// CCSkewTo / CCSkewBy

CCSkewTo* CCSkewTo::create(float t, float sx, float sy)
{
    CCSkewTo* action = new CCSkewTo();
    return actionFinishCreate(action, action->initWithDuration(t, sx, sy));
}

bool CCSkewTo::initWithDuration(float t, float sx, float sy)
{
    CCActionInterval::initWithDuration(t);
    m_fEndSkewX = sx;
    m_fEndSkewY = sy;
    return true;
}

CCObject* CCSkewTo::copyWithZone(CCZone* pZone)
{
    CCSkewTo* copy = actionCopyTarget<CCSkewTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    // CCSkewBy passes its own copy through here; the qualified call fills in this class's fields,
    // and CCSkewBy adds its own afterwards.
    copy->CCSkewTo::initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    return copy;
}

// The start is wrapped at 180 and not 360, because a skew looks the same again after half a turn:
// a skew of 190 is treated as 10.
void CCSkewTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fStartSkewX = wrapAngle(pTarget->getSkewX(), 180.f);
    m_fDeltaX = shortestDelta(m_fStartSkewX, m_fEndSkewX);
    m_fStartSkewY = wrapAngle(pTarget->getSkewY(), 180.f);
    m_fDeltaY = shortestDelta(m_fStartSkewY, m_fEndSkewY);
}

void CCSkewTo::update(float time)
{
    if (!m_pTarget) return;
    m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * time);
    m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * time);
}

CCSkewBy* CCSkewBy::create(float t, float deltaSkewX, float deltaSkewY)
{
    CCSkewBy* action = new CCSkewBy();
    return actionFinishCreate(action, action->initWithDuration(t, deltaSkewX, deltaSkewY));
}

bool CCSkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY)
{
    CCSkewTo::initWithDuration(t, deltaSkewX, deltaSkewY);
    m_fSkewX = deltaSkewX;
    m_fSkewY = deltaSkewY;
    return true;
}

CCObject* CCSkewBy::copyWithZone(CCZone* pZone)
{
    CCSkewBy* copy = actionCopyTarget<CCSkewBy>(pZone);
    CCZone zone(copy);
    CCSkewTo::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    return copy;
}

// The base version runs for the target and the clock, but its wrapped start and shortened delta
// are then overwritten. The skew grows by exactly the given amount from the node's current value.
void CCSkewBy::startWithTarget(CCNode* pTarget)
{
    CCSkewTo::startWithTarget(pTarget);
    m_fStartSkewX = pTarget->getSkewX();
    m_fStartSkewY = pTarget->getSkewY();
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

CCActionInterval* CCSkewBy::reverse() { return create(m_fDuration, -m_fSkewX, -m_fSkewY); }

// ---------------------------------------------------------------------------------------
// CCJumpBy / CCJumpTo

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    CCJumpBy* action = new CCJumpBy();
    return actionFinishCreate(action, action->initWithDuration(duration, position, height, jumps));
}

bool CCJumpBy::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    CCActionInterval::initWithDuration(duration);
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

CCObject* CCJumpBy::copyWithZone(CCZone* pZone)
{
    CCJumpBy* copy = actionCopyTarget<CCJumpBy>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->CCJumpBy::initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return copy;
}


// Adds a series of arcs to a straight line. frac is the progress within the current jump, and 4 *
// frac * (1 - frac) is a parabola that is 0 at both ends and 1 in the middle. With 2 jumps and a
// height of 50, time 0.25 gives frac 0.5 and the full 50, while time 0.5 is a landing. At time 1
// frac is 0, so the node ends exactly at the delta for a whole number of jumps.
void CCJumpBy::update(float time)
{
    if (!m_pTarget) return;
    float frac = std::fmod(time * (float)m_nJumps, 1.f);
    float y = m_height * 4.f * frac * (1.f - frac) + m_delta.y * time;
    float x = m_delta.x * time;
    moveTargetTo(CCPoint(x, y));
}

// The height keeps its sign, so the way back also arcs in the same direction.
CCActionInterval* CCJumpBy::reverse() { return create(m_fDuration, -m_delta, m_height, m_nJumps); }

CCJumpTo* CCJumpTo::create(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    CCJumpTo* action = new CCJumpTo();
    return actionFinishCreate(action, action->initWithDuration(duration, position, height, jumps));
}

bool CCJumpTo::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    // m_delta holds the absolute position for now; startWithTarget() replaces it with the real
    // offset. m_endPosition keeps the goal for later starts and for copies.
    CCJumpBy::initWithDuration(duration, position, height, jumps);
    m_endPosition = position;
    return true;
}

CCObject* CCJumpTo::copyWithZone(CCZone* pZone)
{
    CCJumpTo* copy = actionCopyTarget<CCJumpTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    // Copies from m_endPosition, because m_delta has become an offset once the action has been
    // started.
    copy->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    return copy;
}

void CCJumpTo::startWithTarget(CCNode* pTarget)
{
    CCJumpBy::startWithTarget(pTarget);
    m_delta = m_endPosition - m_startPosition;
}

// ---------------------------------------------------------------------------------------
// CCBezierBy / CCBezierTo

namespace {
// One coordinate of a cubic Bezier curve, where a and d are the end points and b and c the control
// points. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t)
{
    float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}
} // namespace

CCBezierBy* CCBezierBy::create(float t, const ccBezierConfig& c)
{
    CCBezierBy* action = new CCBezierBy();
    return actionFinishCreate(action, action->initWithDuration(t, c));
}

bool CCBezierBy::initWithDuration(float t, const ccBezierConfig& c)
{
    CCActionInterval::initWithDuration(t);
    m_sConfig = c;
    return true;
}

CCObject* CCBezierBy::copyWithZone(CCZone* pZone)
{
    CCBezierBy* copy = actionCopyTarget<CCBezierBy>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->CCBezierBy::initWithDuration(m_fDuration, m_sConfig);
    return copy;
}

// The curve is computed relative to the start position, hence the 0 as its first point;
// moveTargetTo() adds the start back.
void CCBezierBy::update(float time)
{
    if (!m_pTarget) return;
    const ccBezierConfig& c = m_sConfig;
    float x = bezierAt(0.f, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, time);
    float y = bezierAt(0.f, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, time);
    moveTargetTo(CCPoint(x, y));
}

CCActionInterval* CCBezierBy::reverse()
{
    // The same curve walked backwards, relative to its end point.
    ccBezierConfig r;
    // On one axis, control points 10 and 30 with end 40 become -10 and -30 with end -40. The
    // control points change places because the one nearest the old end is now met first.
    r.endPosition = -m_sConfig.endPosition;
    r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
    r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
    return create(m_fDuration, r);
}

CCBezierTo* CCBezierTo::create(float t, const ccBezierConfig& c)
{
    CCBezierTo* action = new CCBezierTo();
    return actionFinishCreate(action, action->initWithDuration(t, c));
}

bool CCBezierTo::initWithDuration(float t, const ccBezierConfig& c)
{
    CCBezierBy::initWithDuration(t, c);
    // Two configurations are kept: this one stays absolute, while m_sConfig is rewritten relative
    // to the start position by each startWithTarget(). Copies are made from the absolute one for
    // that reason.
    m_sToConfig = c;
    return true;
}

CCObject* CCBezierTo::copyWithZone(CCZone* pZone)
{
    CCBezierTo* copy = actionCopyTarget<CCBezierTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_sToConfig);
    return copy;
}

void CCBezierTo::startWithTarget(CCNode* pTarget)
{
    CCBezierBy::startWithTarget(pTarget);
    // These offsets depend on m_startPosition, which the base call above has just set.
    m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - m_startPosition;
    m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - m_startPosition;
    m_sConfig.endPosition = m_sToConfig.endPosition - m_startPosition;
}

// ---------------------------------------------------------------------------------------
// CCScaleTo / CCScaleBy

CCScaleTo* CCScaleTo::create(float duration, float s)
{
    CCScaleTo* action = new CCScaleTo();
    return actionFinishCreate(action, action->initWithDuration(duration, s));
}

CCScaleTo* CCScaleTo::create(float duration, float sx, float sy)
{
    CCScaleTo* action = new CCScaleTo();
    return actionFinishCreate(action, action->initWithDuration(duration, sx, sy));
}

bool CCScaleTo::initWithDuration(float duration, float s) { return initWithDuration(duration, s, s); }

bool CCScaleTo::initWithDuration(float duration, float sx, float sy)
{
    CCActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone)
{
    CCScaleTo* copy = actionCopyTarget<CCScaleTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

// The difference is taken from the node's scale at the start, so the action ends at the given
// scale from any starting size.
void CCScaleTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float time)
{
    if (!m_pTarget) return;
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
}

CCScaleBy* CCScaleBy::create(float duration, float s)
{
    CCScaleBy* action = new CCScaleBy();
    return actionFinishCreate(action, action->initWithDuration(duration, s));
}

CCScaleBy* CCScaleBy::create(float duration, float sx, float sy)
{
    CCScaleBy* action = new CCScaleBy();
    return actionFinishCreate(action, action->initWithDuration(duration, sx, sy));
}

// CCScaleBy needs nothing beyond what CCScaleTo copies, because its factors are held in the same
// end scale fields.
CCObject* CCScaleBy::copyWithZone(CCZone* pZone) { return actionCopyAs<CCScaleBy, CCScaleTo>(this, pZone); }

// Here the end scale fields hold factors. A node at scale 2 with factor 1.5 gets a delta of 2 *
// 1.5 - 2 = 1 and ends at 3; the inherited update() applies it.
void CCScaleBy::startWithTarget(CCNode* pTarget)
{
    CCScaleTo::startWithTarget(pTarget);
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

// Undoes a multiplication by the inverse factor: after growing from 2 to 3 by 1.5, the factor 1 /
// 1.5 leads back to 2.
CCActionInterval* CCScaleBy::reverse() { return create(m_fDuration, 1.f / m_fEndScaleX, 1.f / m_fEndScaleY); }

// ---------------------------------------------------------------------------------------
// CCBlink

CCBlink* CCBlink::create(float duration, unsigned int uBlinks)
{
    CCBlink* action = new CCBlink();
    return actionFinishCreate(action, action->initWithDuration(duration, uBlinks));
}

bool CCBlink::initWithDuration(float duration, unsigned int uBlinks)
{
    CCActionInterval::initWithDuration(duration);
    m_nTimes = uBlinks;
    return true;
}

CCObject* CCBlink::copyWithZone(CCZone* pZone)
{
    CCBlink* copy = actionCopyTarget<CCBlink>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_nTimes);
    return copy;
}

void CCBlink::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_bOriginalState = pTarget->isVisible();
}

// Restores the visibility found at the start, so an action cut short while the node is hidden does
// not leave it hidden. It has to come before the base stop(), which clears the target.
void CCBlink::stop()
{
    if (m_pTarget) m_pTarget->setVisible(m_bOriginalState);
    CCActionInterval::stop();
}

void CCBlink::update(float time)
{
    // Once the action's own clock has run out the visibility is left alone, as stop() sets the
    // final state. With no blinks requested, the slice below would divide by zero.
    if (!m_pTarget || m_nTimes == 0 || isDone()) return;
    float slice = 1.f / (float)m_nTimes;
    float m = std::fmod(time, slice);
    // Each blink is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5, so the node is hidden up to 0.25 and visible until 0.5.
    m_pTarget->setVisible(m > slice / 2.f);
}

CCActionInterval* CCBlink::reverse() { return create(m_fDuration, m_nTimes); }

// ---------------------------------------------------------------------------------------
// Fades and tints

CCFadeIn* CCFadeIn::create(float d)
{
    CCFadeIn* action = new CCFadeIn();
    return actionFinishCreate(action, action->initWithDuration(d));
}

CCObject* CCFadeIn::copyWithZone(CCZone* pZone) { return actionCopyAs<CCFadeIn, CCActionInterval>(this, pZone); }

// Runs from 0 to 255 whatever the node's opacity was before; at time 0.5 it sets 127. The cast
// yields null both for a missing target and for a node without colour support, so no separate
// check is needed.
void CCFadeIn::update(float time)
{
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pTarget)) {
        rgba->setOpacity(toByte(255.f * time));
    }
}

CCActionInterval* CCFadeIn::reverse() { return CCFadeOut::create(m_fDuration); }

CCFadeOut* CCFadeOut::create(float d)
{
    CCFadeOut* action = new CCFadeOut();
    return actionFinishCreate(action, action->initWithDuration(d));
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone) { return actionCopyAs<CCFadeOut, CCActionInterval>(this, pZone); }

void CCFadeOut::update(float time)
{
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pTarget)) {
        rgba->setOpacity(toByte(255.f * (1.f - time)));
    }
}

CCActionInterval* CCFadeOut::reverse() { return CCFadeIn::create(m_fDuration); }

CCFadeTo* CCFadeTo::create(float duration, GLubyte opacity)
{
    CCFadeTo* action = new CCFadeTo();
    return actionFinishCreate(action, action->initWithDuration(duration, opacity));
}

bool CCFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    CCActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone)
{
    CCFadeTo* copy = actionCopyTarget<CCFadeTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy;
}

void CCFadeTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // A target without CCRGBAProtocol leaves the start value unset from here, which does not
    // matter because update() makes the same test and skips it.
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(pTarget)) {
        m_fromOpacity = rgba->getOpacity();
    }
}

void CCFadeTo::update(float time)
{
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pTarget)) {
        // The byte values are promoted to int before the subtraction, so fading down works: from
        // 200 to 100 at time 0.5 gives 200 - 50 = 150.
        rgba->setOpacity(toByte(m_fromOpacity + (m_toOpacity - m_fromOpacity) * time));
    }
}

CCTintTo* CCTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    CCTintTo* action = new CCTintTo();
    return actionFinishCreate(action, action->initWithDuration(duration, red, green, blue));
}

bool CCTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    CCActionInterval::initWithDuration(duration);
    m_to = ccc3(red, green, blue);
    return true;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone)
{
    CCTintTo* copy = actionCopyTarget<CCTintTo>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return copy;
}

// The start colour is read from the node on each start, so a rerun blends from the colour shown at
// that moment.
void CCTintTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(pTarget)) {
        m_from = rgba->getColor();
    }
}

void CCTintTo::update(float time)
{
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pTarget)) {
        rgba->setColor(ccc3(toByte(m_from.r + (m_to.r - m_from.r) * time),
                            toByte(m_from.g + (m_to.g - m_from.g) * time),
                            toByte(m_from.b + (m_to.b - m_from.b) * time)));
    }
}

CCTintBy* CCTintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    CCTintBy* action = new CCTintBy();
    return actionFinishCreate(action, action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

// The deltas are signed shorts, so a channel can be lowered as well as raised.
bool CCTintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    CCActionInterval::initWithDuration(duration);
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

CCObject* CCTintBy::copyWithZone(CCZone* pZone)
{
    CCTintBy* copy = actionCopyTarget<CCTintBy>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    copy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return copy;
}

void CCTintBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(pTarget)) {
        const ccColor3B& color = rgba->getColor();
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

// Each channel saturates by itself: 200 with a delta of 100 reaches 255 at time 0.55 and stays
// there, while the other channels continue.
void CCTintBy::update(float time)
{
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pTarget)) {
        rgba->setColor(ccc3(toByte(m_fromR + m_deltaR * time), toByte(m_fromG + m_deltaG * time),
                            toByte(m_fromB + m_deltaB * time)));
    }
}

CCActionInterval* CCTintBy::reverse()
{
    // Negating a GLshort yields an int, hence the casts back.
    return create(m_fDuration, (GLshort)-m_deltaR, (GLshort)-m_deltaG, (GLshort)-m_deltaB);
}

// ---------------------------------------------------------------------------------------
// CCDelayTime

CCDelayTime* CCDelayTime::create(float d)
{
    CCDelayTime* action = new CCDelayTime();
    return actionFinishCreate(action, action->initWithDuration(d));
}

CCObject* CCDelayTime::copyWithZone(CCZone* pZone) { return actionCopyAs<CCDelayTime, CCActionInterval>(this, pZone); }

// Waiting has no direction, so the reverse is a new delay of equal length.
CCActionInterval* CCDelayTime::reverse() { return create(m_fDuration); }

// ---------------------------------------------------------------------------------------
// CCReverseTime

CCReverseTime::~CCReverseTime() { CC_SAFE_RELEASE(m_pOther); }

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* pAction)
{
    CCReverseTime* action = new CCReverseTime();
    return actionFinishCreate(action, action->initWithAction(pAction));
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* pAction)
{
    // An action wrapping itself would retain itself and call its own update() without end, so it
    // is refused along with null.
    if (!pAction || pAction == this) {
        CCLOG("CCReverseTime: invalid action");
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration());
    replaceRetained(m_pOther, pAction);
    return true;
}

CCObject* CCReverseTime::copyWithZone(CCZone* pZone)
{
    CCReverseTime* copy = actionCopyTarget<CCReverseTime>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    CCFiniteTimeAction* other = actionCopyOf(m_pOther);
    copy->initWithAction(other);
    CC_SAFE_RELEASE(other);
    return copy;
}

void CCReverseTime::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Allows an instant inner action to fire once in each run.
    m_bInstantDone = false;
    if (m_pOther) m_pOther->startWithTarget(pTarget);
}

void CCReverseTime::stop()
{
    if (m_pOther && m_pTarget) m_pOther->stop();
    CCActionInterval::stop();
}

// Feeds the inner action mirrored progress: 0.25 outside is 0.75 inside. It therefore jumps to its
// end state at time 0 and works back to its start state, which it took from the node in
// startWithTarget().
void CCReverseTime::update(float time)
{
    if (!m_pOther || !m_pTarget || !firstRunOfInstant(m_pOther, m_bInstantDone)) return;
    m_pOther->update(1.f - time);
}

// The reverse of a reversed action is the inner action itself. A copy is returned so that it can
// run independently of the one held here, and autoreleased so that the caller does not own it. An
// inner action that is not a CCActionInterval gives null.
CCActionInterval* CCReverseTime::reverse()
{
    if (!m_pOther) return nullptr;
    CCObject* copy = m_pOther->copy();
    copy->autorelease();
    return dynamic_cast<CCActionInterval*>(copy);
}

// ---------------------------------------------------------------------------------------
// CCTargetedAction

CCTargetedAction::~CCTargetedAction()
{
    CC_SAFE_RELEASE(m_pForcedTarget);
    CC_SAFE_RELEASE(m_pAction);
}

CCTargetedAction* CCTargetedAction::create(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    CCTargetedAction* action = new CCTargetedAction();
    return actionFinishCreate(action, action->initWithTarget(pTarget, pAction));
}

// Both the node and the action are retained, so the other node stays alive for as long as this
// action does, even if it leaves its parent.
bool CCTargetedAction::initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    if (!pTarget || !pAction) {
        CCLOG("CCTargetedAction: null target or action");
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration());
    replaceRetained(m_pForcedTarget, pTarget);
    replaceRetained(m_pAction, pAction);
    return true;
}

// Takes effect at the next start, since a running inner action already has its target from
// startWithTarget().
void CCTargetedAction::setForcedTarget(CCNode* pForcedTarget) { replaceRetained(m_pForcedTarget, pForcedTarget); }

CCObject* CCTargetedAction::copyWithZone(CCZone* pZone)
{
    CCTargetedAction* copy = actionCopyTarget<CCTargetedAction>(pZone);
    CCZone zone(copy);
    CCActionInterval::copyWithZone(&zone);
    CCFiniteTimeAction* inner = actionCopyOf(m_pAction);
    // The copy works on the same node but has its own copy of the inner action, because an action
    // object keeps the state of one run.
    copy->initWithTarget(m_pForcedTarget, inner);
    CC_SAFE_RELEASE(inner);
    return copy;
}

// The outer action is bound to the node it runs on, whereas the inner one is started on the forced
// target. The outer m_pTarget then serves stop() and update() as the sign that this action is
// running.
void CCTargetedAction::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_bInstantDone = false;
    if (m_pAction && m_pForcedTarget) m_pAction->startWithTarget(m_pForcedTarget);
}

void CCTargetedAction::stop()
{
    if (m_pAction && m_pTarget) m_pAction->stop();
    CCActionInterval::stop();
}

// Passes progress on unchanged; an instant inner action gets just the first update, as it would
// act again on every later one.
void CCTargetedAction::update(float time)
{
    if (!m_pAction || !m_pTarget || !firstRunOfInstant(m_pAction, m_bInstantDone)) return;
    m_pAction->update(time);
}

} // namespace cocos2d
