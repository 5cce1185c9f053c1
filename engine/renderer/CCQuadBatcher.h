#pragma once

#include <GLES2/gl2.h>

#include "base/ccTypes.h"

namespace cocos2d {

class CCGLProgram;

// Automatic batching of textured quads. Callers submit quads with their texture, program
// and blend function; consecutive quads that share all three are drawn together with one
// glDrawElements from a streamed vertex buffer, using the projection matrix that is current
// and an identity model-view matrix.
//
// A run with the standard sprite program does less per pixel where that changes nothing:
// when every vertex colour is opaque white it draws with the texture-only program, and when
// the texture and every vertex colour are opaque it draws with blending off (under the usual
// alpha blend functions).
//
// Pending quads are kept as a list of runs until something else needs the GL state (flush()).
// A quad that opaque, screen-aligned quads submitted after it cover wholly is left out then:
// every pixel it would make is overwritten regardless of it (occlusion; backgrounds under
// full-screen pictures, map parts under a full-screen panel). Not while a stencil or depth
// test is on. Within a flush this is certain. Across flushes (a clipping node or a scroll
// view between the map and the panel over it) the director's frame is foretold by the one
// before: a quad that the big opaque quads drawn after it last frame would cover is left out,
// and endFrame tells whether this frame's own opaque quads did cover it; when not, the
// director draws the frame again with nothing foretold.
//
// Quads that lie wholly outside the clip volume (off screen, or outside a render texture) are
// left out when submitted: they would make no fragment, and dropping them lets the runs on
// either side of them join.
//
// Anything that draws or changes GL state on its own must call flush() first. The GL state
// cache wrappers (ccGLUseProgram, ccGLBindTexture2D(N), ccGLBlendFunc, ccGLEnableVertexAttribs,
// ccGLDelete*), CCGLProgram's uniform setters when a value changes, projection changes on
// the kmGL stack, and CCEGLView's viewport/scissor setters, swapBuffers and readPixels do it
// already; raw glStencil*/glEnable/glBindFramebuffer/glClear calls need an explicit flush().
// Main thread only.
class CCQuadBatcher {
public:
    // One quad in the current model-view space (e.g. a node's local space inside draw()):
    // the top of the kmGL model-view stack is applied on the CPU.
    static void drawQuad(GLuint textureName, CCGLProgram* program, const ccBlendFunc& blend,
                         const ccV3F_C4B_T2F_Quad& quad);
    // opaqueTexture: every texel of the texture is opaque (CCTexture2D::isOpaque).
    static void drawQuads(GLuint textureName, CCGLProgram* program, const ccBlendFunc& blend,
                          const ccV3F_C4B_T2F_Quad* quads, unsigned int count, bool opaqueTexture = false);
    // Quads already in world space (the space where the model-view matrix is identity).
    static void drawWorldQuad(GLuint textureName, CCGLProgram* program, const ccBlendFunc& blend,
                              const ccV3F_C4B_T2F_Quad& quad);
    static void drawWorldQuads(GLuint textureName, CCGLProgram* program, const ccBlendFunc& blend,
                               const ccV3F_C4B_T2F_Quad* quads, unsigned int count);

    // Draws everything pending. Cheap when nothing is pending; safe to call any time.
    static void flush();
    static unsigned int pendingQuadCount();

    // When disabled every submission is drawn at once (one draw call per submission);
    // for comparisons and debugging.
    static void setEnabled(bool enabled);
    static bool isEnabled();
    // Leaving out quads outside the clip volume (on by default); off for comparisons.
    static void setCullingEnabled(bool enabled);
    static bool isCullingEnabled();

    // Leaving out quads hidden under later opaque ones (on by default); off for comparisons.
    static void setOcclusionEnabled(bool enabled);
    static bool isOcclusionEnabled();

    // The director's frame, drawn on the framebuffer and viewport current at beginFrame.
    // guess: whether quads may be left out on the strength of the frame before (not when
    // drawing a frame again). endFrame flushes, and returns false when a quad left out so
    // was not covered after all: the frame is wrong and must be drawn again.
    static void beginFrame(bool guess);
    static bool endFrame();

    // Overdraw figures: while counting, the area of everything drawn is summed in screens
    // (areas of the clip volume); other draw paths report their quads with countArea.
    static void setAreaCounting(bool on);
    static bool isCountingArea();
    // A quad in the current model-view space, drawn outside the batcher.
    static void countArea(const ccV3F_C4B_T2F_Quad& quad);
    // Screens drawn since the last call (or since counting began); flushes first.
    static double takeDrawnArea();

    // Deletes the GL buffers (before the context goes away); they are recreated on demand.
    static void purge();
};

} // namespace cocos2d
