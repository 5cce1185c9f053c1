#include "director/CCDirectorRenderer.h"

#include <GLES2/gl2.h>

#include "misc_nodes/CCClippingNode.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/TransformUtils.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"

namespace cocos2d {

static unsigned int s_drawCallsLastFrame = 0;
static bool s_depthTest = false;
static bool s_drawingSkipped = false;

void CCDirectorRenderer::beginFrame(bool guessHidden)
{
    CCQuadBatcher::flush();
    ccResetNumberOfDraws();
    // Colour, and depth and stencil only when something tests them: the depth test, or
    // clipping nodes (the stencil cleared here spares them resetting their bits one by one).
    // Depth and stencil share one packed buffer, and clearing one of them alone reads and
    // writes back every pixel of it: several times what clearing both costs on llvmpipe.
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    const bool stencil = CCClippingNode::takeStencilUsed();
    if (stencil || s_depthTest) mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    glClear(mask);
    CCClippingNode::setCleanStencilBits((mask & GL_STENCIL_BUFFER_BIT) ? ~0u : 0u);
    CCQuadBatcher::beginFrame(guessHidden);
}

bool CCDirectorRenderer::endFrame()
{
    // The last batch of the frame counts too.
    const bool right = CCQuadBatcher::endFrame();
    s_drawCallsLastFrame = ccGetNumberOfDraws();
    return right;
}

void CCDirectorRenderer::pushMatrix() { kmGLPushMatrix(); }

void CCDirectorRenderer::popMatrix() { kmGLPopMatrix(); }

void CCDirectorRenderer::multiplyMatrix(const CCAffineTransform& t, float vertexZ)
{
    kmMat4 m;
    CGAffineToGL(&t, m.mat);
    m.mat[14] = vertexZ;
    kmGLMultMatrix(&m);
}

void CCDirectorRenderer::setOrthographicProjection(const CCSize& size)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ccSetProjectionMatrixDirty();
}

void CCDirectorRenderer::setClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }

void CCDirectorRenderer::setAlphaBlending(bool on)
{
    if (on) {
        glEnable(GL_BLEND);
        ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // Through the state cache, so it never believes a stale blend function.
        ccGLBlendFunc(GL_ONE, GL_ZERO);
    }
}

void CCDirectorRenderer::setDepthTest(bool on)
{
    CCQuadBatcher::flush();
    s_depthTest = on;
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void CCDirectorRenderer::setDrawingSkipped(bool skipped) { s_drawingSkipped = skipped; }

bool CCDirectorRenderer::isDrawingSkipped() { return s_drawingSkipped; }

unsigned int CCDirectorRenderer::drawCallsLastFrame() { return s_drawCallsLastFrame; }

void CCDirectorRenderer::purgeUnusedResources() {}

} // namespace cocos2d
