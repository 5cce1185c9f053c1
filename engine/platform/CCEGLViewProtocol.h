#pragma once

#include <string>

#include "base/CCGeometry.h"

namespace cocos2d {

enum ResolutionPolicy {
    // The whole design area fills the frame; aspect ratio may be distorted.
    kResolutionExactFit,
    // Uniform scale filling the frame; the design area is cropped on one axis.
    kResolutionNoBorder,
    // Uniform scale showing the whole design area; letterboxed on one axis.
    kResolutionShowAll,
    // Design height kept; design width follows the frame's aspect ratio.
    kResolutionFixedHeight,
    // Design width kept; design height follows the frame's aspect ratio.
    kResolutionFixedWidth,
    kResolutionUnKnown,
};

// Maps the game's design resolution onto the frame (the window's drawable, in pixels
// before the zoom factor). scaleX/Y = frame / design adjusted by the policy; the viewport
// rect (frame pixels) is centred. Everything that clips or sets a viewport goes through
// setViewPortInPoints / setScissorInPoints so it follows this mapping.
class CCEGLViewProtocol {
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool bOpen) {}

    virtual const CCSize& getFrameSize() const { return m_obScreenSize; }
    // Resets the design size to the frame size unless a design resolution was set, in
    // which case it is applied again to the new frame.
    virtual void setFrameSize(float width, float height);
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const { return m_obDesignResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

    // A frame whose shape differs from the design area's (a resized or fullscreen window)
    // would stretch the picture under the exact-fit policy. With keep-aspect on, exact fit
    // fills the largest centred rectangle of the design's own aspect instead and leaves
    // black bars on the other axis; touches in the picture map as before. A frame of the
    // design's aspect is unaffected. Off by default (headless frames are the design size).
    void setKeepAspect(bool keep);
    bool isKeepingAspect() const { return m_bKeepAspect; }

    // x, y, w, h in design points; GL calls in frame pixels (times the zoom factor).
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The current GL scissor box in design points.
    virtual CCRect getScissorRect();

    // While a render texture is bound (CCRenderTexture::begin .. end), viewport and scissor
    // boxes address the texture's pixels: the letterbox origin and the window zoom do not
    // apply there (the scale factors still do). Render textures nest, so this counts.
    void pushOffscreenTarget() { ++m_nOffscreenDepth; }
    void popOffscreenTarget()
    {
        if (m_nOffscreenDepth > 0) --m_nOffscreenDepth;
    }
    bool isDrawingOffscreen() const { return m_nOffscreenDepth > 0; }

    virtual void setViewName(const char* pszViewName);
    const char* getViewName() const { return m_viewName.c_str(); }

    const CCRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    // Overrides the pair of scale factors (the viewport rect is left alone), e.g. while a
    // screenshot is rendered at another scale; setDesignResolutionSize recomputes them.
    void setScaleFactors(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScaleFactors(scaleX, m_fScaleY); }
    void setScaleY(float scaleY) { setScaleFactors(m_fScaleX, scaleY); }

    // Window pixels per frame pixel (a zoomed window shows the same frame larger).
    virtual void setFrameZoomFactor(float fZoomFactor);
    virtual float getFrameZoomFactor() const { return m_fFrameZoomFactor; }

    // Window pixel coordinates (origin top-left) to view coordinates in design points,
    // still y-down; the director's convertToGL flips them.
    CCPoint convertWindowToView(float x, float y) const;

protected:
    void updateDesignResolution();

    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    // What the caller asked for (FixedHeight/FixedWidth change the effective design size).
    CCSize m_obRequestedDesignSize;
    CCRect m_obViewPortRect;
    std::string m_viewName;
    float m_fScaleX = 1.f;
    float m_fScaleY = 1.f;
    float m_fFrameZoomFactor = 1.f;
    ResolutionPolicy m_eResolutionPolicy = kResolutionUnKnown;
    bool m_bKeepAspect = false;

    // Last scissor set through us, to give back exact points when the GL box still matches.
    CCRect m_lastScissorPoints;
    int m_lastScissorBox[4] = {0, 0, 0, 0};
    bool m_bHaveLastScissor = false;
    int m_nOffscreenDepth = 0;
};

} // namespace cocos2d
