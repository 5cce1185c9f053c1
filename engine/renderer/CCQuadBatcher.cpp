#include "renderer/CCQuadBatcher.h"

#include <cstddef>
#include <vector>

#include "base/ccMacros.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCShaderCache.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"

namespace cocos2d {

namespace {

// 16-bit indices: 4 * kMaxQuads vertices must stay below 65536.
const unsigned int kMaxQuads = 8192;

struct BatchState {
    std::vector<ccV3F_C4B_T2F> vertices;
    GLuint texture = 0;
    CCGLProgram* program = nullptr;
    ccBlendFunc blend = {GL_ONE, GL_ZERO};
    GLuint vbo = 0;
    GLuint ibo = 0;
    bool flushing = false;
    bool enabled = true;
    // Every pending vertex colour is opaque white: the standard program's colour multiply
    // changes nothing, and the texture-only program does less per pixel.
    bool allWhite = true;
    // Every pending vertex colour is opaque, and so is every texel of the run's texture
    // (as every submitter of quads with it said): alpha blending changes nothing.
    bool allOpaque = true;
    bool opaqueTexture = false;
    bool culling = true;

    BatchState() { vertices.reserve(4 * 512); }
};

BatchState& batch()
{
    static BatchState s;
    return s;
}

void ensureBuffers(BatchState& s)
{
    if (s.vbo && s.ibo) return;
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (unsigned int i = 0; i < kMaxQuads; ++i) {
        // Quad vertex order is tl, bl, tr, br.
        GLushort base = (GLushort)(i * 4);
        GLushort* idx = &indices[i * 6];
        idx[0] = base;
        idx[1] = base + 1;
        idx[2] = base + 2;
        idx[3] = base + 3;
        idx[4] = base + 2;
        idx[5] = base + 1;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Starts a new run when the state differs; returns false when the submission is unusable.
bool prepare(GLuint texture, CCGLProgram* program, const ccBlendFunc& blend, unsigned int count)
{
    BatchState& s = batch();
    if (!program) {
        CCLOG("CCQuadBatcher: quad without a shader program dropped");
        return false;
    }
    if (!s.vertices.empty() && (s.texture != texture || s.program != program || s.blend != blend)) {
        CCQuadBatcher::flush();
    }
    s.texture = texture;
    s.program = program;
    s.blend = blend;
    return count > 0;
}

bool isWhite(const ccV3F_C4B_T2F& v) { return (v.colors.r & v.colors.g & v.colors.b & v.colors.a) == 255; }

// Whether a quad lies wholly on the far side of one edge of the clip volume (x or y), given
// the matrix from its space to clip space. Such a quad makes no fragment at all, so leaving it
// out changes no pixel; it only saves the vertex work and, more often, a draw call where it
// sits between two runs of another texture (off-screen map buttons and their labels).
bool isOutsideClip(const ccV3F_C4B_T2F_Quad& quad, const kmMat4& toClip)
{
    const float* m = toClip.mat;
    unsigned int left = 0, right = 0, below = 0, above = 0;
    const ccV3F_C4B_T2F* v = &quad.tl;
    for (int i = 0; i < 4; ++i) {
        float x = v[i].vertices.x, y = v[i].vertices.y, z = v[i].vertices.z;
        float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        left += cx < -cw;
        right += cx > cw;
        below += cy < -cw;
        above += cy > cw;
    }
    return left == 4 || right == 4 || below == 4 || above == 4;
}

void appendTransformed(BatchState& s, const ccV3F_C4B_T2F_Quad* quads, unsigned int count, const kmMat4* mv,
                       const kmMat4* toClip)
{
    for (unsigned int q = 0; q < count; ++q) {
        // The caller found the first quad on screen.
        if (toClip && q > 0 && isOutsideClip(quads[q], *toClip)) continue;
        if (s.vertices.size() >= kMaxQuads * 4) {
            CCQuadBatcher::flush();
        }
        const ccV3F_C4B_T2F* v = &quads[q].tl;
        if (s.allWhite) s.allWhite = isWhite(v[0]) && isWhite(v[1]) && isWhite(v[2]) && isWhite(v[3]);
        if (s.allOpaque) s.allOpaque = (v[0].colors.a & v[1].colors.a & v[2].colors.a & v[3].colors.a) == 255;
        for (int i = 0; i < 4; ++i) {
            ccV3F_C4B_T2F out = v[i];
            if (mv) {
                const float* m = mv->mat;
                float x = v[i].vertices.x, y = v[i].vertices.y, z = v[i].vertices.z;
                out.vertices.x = m[0] * x + m[4] * y + m[8] * z + m[12];
                out.vertices.y = m[1] * x + m[5] * y + m[9] * z + m[13];
                out.vertices.z = m[2] * x + m[6] * y + m[10] * z + m[14];
            }
            s.vertices.push_back(out);
        }
    }
    if (!s.enabled) CCQuadBatcher::flush();
}

void submit(GLuint texture, CCGLProgram* program, const ccBlendFunc& blend, const ccV3F_C4B_T2F_Quad* quads,
            unsigned int count, bool local, bool opaqueTexture = false)
{
    if (!quads || count == 0) return;
    BatchState& s = batch();
    const kmMat4* mv = nullptr;
    if (local) {
        const kmMat4& top = kmGLTopMatrix(KM_GL_MODELVIEW);
        if (!kmMat4IsIdentity(&top)) mv = &top;
    }
    kmMat4 toClip;
    // Only where the program places vertices the usual way, through CC_MVPMatrix.
    const bool cull = s.culling && program && program->getBuiltinUniform(kCCUniformMVPMatrix) != -1;
    if (cull) {
        const kmMat4& projection = kmGLTopMatrix(KM_GL_PROJECTION);
        if (mv) {
            kmMat4Multiply(&toClip, &projection, mv);
        } else {
            toClip = projection;
        }
        // A submission with nothing on screen leaves the pending run as it is, so the runs
        // around it can still join.
        unsigned int first = 0;
        while (first < count && isOutsideClip(quads[first], toClip)) ++first;
        if (first == count) return;
        quads += first;
        count -= first;
    }
    if (!prepare(texture, program, blend, count)) return;
    // Kept across flushes of the same run (a full buffer), set again for a new one.
    s.opaqueTexture = s.vertices.empty() ? opaqueTexture : s.opaqueTexture && opaqueTexture;
    appendTransformed(s, quads, count, mv, cull ? &toClip : nullptr);
}

} // namespace

void CCQuadBatcher::drawQuad(GLuint textureName, CCGLProgram* program, const ccBlendFunc& blend,
                             const ccV3F_C4B_T2F_Quad& quad)
{
    submit(textureName, program, blend, &quad, 1, true);
}

void CCQuadBatcher::drawQuads(GLuint textureName, CCGLProgram* program, const ccBlendFunc& blend,
                              const ccV3F_C4B_T2F_Quad* quads, unsigned int count, bool opaqueTexture)
{
    submit(textureName, program, blend, quads, count, true, opaqueTexture);
}

void CCQuadBatcher::drawWorldQuad(GLuint textureName, CCGLProgram* program, const ccBlendFunc& blend,
                                  const ccV3F_C4B_T2F_Quad& quad)
{
    submit(textureName, program, blend, &quad, 1, false);
}

void CCQuadBatcher::drawWorldQuads(GLuint textureName, CCGLProgram* program, const ccBlendFunc& blend,
                                   const ccV3F_C4B_T2F_Quad* quads, unsigned int count)
{
    submit(textureName, program, blend, quads, count, false);
}

void CCQuadBatcher::flush()
{
    BatchState& s = batch();
    if (s.flushing || s.vertices.empty()) return;
    s.flushing = true;

    ensureBuffers(s);
    kmMat4 identity;
    kmMat4Identity(&identity);
    CCGLProgram* program = s.program;
    ccBlendFunc blend = s.blend;
    const bool opaque = s.allOpaque && s.opaqueTexture;
    if ((s.allWhite || opaque)
        && program == CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor)) {
        if (opaque && ccGLIsAlphaBlend(blend.src, blend.dst)) blend = {GL_ONE, GL_ZERO};
        if (s.allWhite) {
            if (CCGLProgram* textureOnly = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture))
                program = textureOnly;
        }
    }
    program->use();
    program->setUniformsForBuiltins(kmGLTopMatrix(KM_GL_PROJECTION), identity);
    ccGLBlendFunc(blend.src, blend.dst);
    ccGLBindTexture2D(s.texture);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    // Orphan and refill: the driver never waits for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(s.vertices.size() * stride), s.vertices.data(), GL_STREAM_DRAW);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          (const void*)offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (const void*)offsetof(ccV3F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          (const void*)offsetof(ccV3F_C4B_T2F, texCoords));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glDrawElements(GL_TRIANGLES, (GLsizei)(s.vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    // Other draw paths use client-side arrays.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CC_INCREMENT_GL_DRAWS(1);

    s.vertices.clear();
    s.allWhite = true;
    s.allOpaque = true;
    s.flushing = false;
}

unsigned int CCQuadBatcher::pendingQuadCount() { return (unsigned int)(batch().vertices.size() / 4); }

void CCQuadBatcher::setEnabled(bool enabled)
{
    flush();
    batch().enabled = enabled;
}

bool CCQuadBatcher::isEnabled() { return batch().enabled; }

void CCQuadBatcher::setCullingEnabled(bool enabled) { batch().culling = enabled; }

bool CCQuadBatcher::isCullingEnabled() { return batch().culling; }

void CCQuadBatcher::purge()
{
    flush();
    BatchState& s = batch();
    if (s.vbo) glDeleteBuffers(1, &s.vbo);
    if (s.ibo) glDeleteBuffers(1, &s.ibo);
    s.vbo = s.ibo = 0;
    s.program = nullptr;
}

} // namespace cocos2d
