/*
 * Passes a node's quads to the quad batcher together with its shader program. The default program
 * is looked up again at each draw, so a node built before a GL context existed gets its program
 * the first time it is drawn with one.
 */
#include "sprites/CCSpriteRenderer.h"

#include <EGL/egl.h>

#include "nodes/CCNode.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCShaderCache.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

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
    // Still null when the node had no program and no context is current; the quads are dropped.
    if (!program) {
        return;
    }
    CCQuadBatcher::drawQuads(texture->getName(), program, blend, quads, count, texture->isOpaque());
}

} // namespace cocos2d
