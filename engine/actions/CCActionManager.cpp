/*
 * Steps the actions of many targets from one per-frame update(). A list of elements, one per
 * target, fixes the order of the walk, and a map from target to list position serves the lookups,
 * so both must gain and lose an entry together. Since a step may add or remove actions, removals
 * correct the walk's position, and the action or element in use is only marked as salvaged, for
 * update() to let go after the step.
 */
#include "actions/CCActionManager.h"

#include <algorithm>

#include "actions/CCAction.h"
#include "nodes/CCNode.h"

namespace cocos2d {

CCActionManager::CCActionManager() = default;

CCActionManager::~CCActionManager() { removeAllActions(); }

CCActionManager::ElementList::iterator CCActionManager::find(const CCObject* target)
{
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? m_elements.end() : it->second;
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (!pAction || !pTarget) return;
    auto element = find(pTarget);
    if (element == m_elements.end()) {
        // Targets stay alive while they have actions, as in the engine: a node removed
        // without cleanup keeps animating until its actions end. Appended: a walk under way
        // reaches it in this frame.
        element = m_elements.insert(m_elements.end(), Element {});
        element->target = pTarget;
        // The paused argument counts only when the element is created: an action added with true
        // to a target already running is stepped like the rest.
        element->paused = paused;
        m_byTarget[pTarget] = element;
        pTarget->retain();
    }
    if (std::find(element->actions.begin(), element->actions.end(), pAction) != element->actions.end()) {
        CCLOG("CCActionManager: action already running on this target");
        return;
    }
    pAction->retain();
    element->actions.push_back(pAction);
    pAction->startWithTarget(pTarget);
}

void CCActionManager::deleteElement(ElementList::iterator element)
{
    CCObject* target = element->target;
    // Both containers drop the element before anything is released, so code run by a destructor
    // finds them in agreement.
    std::vector<CCAction*> actions;
    actions.swap(element->actions);
    m_byTarget.erase(target);
    m_elements.erase(element);
    for (CCAction* a : actions) a->release();
    // Last: the target may be freed here, and its destructor may call us.
    target->release();
}

void CCActionManager::removeActionAt(ElementList::iterator element, size_t index)
{
    CCAction* action = element->actions[index];
    // The flag limits this to one extra retain per step, even if the action is removed, added
    // again and removed again, matching the single release in update().
    if (action == element->currentAction && !element->currentActionSalvaged) {
        // Still stepping: freed after its step.
        action->retain();
        element->currentActionSalvaged = true;
    }
    element->actions.erase(element->actions.begin() + (long)index);
    action->release();
    // Keeps the walk on course: at actionIndex 2, removing index 1 shifts the rest down and sets
    // 1, so the loop's increment gives 2, the action that was at 3. Removing index 0 while at 0
    // gives -1, hence the signed index.
    if (element->actionIndex >= (int)index) --element->actionIndex;
    if (element->actions.empty()) {
        // update() still holds a reference to this element, so it is left in the list until the
        // walk has finished with it.
        if (m_pCurrentTarget == &*element) {
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteElement(element);
        }
    }
}

void CCActionManager::removeAllActions()
{
    std::vector<CCObject*> targets;
    for (const Element& e : m_elements) targets.push_back(e.target);
    // All targets are held before the first removal, since releasing one target or action may free
    // another that is still to come.
    for (CCObject* t : targets) t->retain();
    for (CCObject* t : targets) removeAllActionsFromTarget(t);
    for (CCObject* t : targets) t->release();
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    auto element = find(pTarget);
    if (element == m_elements.end()) return;
    if (element->currentAction && !element->currentActionSalvaged
        && std::find(element->actions.begin(), element->actions.end(), element->currentAction)
            != element->actions.end()) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    std::vector<CCAction*> actions;
    actions.swap(element->actions);
    if (m_pCurrentTarget == &*element) {
        m_bCurrentTargetSalvaged = true;
    } else {
        deleteElement(element);
    }
    for (CCAction* a : actions) a->release();
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (!pAction) return;
    auto element = find(pAction->getOriginalTarget());
    if (element == m_elements.end()) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), pAction);
    if (it != element->actions.end()) removeActionAt(element, (size_t)(it - element->actions.begin()));
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* pTarget)
{
    auto element = find(pTarget);
    if (element == m_elements.end()) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i]->getTag() == (int)tag) {
            removeActionAt(element, i);
            // Returns at the first match, because removeActionAt() may have deleted the element
            // the loop is reading.
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget)
{
    auto element = find(pTarget);
    if (element == m_elements.end()) return nullptr;
    for (CCAction* a : element->actions) {
        if (a->getTag() == (int)tag) return a;
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    auto element = find(pTarget);
    return element == m_elements.end() ? 0 : (unsigned int)element->actions.size();
}

// The flag lives in the element, so pausing a target without actions does nothing and is not
// remembered for actions added later.
void CCActionManager::pauseTarget(CCObject* pTarget)
{
    auto element = find(pTarget);
    if (element != m_elements.end()) element->paused = true;
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    auto element = find(pTarget);
    if (element != m_elements.end()) element->paused = false;
}

bool CCActionManager::isTargetPaused(CCObject* pTarget)
{
    auto element = find(pTarget);
    return element != m_elements.end() && element->paused;
}

CCSet* CCActionManager::pauseAllRunningActions()
{
    // Only targets not yet paused go into the set, so passing it to resumeTargets() does not wake
    // those paused earlier.
    CCSet* paused = CCSet::create();
    for (Element& e : m_elements) {
        if (!e.paused) {
            e.paused = true;
            paused->addObject(e.target);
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
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        Element& element = *it;
        m_pCurrentTarget = &element;
        m_bCurrentTargetSalvaged = false;
        // Paused is looked at once per target: a step that pauses its own node does not
        // stop the node's remaining actions this frame.
        if (!element.paused) {
            // The size is read anew on each turn, so an action appended by a step is reached in
            // the same pass.
            for (element.actionIndex = 0; element.actionIndex < (int)element.actions.size(); ++element.actionIndex) {
                CCAction* action = element.actions[(size_t)element.actionIndex];
                element.currentAction = action;
                element.currentActionSalvaged = false;
                action->step(dt);
                if (element.currentActionSalvaged) {
                    action->release();
                } else if (action->isDone()) {
                    action->stop();
                    // Not salvaged by the removal: the step is over.
                    element.currentAction = nullptr;
                    removeAction(action);
                }
                element.currentAction = nullptr;
            }
        }
        // Taken after the steps, so that a target appended during the last one is included, and
        // before deleteElement() makes the iterator invalid.
        auto next = std::next(it);
        m_pCurrentTarget = nullptr;
        // Kept when the step gave the target new actions.
        if (m_bCurrentTargetSalvaged && element.actions.empty()) deleteElement(it);
        it = next;
    }
}

} // namespace cocos2d
