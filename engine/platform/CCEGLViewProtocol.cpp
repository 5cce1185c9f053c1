/*
 * Computes the mapping from design points to frame pixels and applies it to the GL viewport and
 * scissor. A new frame size, design size or keep-aspect flag leads to updateDesignResolution,
 * which derives the effective design size, both scale factors and the centred viewport rect. The
 * GL setters and the coordinate conversions read that result, so they are only as current as the
 * last recomputation. setScaleFactors replaces the scales alone and lasts until the next one.
 */
#include "platform/CCEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "base/ccMacros.h"
#include "renderer/CCQuadBatcher.h"

namespace cocos2d {

CCEGLViewProtocol::CCEGLViewProtocol() = default;
CCEGLViewProtocol::~CCEGLViewProtocol() = default;

void CCEGLViewProtocol::setFrameSize(float width, float height)
{
    m_obScreenSize = CCSize(width, height);
    if (m_eResolutionPolicy != kResolutionUnKnown && m_obRequestedDesignSize.width > 0.f
        && m_obRequestedDesignSize.height > 0.f) {
        updateDesignResolution();
        return;
    }
    // With no design size requested, one design point is one frame pixel and nothing is offset.
    m_obDesignResolutionSize = m_obScreenSize;
    m_fScaleX = m_fScaleY = 1.f;
    m_obViewPortRect = CCRect(0.f, 0.f, width, height);
}

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    if (resolutionPolicy == kResolutionUnKnown) {
        CCLOG("CCEGLView: setDesignResolutionSize needs a resolution policy");
        return;
    }
    // Both sizes are divisors in updateDesignResolution, so zero must never be stored as a
    // request.
    if (width <= 0.f || height <= 0.f) {
        CCLOG("CCEGLView: invalid design resolution %gx%g", width, height);
        return;
    }
    m_obRequestedDesignSize = CCSize(width, height);
    m_eResolutionPolicy = resolutionPolicy;
    updateDesignResolution();
}

void CCEGLViewProtocol::updateDesignResolution()
{
    // Each run starts from the request, not from the last effective size; otherwise a width
    // stretched for one frame would carry over into the next.
    m_obDesignResolutionSize = m_obRequestedDesignSize;
    // Without a frame only the design size can be settled. The scales and viewport follow when
    // setFrameSize comes here again.
    if (m_obScreenSize.width <= 0.f || m_obScreenSize.height <= 0.f) return;

    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;
    ResolutionPolicy policy = m_eResolutionPolicy;
    // Only the local copy changes. The stored policy remains exact fit, so switching keep-aspect
    // off brings the stretched mapping back.
    if (policy == kResolutionExactFit && m_bKeepAspect) policy = kResolutionShowAll;
    // Example: a 960x640 design in a 1920x1200 frame has scales 2 and 1.875. Show-all takes 1.875,
    // giving an 1800x1200 viewport at x = 60; no-border takes 2, giving 1920x1280 at y = -40.
    switch (policy) {
    case kResolutionNoBorder: m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY); break;
    case kResolutionShowAll: m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY); break;
    case kResolutionFixedHeight:
        m_fScaleX = m_fScaleY;
        // Rounding up keeps the design area from falling short of the frame. At scale 2 a 1135
        // pixel frame gives 568 points, so the viewport is 1136 wide and starts at -0.5.
        m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
        break;
    case kResolutionFixedWidth:
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
        break;
    default: break;
    }
    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect
        = CCRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2, viewPortW, viewPortH);
}

void CCEGLViewProtocol::setKeepAspect(bool keep)
{
    if (m_bKeepAspect == keep) return;
    m_bKeepAspect = keep;
    if (m_eResolutionPolicy != kResolutionUnKnown && m_obRequestedDesignSize.width > 0.f) updateDesignResolution();
}

CCSize CCEGLViewProtocol::getVisibleSize() const
{
    // Only no-border crops. In the 1920x1200 example above, 960x600 points remain visible and the
    // visible origin is (0, 20).
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    return m_obDesignResolutionSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    return CCPointZero;
}

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // Quads batched so far belong to the old viewport and must be drawn before it changes.
    CCQuadBatcher::flush();
    float z = m_nOffscreenDepth > 0 ? 1.f : m_fFrameZoomFactor;
    CCPoint origin = m_nOffscreenDepth > 0 ? CCPointZero : m_obViewPortRect.origin;
    glViewport((GLint)(x * m_fScaleX * z + origin.x * z), (GLint)(y * m_fScaleY * z + origin.y * z),
               (GLsizei)(w * m_fScaleX * z), (GLsizei)(h * m_fScaleY * z));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    CCQuadBatcher::flush();
    float z = m_nOffscreenDepth > 0 ? 1.f : m_fFrameZoomFactor;
    CCPoint origin = m_nOffscreenDepth > 0 ? CCPointZero : m_obViewPortRect.origin;
    GLint box[4] = {(GLint)(x * m_fScaleX * z + origin.x * z), (GLint)(y * m_fScaleY * z + origin.y * z),
                    (GLsizei)(w * m_fScaleX * z), (GLsizei)(h * m_fScaleY * z)};
    glScissor(box[0], box[1], box[2], box[3]);
    m_lastScissorPoints = CCRect(x, y, w, h);
    std::copy(box, box + 4, m_lastScissorBox);
    m_bHaveLastScissor = true;
}

bool CCEGLViewProtocol::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

CCRect CCEGLViewProtocol::getScissorRect()
{
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // Truncation to whole pixels loses precision: at scale 1.875, x = 101 becomes pixel 189, which
    // converts back to 100.8. The remembered points avoid that drift for callers that save and
    // restore the box. If GL holds another box, the mapping is inverted instead.
    if (m_bHaveLastScissor && std::equal(box, box + 4, m_lastScissorBox)) return m_lastScissorPoints;
    float z = m_nOffscreenDepth > 0 ? 1.f : m_fFrameZoomFactor;
    CCPoint origin = m_nOffscreenDepth > 0 ? CCPointZero : m_obViewPortRect.origin;
    float sx = m_fScaleX * z;
    float sy = m_fScaleY * z;
    return CCRect((box[0] - origin.x * z) / sx, (box[1] - origin.y * z) / sy, box[2] / sx, box[3] / sy);
}

void CCEGLViewProtocol::setViewName(const char* pszViewName) { m_viewName = pszViewName ? pszViewName : ""; }

void CCEGLViewProtocol::setScaleFactors(float scaleX, float scaleY)
{
    if (scaleX <= 0.f || scaleY <= 0.f) {
        CCLOG("CCEGLView: ignoring non-positive scale factors %g, %g", scaleX, scaleY);
        return;
    }
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
}

void CCEGLViewProtocol::setFrameZoomFactor(float fZoomFactor)
{
    if (fZoomFactor > 0.f) m_fFrameZoomFactor = fZoomFactor;
}

CCPoint CCEGLViewProtocol::convertWindowToView(float x, float y) const
{
    // The zoom is undone first because the viewport origin is in frame pixels. With a scale of
    // 1.875 and bars of 60 pixels, x = 960 gives (960 - 60) / 1.875 = 480. Points in the bars come
    // out negative or beyond the design size.
    float fx = x / m_fFrameZoomFactor;
    float fy = y / m_fFrameZoomFactor;
    return CCPoint((fx - m_obViewPortRect.origin.x) / m_fScaleX, (fy - m_obViewPortRect.origin.y) / m_fScaleY);
}

} // namespace cocos2d
