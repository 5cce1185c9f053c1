#pragma once

#include <GLES2/gl2.h>

// Thin wrappers around GL state changes that skip redundant calls. Every wrapper first
// flushes quads pending in CCQuadBatcher: a caller that binds a program, a texture or a
// blend function is about to draw on its own, and must not overtake the batched quads.
// Main thread only.

namespace cocos2d {

enum {
    kCCVertexAttrib_Position,
    kCCVertexAttrib_Color,
    kCCVertexAttrib_TexCoords,
    kCCVertexAttrib_MAX,
};

enum {
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex
    = (kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color | kCCVertexAttribFlag_TexCoords),
};

// Kept for source compatibility; server state is not tracked.
typedef enum {
    CC_GL_ALL = 0,
} ccGLServerState;

// Forgets every cached value (after a context was created or touched behind our back).
void ccGLInvalidateStateCache();
// GL names are numbers that mean something only in the context that made them: the next
// context hands the same numbers out again, to its own objects. Every context the view makes
// gets an id of its own (0 while there is none); an object that owns names keeps the id of
// their context and deletes them only while that context is the current one.
unsigned int ccGLContextId();
// The view's context was made current (a new id) or is about to go (no id).
void ccGLContextBegan();
void ccGLContextEnded();
void ccGLUseProgram(GLuint program);
void ccGLDeleteProgram(GLuint program);
// (GL_ONE, GL_ZERO) disables blending altogether.
void ccGLBlendFunc(GLenum sfactor, GLenum dfactor);
// Re-applies the cached blend function (after someone called glBlendFunc directly).
void ccGLBlendResetToCache();
// The usual alpha blending (straight or premultiplied): a fully opaque source comes out
// the same with blending off, which costs less per pixel.
inline bool ccGLIsAlphaBlend(GLenum sfactor, GLenum dfactor)
{
    return dfactor == GL_ONE_MINUS_SRC_ALPHA && (sfactor == GL_ONE || sfactor == GL_SRC_ALPHA);
}
// The engine sets uniforms every draw, so there is nothing to mark; kept for callers.
void ccSetProjectionMatrixDirty();
// Enables exactly the attributes in flags (kCCVertexAttribFlag_*), disables the others.
void ccGLEnableVertexAttribs(unsigned int flags);
void ccGLBindTexture2D(GLuint textureId);
void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
// Binds a texture on unit 0 to change part of it, without drawing the pending quads first:
// for new content in texels that no queued quad samples.
void ccGLBindTexture2DForUpdate(GLuint textureId);
void ccGLDeleteTexture(GLuint textureId);
void ccGLDeleteTextureN(GLuint textureUnit, GLuint textureId);
void ccGLEnable(ccGLServerState flags);

// Draw-call counter read by the director's stats and benchmarks.
extern unsigned int g_uNumberOfDraws;
unsigned int ccGetNumberOfDraws();
void ccResetNumberOfDraws();

} // namespace cocos2d

#define CC_INCREMENT_GL_DRAWS(__n__) (::cocos2d::g_uNumberOfDraws += (__n__))
