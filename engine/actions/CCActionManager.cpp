#include "actions/CCActionManager.h"

#include <algorithm>

#include "actions/CCAction.h"
#include "nodes/CCNode.h"

namespace cocos2d {

CCActionManager::CCActionManager() = default;

CCActionManager::~CCActionManager()
{
    removeAllActions();
    for (Element* e : m_elements) {
        delete e;
    }
}

CCActionManager::Element* CCActionManager::find(CCObject* target)
{
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (!pAction || !pTarget) return;
    Element* element = find(pTarget);
    if (!element) {
        element = new Element();
        element->target = pTarget;
        element->paused = paused;
        // Targets stay alive while they have actions, as in the engine: a node removed
        // without cleanup keeps animating until its actions end.
        pTarget->retain();
        m_elements.push_back(element);
        m_byTarget[pTarget] = element;
    }
    if (std::find(element->actions.begin(), element->actions.end(), pAction) != element->actions.end()) {
        CCLOG("CCActionManager: action already running on this target");
        return;
    }
    pAction->retain();
    element->actions.push_back(pAction);
    pAction->startWithTarget(pTarget);
}

void CCActionManager::removeActionAt(Element* element, size_t index)
{
    CCAction* action = element->actions[index];
    element->actions.erase(element->actions.begin() + (long)index);
    action->release();
    deleteElementIfEmpty(element);
}

void CCActionManager::deleteElementIfEmpty(Element* element)
{
    if (!element->actions.empty() || element->removed) return;
    element->removed = true;
    m_byTarget.erase(element->target);
    // Physically dropped after the current update; the target is released now or then.
    if (!m_bUpdating) {
        m_elements.erase(std::find(m_elements.begin(), m_elements.end(), element));
        CCObject* target = element->target;
        delete element;
        target->release();
    }
}

void CCActionManager::removeAllActions()
{
    std::vector<CCObject*> targets;
    for (Element* e : m_elements) {
        if (!e->removed) targets.push_back(e->target);
    }
    for (CCObject* t : targets) removeAllActionsFromTarget(t);
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    Element* element = find(pTarget);
    if (!element) return;
    std::vector<CCAction*> actions;
    actions.swap(element->actions);
    for (CCAction* a : actions) a->release();
    deleteElementIfEmpty(element);
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (!pAction) return;
    CCObject* target = pAction->getOriginalTarget();
    Element* element = find(target);
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), pAction);
    if (it != element->actions.end()) removeActionAt(element, (size_t)(it - element->actions.begin()));
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* pTarget)
{
    Element* element = find(pTarget);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i]->getTag() == (int)tag) {
            removeActionAt(element, i);
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget)
{
    Element* element = find(pTarget);
    if (!element) return nullptr;
    for (CCAction* a : element->actions) {
        if (a->getTag() == (int)tag) return a;
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    Element* element = find(pTarget);
    return element ? (unsigned int)element->actions.size() : 0;
}

void CCActionManager::pauseTarget(CCObject* pTarget)
{
    if (Element* element = find(pTarget)) element->paused = true;
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    if (Element* element = find(pTarget)) element->paused = false;
}

CCSet* CCActionManager::pauseAllRunningActions()
{
    CCSet* paused = CCSet::create();
    for (Element* e : m_elements) {
        if (!e->removed && !e->paused) {
            e->paused = true;
            paused->addObject(e->target);
        }
    }
    return paused;
}

void CCActionManager::resumeTargets(CCSet* targetsToResume)
{
    if (!targetsToResume) return;
    for (CCObject* t : *targetsToResume) resumeTarget(t);
}

void CCActionManager::update(float dt)
{
    bool outer = !m_bUpdating;
    m_bUpdating = true;
    // Walk a snapshot: steps may add or remove actions and targets. Every action is kept
    // alive during its own step, so it may stop itself or remove its node.
    std::vector<Element*> elements = m_elements;
    for (Element* element : elements) {
        if (element->removed || element->paused) continue;
        std::vector<CCAction*> actions = element->actions;
        for (CCAction* a : actions) a->retain();
        for (CCAction* action : actions) {
            if (element->removed || element->paused) break;
            if (std::find(element->actions.begin(), element->actions.end(), action) == element->actions.end()) {
                continue;
            }
            action->step(dt);
            auto it = std::find(element->actions.begin(), element->actions.end(), action);
            if (it != element->actions.end() && action->isDone()) {
                action->stop();
                // stop() may itself have removed the action.
                it = std::find(element->actions.begin(), element->actions.end(), action);
                if (it != element->actions.end()) removeActionAt(element, (size_t)(it - element->actions.begin()));
            }
        }
        for (CCAction* a : actions) a->release();
    }
    if (!outer) return;
    m_bUpdating = false;
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        Element* element = *it;
        if (element->removed) {
            it = m_elements.erase(it);
            CCObject* target = element->target;
            delete element;
            target->release();
        } else {
            ++it;
        }
    }
}

} // namespace cocos2d
