/*
 * Remembers the program, textures, blend function and vertex attributes last set through these
 * wrappers, and calls GL only when a request differs from them. The wrappers share the one GLState
 * behind cache(); -1, or attribsKnown being false, marks an entry as unknown, so the next real
 * value goes through to GL. Changes made by direct GL calls are not noticed until
 * ccGLInvalidateStateCache runs. The context ids are kept apart from that state: beginning or
 * ending a context does not invalidate it.
 */
#include "renderer/ccGLStateCache.h"

#include "renderer/CCQuadBatcher.h"

namespace cocos2d {

unsigned int g_uNumberOfDraws = 0;

namespace {

unsigned int s_contextId = 0;
// Not reset when a context ends, so the second context gets 2 and names tagged with 1 stay
// recognisable as stale.
unsigned int s_lastContextId = 0;

const int kMaxActiveTexture = 16;

struct GLState {
    GLuint program = (GLuint)-1;
    GLuint textures[kMaxActiveTexture];
    GLuint activeUnit = (GLuint)-1;
    GLenum blendSrc = (GLenum)-1;
    GLenum blendDst = (GLenum)-1;
    unsigned int attribFlags = 0;
    bool attribsKnown = false;

    // The textures array has no initializer of its own; this call is what fills it.
    GLState() { invalidate(); }
    void invalidate()
    {
        program = (GLuint)-1;
        for (GLuint& t : textures) t = (GLuint)-1;
        activeUnit = (GLuint)-1;
        blendSrc = blendDst = (GLenum)-1;
        attribFlags = 0;
        attribsKnown = false;
    }
};

GLState& cache()
{
    static GLState s;
    return s;
}

void setBlending(GLenum sfactor, GLenum dfactor)
{
    // Source times one plus destination times zero is just the source, so switching blending off
    // gives the same pixels.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void activeTexture(GLuint unit)
{
    GLState& s = cache();
    if (s.activeUnit != unit) {
        s.activeUnit = unit;
        glActiveTexture(GL_TEXTURE0 + unit);
    }
}

} // namespace

void ccGLInvalidateStateCache() { cache().invalidate(); }

unsigned int ccGLContextId() { return s_contextId; }

void ccGLContextBegan() { s_contextId = ++s_lastContextId; }

void ccGLContextEnded() { s_contextId = 0; }

void ccGLUseProgram(GLuint program)
{
    CCQuadBatcher::flush();
    GLState& s = cache();
    if (s.program != program) {
        s.program = program;
        glUseProgram(program);
    }
}

void ccGLDeleteProgram(GLuint program)
{
    CCQuadBatcher::flush();
    GLState& s = cache();
    // GL may hand the same name out again; a stale entry would make ccGLUseProgram skip the call
    // for the new program.
    if (s.program == program) s.program = (GLuint)-1;
    glDeleteProgram(program);
}

void ccGLBlendFunc(GLenum sfactor, GLenum dfactor)
{
    CCQuadBatcher::flush();
    GLState& s = cache();
    if (sfactor != s.blendSrc || dfactor != s.blendDst) {
        s.blendSrc = sfactor;
        s.blendDst = dfactor;
        setBlending(sfactor, dfactor);
    }
}

void ccGLBlendResetToCache()
{
    CCQuadBatcher::flush();
    GLState& s = cache();
    // No blend function has been cached yet, so there is nothing to restore and the blend equation
    // stays as it is too.
    if (s.blendSrc == (GLenum)-1) return;
    glBlendEquation(GL_FUNC_ADD);
    setBlending(s.blendSrc, s.blendDst);
}

void ccSetProjectionMatrixDirty() {}

void ccGLEnableVertexAttribs(unsigned int flags)
{
    CCQuadBatcher::flush();
    GLState& s = cache();
    for (int i = 0; i < kCCVertexAttrib_MAX; ++i) {
        unsigned int bit = 1u << i;
        bool want = (flags & bit) != 0;
        bool have = (s.attribFlags & bit) != 0;
        // While the real state is unknown, every attribute is set explicitly. Afterwards only
        // differences are: going from flags 3 to 5 leaves attribute 0 alone, disables 1 and
        // enables 2.
        if (!s.attribsKnown || want != have) {
            if (want)
                glEnableVertexAttribArray(i);
            else
                glDisableVertexAttribArray(i);
        }
    }
    s.attribFlags = flags;
    s.attribsKnown = true;
}

void ccGLBindTexture2D(GLuint textureId) { ccGLBindTexture2DN(0, textureId); }

namespace {

// Does not flush, so that ccGLBindTexture2DForUpdate can share it. When the texture is already
// cached for the unit, the active unit is left unchanged as well.
void bindTexture(GLuint textureUnit, GLuint textureId)
{
    if (textureUnit >= (GLuint)kMaxActiveTexture) return;
    GLState& s = cache();
    if (s.textures[textureUnit] != textureId) {
        s.textures[textureUnit] = textureId;
        activeTexture(textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

} // namespace

void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    CCQuadBatcher::flush();
    bindTexture(textureUnit, textureId);
}

void ccGLBindTexture2DForUpdate(GLuint textureId)
{
    bindTexture(0, textureId);
    // Uploads go to the bound texture of the active unit.
    activeTexture(0);
}

void ccGLDeleteTexture(GLuint textureId) { ccGLDeleteTextureN(0, textureId); }

void ccGLDeleteTextureN(GLuint textureUnit, GLuint textureId)
{
    CCQuadBatcher::flush();
    GLState& s = cache();
    // Deleting a bound texture unbinds it from every unit.
    for (GLuint& t : s.textures) {
        if (t == textureId) t = (GLuint)-1;
    }
    glDeleteTextures(1, &textureId);
}

void ccGLEnable(ccGLServerState flags) {}

unsigned int ccGetNumberOfDraws() { return g_uNumberOfDraws; }

void ccResetNumberOfDraws() { g_uNumberOfDraws = 0; }

} // namespace cocos2d
