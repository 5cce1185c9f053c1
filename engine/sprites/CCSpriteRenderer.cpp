#include "sprites/CCSpriteRenderer.h"

#include <EGL/egl.h>

#include "nodes/CCNode.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCShaderCache.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {

bool allOpaque(const ccV3F_C4B_T2F_Quad* quads, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        const ccV3F_C4B_T2F_Quad& q = quads[i];
        if ((q.tl.colors.a & q.bl.colors.a & q.tr.colors.a & q.br.colors.a) != 255) return false;
    }
    return true;
}

} // namespace

bool CCSpriteRenderer::hasCurrentContext() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

void CCSpriteRenderer::assignDefaultProgram(CCNode* node)
{
    if (node && !node->getShaderProgram() && hasCurrentContext()) {
        node->setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    }
}

void CCSpriteRenderer::drawQuads(CCNode* node, CCTexture2D* texture, const ccBlendFunc& blend,
                                 const ccV3F_C4B_T2F_Quad* quads, unsigned int count)
{
    if (!texture || count == 0) {
        return;
    }
    assignDefaultProgram(node);
    CCGLProgram* program = node->getShaderProgram();
    if (!program) {
        return;
    }
    // Opaque texels at full opacity come out the same unblended, for less work per pixel
    // (with the standard program; another one may make its own alpha).
    static const ccBlendFunc kNoBlending = {GL_ONE, GL_ZERO};
    const bool opaque = texture->isOpaque() && ccGLIsAlphaBlend(blend.src, blend.dst) && allOpaque(quads, count)
        && program == CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    CCQuadBatcher::drawQuads(texture->getName(), program, opaque ? kNoBlending : blend, quads, count);
}

} // namespace cocos2d
