/*
 * Pauses the timers and actions of whole node trees and later resumes just the ones it paused.
 * freeze walks the roots at once and registers holdStill for the director's after-update event, so
 * the walk repeats while the freeze lasts; thaw unregisters and works through the held list. Held
 * nodes are retained, so their pointers stay good even if the level drops them meanwhile.
 */
#include "gameplay/PKLevelFreeze.h"

#include "actions/CCActionManager.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "nodes/CCNode.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;

PKLevelFreeze::PKLevelFreeze(Roots roots) : m_roots(std::move(roots)) {}

PKLevelFreeze::~PKLevelFreeze()
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kDirectorAfterUpdateEvent);
    // Destroying a freeze that is still on gives the references back but resumes nothing.
    for (const Held& held : m_held) held.node->release();
}

void PKLevelFreeze::freeze()
{
    if (!m_frozen) {
        m_frozen = true;
        CCNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(PKLevelFreeze::holdStill), kDirectorAfterUpdateEvent, nullptr);
    }
    holdStill();
}

void PKLevelFreeze::thaw()
{
    if (!m_frozen) return;
    m_frozen = false;
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kDirectorAfterUpdateEvent);
    std::vector<Held> held;
    // Both members are emptied before the loop, because a release may destroy a node and its
    // destructor should not meet a half-processed list.
    held.swap(m_held);
    m_heldIndex.clear();
    for (const Held& h : held) {
        if (h.timers) h.node->getScheduler()->resumeTarget(h.node);
        if (h.actions) h.node->getActionManager()->resumeTarget(h.node);
        h.node->release();
    }
}

void PKLevelFreeze::holdStill(CCObject*)
{
    if (!m_frozen || !m_roots) return;
    for (CCNode* root : m_roots())
        if (root) holdNode(root);
}

void PKLevelFreeze::holdNode(CCNode* node)
{
    CCScheduler* scheduler = node->getScheduler();
    CCActionManager* actions = node->getActionManager();
    const bool timers = scheduler && !scheduler->isTargetPaused(node);
    const bool moving = actions && !actions->isTargetPaused(node);
    if (timers || moving) {
        // A node stopped before and started again (a new action) is held once.
        auto [it, added] = m_heldIndex.emplace(node, m_held.size());
        if (added) {
            node->retain();
            m_held.push_back({node, timers, moving});
        } else {
            // Flags merge: a node held as timers only, found with a running action later, becomes
            // timers and actions, so thaw resumes both.
            Held& held = m_held[it->second];
            held.timers = held.timers || timers;
            held.actions = held.actions || moving;
        }
        if (timers) scheduler->pauseTarget(node);
        if (moving) actions->pauseTarget(node);
    }
    // Children are visited even when this node was already paused, since one of them may have
    // started something of its own.
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) holdNode(static_cast<CCNode*>(child));
}
