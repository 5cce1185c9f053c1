#pragma once

#include <unordered_map>
#include <vector>

#include "base/CCObject.h"
#include "base/CCSet.h"

namespace cocos2d {

class CCAction;
class CCNode;

// Runs every node's actions once per frame. Targets are kept in the order they first got
// an action. Removing actions or targets (even the running one) from inside an action's
// step is safe: removed actions are released after the step returns.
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
    // Pauses every target that has running actions and returns them (retained by the set).
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targetsToResume);
    void update(float dt) override;

private:
    struct Element {
        CCObject* target = nullptr;
        std::vector<CCAction*> actions;
        bool paused = false;
        bool removed = false;
    };
    Element* find(CCObject* target);
    void removeActionAt(Element* element, size_t index);
    void deleteElementIfEmpty(Element* element);

    std::vector<Element*> m_elements;
    std::unordered_map<CCObject*, Element*> m_byTarget;
    bool m_bUpdating = false;
};

} // namespace cocos2d
