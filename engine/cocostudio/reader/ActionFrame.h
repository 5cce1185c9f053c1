#pragma once

#include <vector>

#include "base/CCGeometry.h"
#include "base/CCObject.h"
#include "base/ccTypes.h"

namespace cocos2d {
class CCNode;
}

namespace cocos2d::extension {

typedef enum {
    kKeyframeMove = 0,
    kKeyframeScale,
    kKeyframeRotate,
    kKeyframeTint,
    kKeyframeFade,
    kKeyframeMax,
} KeyFrameType;

// Easing of the motion into a key frame, in the editor's numbering.
typedef enum {
    FrameEase_Custom = -1,
    FrameEase_Linear = 0,
    FrameEase_Sine_EaseIn,
    FrameEase_Sine_EaseOut,
    FrameEase_Sine_EaseInOut,
    FrameEase_Quad_EaseIn,
    FrameEase_Quad_EaseOut,
    FrameEase_Quad_EaseInOut,
    FrameEase_Cubic_EaseIn,
    FrameEase_Cubic_EaseOut,
    FrameEase_Cubic_EaseInOut,
    FrameEase_Quart_EaseIn,
    FrameEase_Quart_EaseOut,
    FrameEase_Quart_EaseInOut,
    FrameEase_Quint_EaseIn,
    FrameEase_Quint_EaseOut,
    FrameEase_Quint_EaseInOut,
    FrameEase_Expo_EaseIn,
    FrameEase_Expo_EaseOut,
    FrameEase_Expo_EaseInOut,
    FrameEase_Circ_EaseIn,
    FrameEase_Circ_EaseOut,
    FrameEase_Circ_EaseInOut,
    FrameEase_Elastic_EaseIn,
    FrameEase_Elastic_EaseOut,
    FrameEase_Elastic_EaseInOut,
    FrameEase_Back_EaseIn,
    FrameEase_Back_EaseOut,
    FrameEase_Back_EaseInOut,
    FrameEase_Bounce_EaseIn,
    FrameEase_Bounce_EaseOut,
    FrameEase_Bounce_EaseInOut,
    FrameEase_TWEEN_EASING_MAX = 10000,
} FrameEaseType;

// One key frame of a UI action track: the frame index on the timeline, the easing of the
// motion that arrives at this frame from the previous key, and the value of one property.
// The kinds below each carry one property (position, scale, rotation, colour, opacity).
class ActionFrame : public CCObject {
public:
    void setFrameIndex(int index) { m_frameIndex = index; }
    int getFrameIndex() const { return m_frameIndex; }
    void setFrameTime(float time) { m_fTime = time; }
    float getFrameTime() const { return m_fTime; }
    void setFrameType(int type) { m_frameType = type; }
    int getFrameType() const { return m_frameType; }
    void setEasingType(int type) { m_easingType = type; }
    int getEasingType() const { return m_easingType; }
    void setEasingParameter(const std::vector<float>& parameter) { m_easingParameter = parameter; }
    const std::vector<float>& getEasingParameter() const { return m_easingParameter; }

    // Sets the node to the value between from (this frame's predecessor, at 0) and this
    // frame (at 1); k is already eased.
    virtual void apply(CCNode* node, const ActionFrame* from, float k) const = 0;
    // The eased progress for linear progress t in [0, 1].
    float ease(float t) const;
    // The editor's easing curves: type as FrameEaseType, params for the custom curve.
    static float easeTime(int type, float t, const std::vector<float>& params);

protected:
    int m_frameIndex = 0;
    float m_fTime = 0.f;
    int m_frameType = kKeyframeMove;
    int m_easingType = FrameEase_Linear;
    std::vector<float> m_easingParameter;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame() { m_frameType = kKeyframeMove; }
    void setPosition(const CCPoint& pos) { m_position = pos; }
    const CCPoint& getPosition() const { return m_position; }
    void apply(CCNode* node, const ActionFrame* from, float k) const override;

protected:
    CCPoint m_position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame() { m_frameType = kKeyframeScale; }
    void setScaleX(float scale) { m_scaleX = scale; }
    float getScaleX() const { return m_scaleX; }
    void setScaleY(float scale) { m_scaleY = scale; }
    float getScaleY() const { return m_scaleY; }
    void apply(CCNode* node, const ActionFrame* from, float k) const override;

protected:
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
};

// Rotation turns the short way round, as a rotate-to action does.
class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame() { m_frameType = kKeyframeRotate; }
    void setRotation(float rotation) { m_rotation = rotation; }
    float getRotation() const { return m_rotation; }
    void apply(CCNode* node, const ActionFrame* from, float k) const override;

protected:
    float m_rotation = 0.f;
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame() { m_frameType = kKeyframeFade; }
    void setOpacity(int opacity) { m_opacity = opacity; }
    int getOpacity() const { return m_opacity; }
    void apply(CCNode* node, const ActionFrame* from, float k) const override;

protected:
    int m_opacity = 255;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame() { m_frameType = kKeyframeTint; }
    void setColor(const ccColor3B& color) { m_color = color; }
    const ccColor3B& getColor() const { return m_color; }
    void apply(CCNode* node, const ActionFrame* from, float k) const override;

protected:
    ccColor3B m_color = {255, 255, 255};
};

} // namespace cocos2d::extension
