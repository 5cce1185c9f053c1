#pragma once

#include <cstdarg>

#include "actions/CCAction.h"
#include "base/CCArray.h"
#include "base/CCGeometry.h"
#include "base/ccTypes.h"

namespace cocos2d {

class CCNode;

// An action that runs over a fixed time. step() turns the elapsed time into a fraction t in
// [0, 1] and calls update(t). Like the engine the first step ignores its dt, so every action
// shows its starting state once before time starts to count.
class CCActionInterval : public CCFiniteTimeAction {
public:
    static CCActionInterval* create(float d);
    // A zero duration becomes FLT_EPSILON so t = elapsed / duration stays defined.
    bool initWithDuration(float d);

    float getElapsed() { return m_elapsed; }
    bool isDone() override;
    CCObject* copyWithZone(CCZone* pZone) override;
    void step(float dt) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;

    void setAmplitudeRate(float amp) { m_fAmplitudeRate = amp; }
    float getAmplitudeRate() { return m_fAmplitudeRate; }

protected:
    float m_elapsed = 0.f;
    bool m_bFirstTick = true;
    float m_fAmplitudeRate = 0.f;
};

// Runs two actions one after the other; create() with more folds them left into pairs.
// An instant action on a boundary fires exactly once, also when one big step jumps over it.
class CCSequence : public CCActionInterval {
public:
    ~CCSequence() override;
    // The list ends with NULL.
    static CCSequence* create(CCFiniteTimeAction* pAction1, ...) __attribute__((sentinel));
    static CCSequence* create(CCArray* arrayOfActions);
    static CCSequence* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);
    bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
    // Fraction of the total time taken by the first action.
    float m_split = 0.f;
    // Index of the action that got the last update, -1 before the first.
    int m_last = -1;
};

// Repeats an action a number of times. Every cycle ends with the inner action's update(1)
// and stop, so instant actions inside fire exactly once per cycle.
class CCRepeat : public CCActionInterval {
public:
    ~CCRepeat() override;
    static CCRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);
    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float dt) override;
    bool isDone() override;
    CCActionInterval* reverse() override;

    void setInnerAction(CCFiniteTimeAction* pAction);
    CCFiniteTimeAction* getInnerAction() { return m_pInnerAction; }

protected:
    unsigned int m_uTimes = 0;
    // Completed cycles.
    unsigned int m_uTotal = 0;
    // Instant (or zero-length) inner actions only get the update(1) that ends a cycle.
    bool m_bActionInstant = false;
    bool m_bInnerRunning = false;
    CCFiniteTimeAction* m_pInnerAction = nullptr;
};

// Repeats an interval action until stopped. Time that overshoots the end of a cycle is
// carried into the next one, so the rhythm does not drift with the frame rate.
class CCRepeatForever : public CCActionInterval {
public:
    ~CCRepeatForever() override;
    static CCRepeatForever* create(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() override { return false; }
    CCActionInterval* reverse() override;

    void setInnerAction(CCActionInterval* pAction);
    CCActionInterval* getInnerAction() { return m_pInnerAction; }

protected:
    CCActionInterval* m_pInnerAction = nullptr;
};

// Runs actions at the same time; the shorter one is padded with a delay.
class CCSpawn : public CCActionInterval {
public:
    ~CCSpawn() override;
    // The list ends with NULL.
    static CCSpawn* create(CCFiniteTimeAction* pAction1, ...) __attribute__((sentinel));
    static CCSpawn* create(CCArray* arrayOfActions);
    static CCSpawn* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);
    bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOne = nullptr;
    CCFiniteTimeAction* m_pTwo = nullptr;
};

// Rotates to an angle (degrees) along the shorter way round.
class CCRotateTo : public CCActionInterval {
public:
    static CCRotateTo* create(float fDuration, float fDeltaAngle);
    static CCRotateTo* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fDstAngleX = 0.f;
    float m_fStartAngleX = 0.f;
    float m_fDiffAngleX = 0.f;
    float m_fDstAngleY = 0.f;
    float m_fStartAngleY = 0.f;
    float m_fDiffAngleY = 0.f;
};

// Rotates by an angle (degrees) from wherever the node is.
class CCRotateBy : public CCActionInterval {
public:
    static CCRotateBy* create(float fDuration, float fDeltaAngle);
    static CCRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    float m_fAngleX = 0.f;
    float m_fStartAngleX = 0.f;
    float m_fAngleY = 0.f;
    float m_fStartAngleY = 0.f;
};

