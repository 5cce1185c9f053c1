#pragma once

#include <functional>

#include "actions/CCAction.h"
#include "base/CCGeometry.h"

namespace cocos2d {

// An action that happens at once: isDone is always true and step() calls update(1).
class CCActionInstant : public CCFiniteTimeAction {
public:
    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override { return true; }
    void step(float dt) override;
    void update(float time) override {}
    // A copy of the same action.
    CCFiniteTimeAction* reverse() override;
};

class CCShow : public CCActionInstant {
public:
    static CCShow* create();
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
};

class CCHide : public CCActionInstant {
public:
    static CCHide* create();
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
};

class CCToggleVisibility : public CCActionInstant {
public:
    static CCToggleVisibility* create();
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
};

// Removes the target from its parent, by default also stopping its actions and timers.
class CCRemoveSelf : public CCActionInstant {
public:
    static CCRemoveSelf* create(bool isNeedCleanUp = true);
    bool init(bool isNeedCleanUp);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bIsNeedCleanUp = true;
};

// Nodes that can mirror their image (sprites) implement this so the flip actions can reach
// them without the actions knowing about sprites.
class CCFlipProtocol {
public:
    virtual ~CCFlipProtocol() = default;
    virtual void setFlipX(bool bFlipX) = 0;
    virtual void setFlipY(bool bFlipY) = 0;
};

// Sets the horizontal flip of a target implementing CCFlipProtocol; others are left alone.
class CCFlipX : public CCActionInstant {
public:
    static CCFlipX* create(bool x);
    bool initWithFlipX(bool x);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipX = false;
};

// Sets the vertical flip of a target implementing CCFlipProtocol; others are left alone.
class CCFlipY : public CCActionInstant {
public:
    static CCFlipY* create(bool y);
    bool initWithFlipY(bool y);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipY = false;
};

// Sets the position.
class CCPlace : public CCActionInstant {
public:
    static CCPlace* create(const CCPoint& pos);
    bool initWithPosition(const CCPoint& pos);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    CCPoint m_tPosition;
};

// Calls a member function on an object, which stays retained while the action lives.
// create(std::function) is our own addition for code that prefers a lambda.
class CCCallFunc : public CCActionInstant {
public:
    ~CCCallFunc() override;
    static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);
    static CCCallFunc* create(std::function<void()> func);
    bool init() { return true; }
    bool initWithTarget(CCObject* pSelectorTarget);

    virtual void execute();
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;

    CCObject* getTargetCallback() { return m_pSelectorTarget; }
    void setTargetCallback(CCObject* pSel);

protected:
    CCObject* m_pSelectorTarget = nullptr;
    SEL_CallFunc m_pCallFunc = nullptr;
    std::function<void()> m_function;
};

// Calls a member function with the action's target node.
class CCCallFuncN : public CCCallFunc {
public:
    static CCCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    static CCCallFuncN* create(std::function<void(CCNode*)> func);
    bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector);

    void execute() override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    SEL_CallFuncN m_pCallFuncN = nullptr;
    std::function<void(CCNode*)> m_functionN;
};

// Calls a member function with the target node and a user pointer (not owned).
class CCCallFuncND : public CCCallFuncN {
public:
    static CCCallFuncND* create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);
    bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);

    void execute() override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    SEL_CallFuncND m_pCallFuncND = nullptr;
    void* m_pData = nullptr;
};

// Calls a member function with an object, retained while the action lives.
class CCCallFuncO : public CCCallFunc {
public:
    ~CCCallFuncO() override;
    static CCCallFuncO* create(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);
    bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);

    void execute() override;
    CCObject* copyWithZone(CCZone* pZone) override;

    CCObject* getObject() { return m_pObject; }
    void setObject(CCObject* pObj);

protected:
    SEL_CallFuncO m_pCallFuncO = nullptr;
    CCObject* m_pObject = nullptr;
};

} // namespace cocos2d
