#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cocos2d.h"

// A picture the player's finger wipes away (the dirt of a dirty table). The picture lives in
// a render texture centred on the eraser's origin; a touch that starts within the picture's
// size around it rubs it with a round brush, a drag rubs along the path in 5-point steps, and
// when the finger lifts the picture counts as clean once no sampled 19 x 19 window holds 100
// dirty pixels. What is still dirty is kept on the CPU beside the texture, so the check
// reads no pixels back from GL.
class PKEraserSprite : public cocos2d::CCSprite, public cocos2d::CCTargetedTouchDelegate {
public:
    enum BrushShape {
        kBrushDot = 0,
        kBrushCircle = 1,
    };
    // Pixels of a window that keep the picture dirty.
    static constexpr int kDirtyWindowLimit = 100;

    // Null when the sprite frame is missing.
    static PKEraserSprite* create(const char* frameName, bool enabled, int brushShape);

    // Name of the running guide, empty when none runs (the dirty-table guide changes what a
    // touch does). Set by whoever runs guides; none runs by default.
    using GuideNameSource = std::function<std::string()>;
    static void setGuideNameSource(GuideNameSource source);

    virtual bool initEraser(const char* frameName, bool enabled, int brushShape);
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchCancelled(cocos2d::CCTouch*, cocos2d::CCEvent*) override {}
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual float getBrushRadius() const { return m_brushRadius; }
    // Stores the radius (canvas pixels) and rebuilds the brush.
    virtual void setBrushRadius(float radius);
    virtual bool checkClean();
    virtual void setClean(bool clean) { m_clean = clean; }
    bool isClean() const { return m_clean; }

    // Rubs at a canvas point (pixels, origin at the picture's lower left).
    void eraseAt(const cocos2d::CCPoint& canvasPoint);
    // The canvas point of a world location.
    cocos2d::CCPoint canvasPointOf(const cocos2d::CCPoint& worldLocation);
    // Whether the canvas pixel (x right, y down from the top row) is still dirty.
    bool isDirtyPixel(int x, int y) const;
    const cocos2d::CCSize& getImageSize() const { return m_imageSize; }
    cocos2d::CCRenderTexture* getCanvas() const { return m_canvas; }

    void onEnter() override;
    void onExit() override;

protected:
    PKEraserSprite() = default;
    ~PKEraserSprite() override;

private:
    void readDirtMask();

    bool m_enabled = false;
    int m_brushShape = kBrushCircle;
    cocos2d::CCSize m_imageSize;
    cocos2d::CCRenderTexture* m_canvas = nullptr;
    cocos2d::CCDrawNode* m_brush = nullptr;
    float m_brushRadius = 0.0f;
    cocos2d::CCPoint m_lastTouch;
    bool m_clean = false;
    // Canvas pixels, top row first: 1 while dirty (all four bytes of the picture non-zero).
    std::vector<unsigned char> m_dirty;
    int m_width = 0;
    int m_height = 0;
};
