/*
 * Runs a group of ActionNodes along one clock measured in seconds. play() resets the clock and
 * registers the action with the scheduler, whose updates arrive in simulationActionUpdate; that
 * step advances the clock and passes the time to each node, then loops or finishes at the end. The
 * unit time is held here and copied into the nodes, and the two must agree for the total length to
 * match the poses. A non-null m_pScheduler means that the action is registered, and stop() undoes
 * this.
 */
#include "cocostudio/reader/ActionObject.h"

#include <algorithm>
#include <cmath>

#include "actions/CCActionInstant.h"
#include "cocostudio/reader/ActionNode.h"
#include "cocostudio/reader/CocoJsonHelper.h"
#include "director/CCDirector.h"
#include "scheduler/CCScheduler.h"

namespace cocos2d::extension {

namespace {
using J = CocoJsonHelper;
}

ActionObject::~ActionObject()
{
    if (m_pScheduler) {
        m_pScheduler->unscheduleUpdateForTarget(this);
        CC_SAFE_RELEASE_NULL(m_pScheduler);
    }
    CC_SAFE_RELEASE(m_pCallback);
    for (ActionNode* n : m_actionNodes) n->release();
}

void ActionObject::setUnitTime(float time)
{
    m_fUnitTime = time;
    for (ActionNode* n : m_actionNodes) n->setUnitTime(time);
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, CCObject* root)
{
    setName(J::getString(dic, "name", ""));
    setLoop(J::getBool(dic, "loop"));
    float unit = J::getFloat(dic, "unittime", 0.1f);
    // The length of the timeline is a multiple of the unit time, so zero or a negative value would
    // leave nothing to play.
    if (unit <= 0.f) {
        J::log("action '" + m_name + "': unittime must be positive; using 0.1");
        unit = 0.1f;
    }
    setUnitTime(unit);
    int count = J::getArraySize(dic, "actionnodelist");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& n = J::getArrayElement(dic, "actionnodelist", i);
        if (!n.IsObject()) {
            J::log("action '" + m_name + "': actionnodelist[" + std::to_string(i) + "] is no object; skipped");
            continue;
        }
        auto* node = new ActionNode();
        node->setUnitTime(m_fUnitTime);
        node->initWithDictionary(n, root);
        addActionNode(node);
        node->release();
    }
}

float ActionObject::getTotalTime() const
{
    // Starting from 0 hides the -1 of nodes without frames, so an empty action lasts 0 seconds.
    // Last keys at 20 and 35 with unit time 0.1 give 3.5 seconds.
    int last = 0;
    for (ActionNode* n : m_actionNodes) last = std::max(last, n->getLastFrameIndex());
    return (float)last * m_fUnitTime;
}

void ActionObject::addActionNode(ActionNode* node)
{
    if (!node) return;
    node->retain();
    node->setUnitTime(m_fUnitTime);
    m_actionNodes.push_back(node);
}

void ActionObject::removeActionNode(ActionNode* node)
{
    auto it = std::find(m_actionNodes.begin(), m_actionNodes.end(), node);
    if (it == m_actionNodes.end()) return;
    (*it)->release();
    m_actionNodes.erase(it);
}

void ActionObject::play() { play(nullptr); }

void ActionObject::play(CCCallFunc* func)
{
    // Ends a run in progress first: its callback is released without being called and its
    // registration is removed.
    stop();
    CC_SAFE_RETAIN(func);
    m_pCallback = func;
    m_fCurrentTime = 0.f;
    updateToFrameByTime(0.f);
    m_bPlaying = true;
    m_bPause = false;
    if (!m_pScheduler) {
        // An update target advances from the very next frame. The scheduler is kept so the
        // action can leave it even after the director is gone.
        m_pScheduler = CCDirector::sharedDirector()->getScheduler();
        CC_SAFE_RETAIN(m_pScheduler);
        if (m_pScheduler) m_pScheduler->scheduleUpdateForTarget(this, 0, false);
    }
}

// Only sets a flag: the action stays registered and isPlaying() stays true, while each step
// returns early. play() clears the flag too, but starts again from 0.
void ActionObject::pause() { m_bPause = true; }

// Leaves the widgets in their current pose and drops the callback without running it.
void ActionObject::stop()
{
    m_bPlaying = false;
    m_bPause = false;
    CC_SAFE_RELEASE_NULL(m_pCallback);
    if (m_pScheduler) {
        CCScheduler* scheduler = m_pScheduler;
        // The member is cleared before unscheduling, so the action already counts as unregistered
        // if that call leads back here.
        m_pScheduler = nullptr;
        scheduler->unscheduleUpdateForTarget(this);
        scheduler->release();
    }
}

void ActionObject::updateToFrameByTime(float time)
{
    // Also moves the clock, so a playing action continues from this time.
    m_fCurrentTime = time;
    for (ActionNode* n : m_actionNodes) n->updateActionToTimeLine(time);
}

void ActionObject::simulationActionUpdate(float dt)
{
    if (!m_bPlaying || m_bPause) return;
    // Keep ourselves alive while callbacks run (they may drop the action).
    retain();
    const float total = getTotalTime();
    float time = m_fCurrentTime + dt;
    // Summed frame times fall a hair short of the exact end.
    constexpr float kEpsilon = 1e-4f;
    if (time + kEpsilon < total) {
        updateToFrameByTime(time);
    } else if (m_bLoop && total > 0.f) {
        // The overshoot carries over into the next round: total 2.0 and time 2.25 continue at
        // 0.25. A looping action of zero length finishes like a one-shot, since fmod by 0 gives no
        // usable time.
        updateToFrameByTime(std::fmod(time, total));
    } else {
        updateToFrameByTime(total);
        // The callback is taken out of the member because stop() would release it. It runs after
        // stop(), so it can call play() on this action and start a new run.
        CCCallFunc* callback = m_pCallback;
        m_pCallback = nullptr;
        stop();
        if (callback) {
            callback->execute();
            callback->release();
        }
    }
    release();
}

} // namespace cocos2d::extension
