#pragma once

#include <optional>

#include "actions/CCActionInterval.h"
#include "base/CCArray.h"
#include "nodes/CCNodeRGBA.h"

// A node that draws through an inner content node, sizes itself to what it shows (the box
// around its content's children and its own origin) and knows pop, stretch, swing, skew
// and pulse animations around a base scale. A pulse asked for while a pop animation runs
// starts when the next pop-in finishes.
class PKDisplayNode : public cocos2d::CCNodeRGBA {
public:
    // Pop-ins end at the base scale; popOut starts from it.
    virtual void popInElastic();
    virtual void popInBounce();
    virtual void stretchInHorizontal();
    virtual void stretchInVertical();
    virtual void popOut();
    virtual void onPopInFinished();
    virtual void onPopOutFinished();
    // Repeat forever until the node's actions are stopped (every pop animation stops them).
    virtual void swing(float duration, float angle);
    virtual void skewSwing(float duration, float skewX, float skewY);
    virtual void pulse(float duration, float scale);
    virtual void pulseXY(float duration, float scaleX, float scaleY);
    virtual void fitContentSize();
    // Refits, then the content size.
    virtual cocos2d::CCSize getDisplaySize();
    virtual void addDisplayChild(cocos2d::CCNode* node, int zOrder, int tag);
    virtual cocos2d::CCNode* getDisplayChildByTag(int tag);
    // Takes every node added through addDisplayChild off its parent.
    virtual void removeAllDisplayChildren();

    bool init() override;
    void onEnter() override;
    // The fitted box; refitted first.
    cocos2d::CCRect boundingBox() override;

    void setBaseScale(float scale);
    float getBaseScaleX() const { return m_fBaseScaleX; }
    float getBaseScaleY() const { return m_fBaseScaleY; }
    cocos2d::CCNodeRGBA* getContentNode() const { return m_pContentNode; }
    bool isShowing() const { return m_bShowing; }
    bool isHiding() const { return m_bHiding; }
    bool hasPendingPulse() const { return m_pendingPulse.has_value(); }

    // Pop-in and stretch durations.
    static constexpr float kPopInDuration = 1.5f;
    static constexpr float kStretchHorizontalDuration = 0.5f;
    static constexpr float kPopOutDuration = 0.3f;

protected:
    PKDisplayNode() = default;
    ~PKDisplayNode() override;

    struct PendingPulse {
        float duration;
        float scaleX;
        float scaleY;
    };

    // Stops the node's actions, then runs the action followed by the finish call.
    void runPop(cocos2d::CCActionInterval* action, bool popIn);

    bool m_bShowing = false;
    bool m_bHiding = false;
    std::optional<PendingPulse> m_pendingPulse;
    float m_fBaseScaleX = 1.0f;
    float m_fBaseScaleY = 1.0f;
    cocos2d::CCNodeRGBA* m_pContentNode = nullptr;
    cocos2d::CCArray* m_pAttachedChildren = nullptr;
};