// Base of the relative moves (move, jump, Bezier): they stack with other moves running on
// the same node, so a position change made by someone else between frames is kept rather
// than overwritten.
class CCStackingMove : public CCActionInterval {
public:
    void startWithTarget(CCNode* pTarget) override;

protected:
    // Places the target at the start position plus offset, after taking in whatever moved
    // it since the last frame.
    void moveTargetTo(const CCPoint& offset);

    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

// Moves by an offset. Stacks with other moves (see CCStackingMove).
class CCMoveBy : public CCStackingMove {
public:
    static CCMoveBy* create(float duration, const CCPoint& deltaPosition);
    bool initWithDuration(float duration, const CCPoint& deltaPosition);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    CCPoint m_positionDelta;
};

// Moves to a position.
class CCMoveTo : public CCMoveBy {
public:
    static CCMoveTo* create(float duration, const CCPoint& position);
    bool initWithDuration(float duration, const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override { return nullptr; }

protected:
    CCPoint m_endPosition;
};

// Skews to angles (degrees) along the shorter way round.
class CCSkewTo : public CCActionInterval {
public:
    static CCSkewTo* create(float t, float sx, float sy);
    bool initWithDuration(float t, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    // CCSkewTo: unused; CCSkewBy: the deltas.
    float m_fSkewX = 0.f;
    float m_fSkewY = 0.f;
    float m_fStartSkewX = 0.f;
    float m_fStartSkewY = 0.f;
    float m_fEndSkewX = 0.f;
    float m_fEndSkewY = 0.f;
    float m_fDeltaX = 0.f;
    float m_fDeltaY = 0.f;
};

// Skews by angles (degrees).
class CCSkewBy : public CCSkewTo {
public:
    static CCSkewBy* create(float t, float deltaSkewX, float deltaSkewY);
    bool initWithDuration(float t, float deltaSkewX, float deltaSkewY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

// Moves by an offset along parabolic hops. Stacks like CCMoveBy.
class CCJumpBy : public CCStackingMove {
public:
    static CCJumpBy* create(float duration, const CCPoint& position, float height, unsigned int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    CCPoint m_delta;
    float m_height = 0.f;
    unsigned int m_nJumps = 0;
};

// Jumps to a position.
class CCJumpTo : public CCJumpBy {
public:
    static CCJumpTo* create(float duration, const CCPoint& position, float height, unsigned int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override { return nullptr; }

protected:
    CCPoint m_endPosition;
};

// Cubic Bezier curve; the start point is the node's position.
struct ccBezierConfig {
    CCPoint endPosition;
    CCPoint controlPoint_1;
    CCPoint controlPoint_2;
};

// Moves along a Bezier curve given relative to the start position. Stacks like CCMoveBy.
class CCBezierBy : public CCStackingMove {
public:
    static CCBezierBy* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    ccBezierConfig m_sConfig;
};

// Moves along a Bezier curve given in absolute coordinates.
class CCBezierTo : public CCBezierBy {
public:
    static CCBezierTo* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override { return nullptr; }

protected:
    ccBezierConfig m_sToConfig;
};

// Scales to a factor.
class CCScaleTo : public CCActionInterval {
public:
    static CCScaleTo* create(float duration, float s);
    static CCScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fStartScaleX = 1.f;
    float m_fStartScaleY = 1.f;
    float m_fEndScaleX = 1.f;
    float m_fEndScaleY = 1.f;
    float m_fDeltaX = 0.f;
    float m_fDeltaY = 0.f;
};

// Multiplies the scale by a factor.
class CCScaleBy : public CCScaleTo {
public:
    static CCScaleBy* create(float duration, float s);
    static CCScaleBy* create(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

// Toggles visibility a number of times; stop() restores the visibility it started with.
class CCBlink : public CCActionInterval {
public:
    static CCBlink* create(float duration, unsigned int uBlinks);
    bool initWithDuration(float duration, unsigned int uBlinks);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    unsigned int m_nTimes = 0;
    bool m_bOriginalState = true;
};

// Opacity 0 -> 255. The colour and fade actions act on nodes implementing CCRGBAProtocol
// and leave other nodes alone.
class CCFadeIn : public CCActionInterval {
public:
    static CCFadeIn* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Opacity 255 -> 0.
class CCFadeOut : public CCActionInterval {
public:
    static CCFadeOut* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Opacity from the current value to a given one.
class CCFadeTo : public CCActionInterval {
public:
    static CCFadeTo* create(float duration, GLubyte opacity);
    bool initWithDuration(float duration, GLubyte opacity);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    GLubyte m_toOpacity = 0;
    GLubyte m_fromOpacity = 0;
};

// Colour from the current one to a given one.
class CCTintTo : public CCActionInterval {
public:
    static CCTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    ccColor3B m_to = {0, 0, 0};
    ccColor3B m_from = {0, 0, 0};
};

// Colour shifted by signed deltas per channel.
class CCTintBy : public CCActionInterval {
public:
    static CCTintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);
    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    GLshort m_deltaR = 0;
    GLshort m_deltaG = 0;
    GLshort m_deltaB = 0;
    GLshort m_fromR = 0;
    GLshort m_fromG = 0;
    GLshort m_fromB = 0;
};

// Does nothing for a while.
class CCDelayTime : public CCActionInterval {
public:
    static CCDelayTime* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override {}
    CCActionInterval* reverse() override;
};

// Plays an action backwards in time (t -> 1 - t). Meant for relative actions.
class CCReverseTime : public CCActionInterval {
public:
    ~CCReverseTime() override;
    static CCReverseTime* create(CCFiniteTimeAction* pAction);
    bool initWithAction(CCFiniteTimeAction* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOther = nullptr;
    // An instant inner action gets a single update per run.
    bool m_bInstantDone = false;
};

// Runs an action on another node than the one running this action (e.g. inside a
// sequence). Both the node and the action are retained.
class CCTargetedAction : public CCActionInterval {
public:
    ~CCTargetedAction() override;
    static CCTargetedAction* create(CCNode* pTarget, CCFiniteTimeAction* pAction);
    bool initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;

    CCNode* getForcedTarget() { return m_pForcedTarget; }
    void setForcedTarget(CCNode* pForcedTarget);

protected:
    CCFiniteTimeAction* m_pAction = nullptr;
    CCNode* m_pForcedTarget = nullptr;
    // An instant inner action gets a single update per run.
    bool m_bInstantDone = false;
};

} // namespace cocos2d
