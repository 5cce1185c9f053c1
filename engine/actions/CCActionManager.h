#pragma once

#include <list>
#include <unordered_map>
#include <vector>

#include "base/CCObject.h"
#include "base/CCSet.h"

namespace cocos2d {

class CCAction;
class CCNode;

// Runs every node's actions once per frame, targets in the order they first got an action.
// Each target is retained while it has actions. Changes made from inside an action's step
// act at once, as the game expects: an action started on the target being stepped, or on a
// target after it (including a new one), takes its first step in the same frame; removed
// actions and targets (even the running ones) are released after their step returns.
class CCActionManager : public CCObject {
public:
    CCActionManager();
    ~CCActionManager() override;

    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget);
    void removeAction(CCAction* pAction);
    void removeActionByTag(unsigned int tag, CCObject* pTarget);
    CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    // Whether the target's actions are paused (false when it has none).
    bool isTargetPaused(CCObject* pTarget);
    // Pauses every target that has running actions and returns them (retained by the set).
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targetsToResume);
    void update(float dt) override;

private:
    struct Element {
        CCObject* target = nullptr;
        std::vector<CCAction*> actions; // retained
        bool paused = false;
        // The walk's position in actions; kept right when actions are removed meanwhile.
        int actionIndex = 0;
        CCAction* currentAction = nullptr;
        bool currentActionSalvaged = false;
    };
    using ElementList = std::list<Element>;

    ElementList::iterator find(const CCObject* target);
    void removeActionAt(ElementList::iterator element, size_t index);
    void deleteElement(ElementList::iterator element);

    ElementList m_elements;
    std::unordered_map<const CCObject*, ElementList::iterator> m_byTarget;
    Element* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
};

} // namespace cocos2d
