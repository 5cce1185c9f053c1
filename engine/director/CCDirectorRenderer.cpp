#include "director/CCDirectorRenderer.h"

#include <GLES2/gl2.h>

#include "renderer/CCQuadBatcher.h"
#include "renderer/TransformUtils.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"

namespace cocos2d {

static unsigned int s_drawCallsLastFrame = 0;

void CCDirectorRenderer::beginFrame()
{
    CCQuadBatcher::flush();
    ccResetNumberOfDraws();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCDirectorRenderer::endFrame()
{
    // The last batch of the frame counts too.
    CCQuadBatcher::flush();
    s_drawCallsLastFrame = ccGetNumberOfDraws();
}

void CCDirectorRenderer::pushMatrix()
{
    kmGLPushMatrix();
}

void CCDirectorRenderer::popMatrix()
{
    kmGLPopMatrix();
}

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

void CCDirectorRenderer::setClearColor(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
}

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
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

unsigned int CCDirectorRenderer::drawCallsLastFrame()
{
    return s_drawCallsLastFrame;
}

void CCDirectorRenderer::purgeUnusedResources()
{
}

} // namespace cocos2d
