#include "renderer/CCQuadBatcher.h"

#include <algorithm>
#include <cmath>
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
// Opaque rectangles remembered while looking for hidden quads; later ones only cost time.
const size_t kMaxOccluders = 32;
// Rectangle pieces one hidden-quad test may split into before it gives up (and draws).
const int kCoverBudget = 64;
// Opaque quads a frame remembers to foretell the next one: the big ones (a hundredth of the
// screen and more; the clip volume's area is 4).
const size_t kMaxFrameOccluders = 64;
const float kMinFrameOccluderArea = 0.04f;

// Consecutive pending quads that share texture, program and blend function.
struct Run {
    GLuint texture = 0;
    CCGLProgram* program = nullptr;
    ccBlendFunc blend = {GL_ONE, GL_ZERO};
    unsigned int first = 0; // first quad
    unsigned int count = 0;
    // Every texel of the texture is opaque (as every submitter of quads with it said).
    bool opaqueTexture = false;
    // The program places vertices through CC_MVPMatrix: vertex positions are screen places.
    bool placed = false;
};

// An axis-aligned rectangle in world space (where the model-view matrix is identity).
struct ScreenRect {
    float x0, y0, x1, y1;
    bool empty() const { return !(x0 < x1 && y0 < y1); }
    bool contains(const ScreenRect& r) const { return x0 <= r.x0 && y0 <= r.y0 && r.x1 <= x1 && r.y1 <= y1; }
    bool overlaps(const ScreenRect& r) const { return x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1; }
};

// A rectangle in clip space and the place in the frame's draw order of the quad it is from.
struct PlacedRect {
    ScreenRect rect;
    unsigned int place;
};

struct BatchState {
    // The pending quads of every run, in world space.
    std::vector<ccV3F_C4B_T2F> vertices;
    std::vector<Run> runs;
    GLuint vbo = 0;
    GLuint ibo = 0;
    unsigned int bufferContext = 0; // ccGLContextId() of the context vbo and ibo are from
    bool flushing = false;
    bool enabled = true;
    bool culling = true;
    bool occlusion = true;
    // Some pending quad may hide others (an opaque texture among the runs).
    bool mayOcclude = false;
    bool countingArea = false;
    double areaScreens = 0;
    // Scratch for flush.
    std::vector<unsigned char> hidden;
    std::vector<ScreenRect> occluders;

    // A director frame being drawn (beginFrame .. endFrame) on its own target and viewport.
    bool inFrame = false;
    bool guessing = true;
    GLint frameTarget = 0;
    GLint frameViewport[4] = {0, 0, 0, 0};
    // Quads submitted so far in the frame, before culling: each quad's place in draw order.
    unsigned int submitted = 0;
    // The place in the frame of every pending quad.
    std::vector<unsigned int> order;
    // Opaque screen-aligned quads drawn in this frame (clip space, in draw order), and those
    // of the frame before, which foretell what this one draws.
    std::vector<PlacedRect> drawnOccluders;
    std::vector<PlacedRect> lastOccluders;
    std::vector<ScreenRect> lastOccluderRects;
    // Quads left out on the strength of lastOccluders: endFrame checks them.
    std::vector<PlacedRect> guessedHidden;

    BatchState()
    {
        vertices.reserve(4 * 512);
        runs.reserve(64);
    }
};

BatchState& batch()
{
    static BatchState s;
    return s;
}

void ensureBuffers(BatchState& s)
{
    if (s.vbo && s.ibo && s.bufferContext == ccGLContextId()) return;
    // Buffers of an earlier context are gone with it (their numbers name nothing of ours).
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    s.bufferContext = ccGLContextId();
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

CCGLProgram* standardProgram(const char* key) { return CCShaderCache::sharedShaderCache()->programForKey(key); }

bool isWhite(const ccV3F_C4B_T2F& v) { return (v.colors.r & v.colors.g & v.colors.b & v.colors.a) == 255; }

bool isOpaqueColour(const ccV3F_C4B_T2F* v)
{
    return (v[0].colors.a & v[1].colors.a & v[2].colors.a & v[3].colors.a) == 255;
}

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

// A projection that maps world x to screen x and world y to screen y, each increasing
// (the 2D orthographic one): world rectangles stay rectangles, and a rectangle inside another
// stays inside it on screen, to the rounding of every vertex alike.
bool isAxisAlignedProjection(const kmMat4& p)
{
    const float* m = p.mat;
    return m[0] > 0 && m[5] > 0 && m[1] == 0 && m[4] == 0 && m[2] == 0 && m[6] == 0 && m[3] == 0 && m[7] == 0
        && m[11] == 0 && m[15] == 1;
}

// The world rectangle the clip volume shows, under an axis-aligned projection.
ScreenRect visibleRect(const kmMat4& p)
{
    const float* m = p.mat;
    return {(-1.f - m[12]) / m[0], (-1.f - m[13]) / m[5], (1.f - m[12]) / m[0], (1.f - m[13]) / m[5]};
}

ScreenRect boundsOf(const ccV3F_C4B_T2F* v)
{
    ScreenRect r {v[0].vertices.x, v[0].vertices.y, v[0].vertices.x, v[0].vertices.y};
    for (int i = 1; i < 4; ++i) {
        r.x0 = std::min(r.x0, v[i].vertices.x);
        r.x1 = std::max(r.x1, v[i].vertices.x);
        r.y0 = std::min(r.y0, v[i].vertices.y);
        r.y1 = std::max(r.y1, v[i].vertices.y);
    }
    return r;
}

// Whether every corner lies well inside the near and far planes (nothing clipped in depth).
bool isWithinDepth(const ccV3F_C4B_T2F* v, const kmMat4& p)
{
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(p.mat[10] * v[i].vertices.z + p.mat[14]) > 0.999f) return false;
    }
    return true;
}

// Whether the quad is a rectangle with its sides along the axes (either winding).
bool isAxisAligned(const ccV3F_C4B_T2F* v)
{
    const ccVertex3F &tl = v[0].vertices, &bl = v[1].vertices, &tr = v[2].vertices, &br = v[3].vertices;
    return (tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y)
        || (tl.x == tr.x && bl.x == br.x && tl.y == bl.y && tr.y == br.y);
}

// Whether the rectangles from `from` on cover r wholly: r minus each overlapping one leaves up
// to four pieces, each of which the rest must cover.
bool isCovered(const ScreenRect& r, const std::vector<ScreenRect>& rects, size_t from, int& budget)
{
    for (size_t i = from; i < rects.size(); ++i) {
        const ScreenRect& o = rects[i];
        if (!o.overlaps(r)) continue;
        if (o.contains(r)) return true;
        if ((budget -= 4) < 0) return false;
        const ScreenRect pieces[4] = {
            {r.x0, r.y0, std::min(r.x1, o.x0), r.y1},                                 // left of o
            {std::max(r.x0, o.x1), r.y0, r.x1, r.y1},                                 // right of o
            {std::max(r.x0, o.x0), r.y0, std::min(r.x1, o.x1), std::min(r.y1, o.y0)}, // below
            {std::max(r.x0, o.x0), std::max(r.y0, o.y1), std::min(r.x1, o.x1), r.y1}, // above
        };
        for (const ScreenRect& piece : pieces) {
            if (!piece.empty() && !isCovered(piece, rects, i + 1, budget)) return false;
        }
        return true;
    }
    return false;
}

// Whether leaving out quads can change nothing in this flush's state: the projection keeps
// rectangles rectangles, and no stencil or depth test decides per fragment what lands (a
// stencil pass may even be the purpose of a draw).
bool occlusionApplies(const kmMat4& projection)
{
    return isAxisAlignedProjection(projection) && !glIsEnabled(GL_STENCIL_TEST) && !glIsEnabled(GL_DEPTH_TEST);
}

// Whether the run's quads overwrite what is below them wholly where they are opaque: opaque
// texels (at opaque vertex colours, checked per quad) under the usual alpha blending or none,
// with a standard program (others may discard fragments).
bool runCanHide(const Run& run)
{
    const bool blendIgnoresBelow = run.blend.src == GL_ONE && run.blend.dst == GL_ZERO;
    return run.opaqueTexture && run.placed
        && (run.program == standardProgram(kCCShader_PositionTextureColor)
            || run.program == standardProgram(kCCShader_PositionTexture))
        && (blendIgnoresBelow || ccGLIsAlphaBlend(run.blend.src, run.blend.dst));
}

// Whether a quad of such a run hides what is below all of its screen rectangle.
bool quadHides(const Run& run, const ccV3F_C4B_T2F* v, const kmMat4& projection)
{
    return isAxisAligned(v) && (run.program == standardProgram(kCCShader_PositionTexture) || isOpaqueColour(v))
        && isWithinDepth(v, projection);
}

ScreenRect intersection(const ScreenRect& a, const ScreenRect& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// A world rectangle in clip space (axis-aligned projection), cut to the clip volume.
ScreenRect toClipSpace(const ScreenRect& r, const kmMat4& projection)
{
    const float* m = projection.mat;
    return intersection({m[0] * r.x0 + m[12], m[5] * r.y0 + m[13], m[0] * r.x1 + m[12], m[5] * r.y1 + m[13]},
                        {-1.f, -1.f, 1.f, 1.f});
}

// Marks in s.hidden the pending quads that opaque quads after them in this flush cover
// wholly on screen. A quad whose every fragment is overwritten by fragments that ignore what
// is below them changes no pixel of the frame. Returns the number of quads newly hidden.
unsigned int findHiddenQuads(BatchState& s, const kmMat4& projection)
{
    const ScreenRect visible = visibleRect(projection);
    std::vector<ScreenRect>& occluders = s.occluders;
    occluders.clear();
    ScreenRect reach {0, 0, 0, 0}; // bounds of the occluders
    unsigned int hiddenCount = 0;
    for (size_t r = s.runs.size(); r-- > 0;) {
        const Run& run = s.runs[r];
        if (!run.placed) continue;
        const bool canHide = runCanHide(run);
        for (unsigned int q = run.first + run.count; q-- > run.first;) {
            const ccV3F_C4B_T2F* v = &s.vertices[q * 4];
            ScreenRect shown = intersection(boundsOf(v), visible);
            if (!occluders.empty() && !shown.empty() && reach.contains(shown)) {
                int budget = kCoverBudget;
                if (isCovered(shown, occluders, 0, budget)) {
                    s.hidden[q] = 1;
                    ++hiddenCount;
                    continue;
                }
            }
            if (canHide && occluders.size() < kMaxOccluders && !shown.empty() && quadHides(run, v, projection)) {
                reach = occluders.empty() ? shown
                                          : ScreenRect {std::min(reach.x0, shown.x0), std::min(reach.y0, shown.y0),
                                                        std::max(reach.x1, shown.x1), std::max(reach.y1, shown.y1)};
                occluders.push_back(shown);
            }
        }
    }
    return hiddenCount;
}

// The first of the rectangles (in draw order) drawn after the given place.
size_t firstAfter(const std::vector<PlacedRect>& rects, unsigned int place)
{
    return (size_t)(std::upper_bound(rects.begin(), rects.end(), place,
                                     [](unsigned int p, const PlacedRect& r) { return p < r.place; })
                    - rects.begin());
}

// Marks in s.hidden the pending quads that the opaque quads the last frame drew after them
// would cover: frames mostly repeat the one before. Each is remembered for endFrame, which
// checks that this frame did cover it. Returns the number of quads newly hidden.
unsigned int guessHiddenQuads(BatchState& s, const kmMat4& projection)
{
    unsigned int hiddenCount = 0;
    for (const Run& run : s.runs) {
        if (!run.placed) continue;
        for (unsigned int q = run.first; q < run.first + run.count; ++q) {
            if (s.hidden[q]) continue;
            const unsigned int place = s.order[q];
            const size_t from = firstAfter(s.lastOccluders, place);
            if (from == s.lastOccluders.size()) continue;
            ScreenRect shown = toClipSpace(boundsOf(&s.vertices[q * 4]), projection);
            int budget = kCoverBudget;
            if (shown.empty() || !isCovered(shown, s.lastOccluderRects, from, budget)) continue;
            s.hidden[q] = 1;
            s.guessedHidden.push_back({shown, place});
            ++hiddenCount;
        }
    }
    return hiddenCount;
}

// Remembers the big opaque quads this flush draws (after hidden ones are out), in clip space.
void recordOccluders(BatchState& s, const kmMat4& projection)
{
    for (const Run& run : s.runs) {
        if (!runCanHide(run)) continue;
        for (unsigned int q = run.first; q < run.first + run.count; ++q) {
            if (s.drawnOccluders.size() >= kMaxFrameOccluders) return;
            const ccV3F_C4B_T2F* v = &s.vertices[q * 4];
            if (!quadHides(run, v, projection)) continue;
            ScreenRect shown = toClipSpace(boundsOf(v), projection);
            if (shown.empty() || (shown.x1 - shown.x0) * (shown.y1 - shown.y0) < kMinFrameOccluderArea) continue;
            s.drawnOccluders.push_back({shown, s.order[q]});
        }
    }
}

// Whether GL draws where the frame began: the same framebuffer and viewport.
bool onFrameTarget(const BatchState& s)
{
    GLint target = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_VIEWPORT, viewport);
    return target == s.frameTarget && std::equal(viewport, viewport + 4, s.frameViewport);
}

// Leaves out the hidden quads, keeping the order of the rest; runs that lose every quad go.
void dropHiddenQuads(BatchState& s)
{
    unsigned int out = 0;
    size_t keptRuns = 0;
    for (Run& run : s.runs) {
        unsigned int first = out;
        for (unsigned int q = run.first; q < run.first + run.count; ++q) {
            if (s.hidden[q]) continue;
            if (out != q) {
                std::copy_n(&s.vertices[q * 4], 4, &s.vertices[out * 4]);
                s.order[out] = s.order[q];
            }
            ++out;
        }
        run.first = first;
        run.count = out - first;
        if (run.count) s.runs[keptRuns++] = run;
    }
    s.runs.resize(keptRuns);
    s.vertices.resize((size_t)out * 4);
    s.order.resize(out);
}

// Screens of area (of the clip volume) the quads cover, for overdraw figures.
double screensCovered(const ccV3F_C4B_T2F* v, unsigned int quadCount, const kmMat4& toClip)
{
    const float* m = toClip.mat;
    double area = 0;
    for (unsigned int q = 0; q < quadCount; ++q, v += 4) {
        float x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            float vx = v[i].vertices.x, vy = v[i].vertices.y, vz = v[i].vertices.z;
            float w = m[3] * vx + m[7] * vy + m[11] * vz + m[15];
            if (w == 0.f) w = 1.f;
            x[i] = (m[0] * vx + m[4] * vy + m[8] * vz + m[12]) / w;
            y[i] = (m[1] * vx + m[5] * vy + m[9] * vz + m[13]) / w;
        }
        if (isAxisAligned(v)) {
            float x0 = std::max(-1.f, std::min({x[0], x[1], x[2], x[3]}));
            float x1 = std::min(1.f, std::max({x[0], x[1], x[2], x[3]}));
            float y0 = std::max(-1.f, std::min({y[0], y[1], y[2], y[3]}));
            float y1 = std::min(1.f, std::max({y[0], y[1], y[2], y[3]}));
            if (x0 < x1 && y0 < y1) area += (double)(x1 - x0) * (y1 - y0);
        } else {
            // Corners tl, bl, br, tr go round the quad; off-screen parts are counted too.
            const int ring[4] = {0, 1, 3, 2};
            double twice = 0;
            for (int i = 0; i < 4; ++i) {
                int a = ring[i], b = ring[(i + 1) % 4];
                twice += (double)x[a] * y[b] - (double)x[b] * y[a];
            }
            area += std::fabs(twice) / 2;
        }
    }
    return area / 4.0; // the clip volume is 2 x 2
}

// firstPlace: the place in the frame's draw order of quads[0].
void appendTransformed(BatchState& s, const ccV3F_C4B_T2F_Quad* quads, unsigned int count, const kmMat4* mv,
                       const kmMat4* toClip, unsigned int firstPlace)
{
    for (unsigned int q = 0; q < count; ++q) {
        // The caller found the first quad on screen.
        if (toClip && q > 0 && isOutsideClip(quads[q], *toClip)) continue;
        if (s.vertices.size() >= kMaxQuads * 4) {
            // A full buffer: the same run goes on after the flush.
            Run run = s.runs.back();
            CCQuadBatcher::flush();
            run.first = 0;
            run.count = 0;
            s.runs.push_back(run);
        }
        const ccV3F_C4B_T2F* v = &quads[q].tl;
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
        s.order.push_back(firstPlace + q);
        ++s.runs.back().count;
    }
    if (!s.enabled) CCQuadBatcher::flush();
}

void submit(GLuint texture, CCGLProgram* program, const ccBlendFunc& blend, const ccV3F_C4B_T2F_Quad* quads,
            unsigned int count, bool local, bool opaqueTexture = false)
{
    if (!quads || count == 0) return;
    if (!program) {
        CCLOG("CCQuadBatcher: quad without a shader program dropped");
        return;
    }
    BatchState& s = batch();
    unsigned int firstPlace = s.submitted;
    s.submitted += count;
    const kmMat4* mv = nullptr;
    if (local) {
        const kmMat4& top = kmGLTopMatrix(KM_GL_MODELVIEW);
        if (!kmMat4IsIdentity(&top)) mv = &top;
    }
    kmMat4 toClip;
    // Only where the program places vertices the usual way, through CC_MVPMatrix.
    const bool placed = program->getBuiltinUniform(kCCUniformMVPMatrix) != -1;
    const bool cull = s.culling && placed;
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
        firstPlace += first;
    }
    Run* last = s.runs.empty() ? nullptr : &s.runs.back();
    if (last && last->texture == texture && last->program == program && last->blend == blend) {
        // Kept across flushes of the same run (a full buffer).
        last->opaqueTexture = last->opaqueTexture && opaqueTexture;
    } else {
        Run run;
        run.texture = texture;
        run.program = program;
        run.blend = blend;
        run.first = (unsigned int)(s.vertices.size() / 4);
        run.opaqueTexture = opaqueTexture;
        run.placed = placed;
        s.runs.push_back(run);
    }
    s.mayOcclude = s.mayOcclude || opaqueTexture;
    appendTransformed(s, quads, count, mv, cull ? &toClip : nullptr, firstPlace);
}

// Draws one run from the vertex buffer, which holds every pending quad.
void drawRun(const BatchState& s, const Run& run, const kmMat4& identity)
{
    CCGLProgram* program = run.program;
    ccBlendFunc blend = run.blend;
    if (program == standardProgram(kCCShader_PositionTextureColor)) {
        bool allWhite = true, allOpaque = true;
        const ccV3F_C4B_T2F* v = &s.vertices[(size_t)run.first * 4];
        for (unsigned int i = 0; i < run.count * 4 && (allWhite || allOpaque); ++i) {
            allWhite = allWhite && isWhite(v[i]);
            allOpaque = allOpaque && v[i].colors.a == 255;
        }
        // Opaque texels at opaque vertex colours: alpha blending changes nothing. Opaque white
        // vertex colours: the colour multiply changes nothing, and the texture-only program
        // does less per pixel.
        if (allOpaque && run.opaqueTexture && ccGLIsAlphaBlend(blend.src, blend.dst)) blend = {GL_ONE, GL_ZERO};
        if (allWhite) {
            if (CCGLProgram* textureOnly = standardProgram(kCCShader_PositionTexture)) program = textureOnly;
        }
    }
    program->use();
    program->setUniformsForBuiltins(kmGLTopMatrix(KM_GL_PROJECTION), identity);
    ccGLBlendFunc(blend.src, blend.dst);
    ccGLBindTexture2D(run.texture);
    glDrawElements(GL_TRIANGLES, (GLsizei)(run.count * 6), GL_UNSIGNED_SHORT,
                   (const void*)((size_t)run.first * 6 * sizeof(GLushort)));
    CC_INCREMENT_GL_DRAWS(1);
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
    if (s.flushing) return;
    if (s.vertices.empty()) {
        s.runs.clear();
        s.order.clear();
        return;
    }
    s.flushing = true;

    // Opaque quads are remembered in frames drawn without occlusion too: the next frame may
    // use them.
    const bool mayGuess = s.occlusion && s.guessing && !s.lastOccluders.empty();
    const bool onTarget = s.inFrame && (s.mayOcclude || mayGuess) && onFrameTarget(s);
    const bool tracked = onTarget && s.mayOcclude;
    const bool guess = onTarget && mayGuess;
    if ((s.occlusion && s.mayOcclude) || tracked || guess) {
        const kmMat4& projection = kmGLTopMatrix(KM_GL_PROJECTION);
        if (occlusionApplies(projection)) {
            s.hidden.assign(s.vertices.size() / 4, 0);
            unsigned int hidden
                = s.occlusion && s.mayOcclude && s.vertices.size() > 4 ? findHiddenQuads(s, projection) : 0;
            if (guess) hidden += guessHiddenQuads(s, projection);
            if (hidden) dropHiddenQuads(s);
            // What a scissor cuts off is not covered.
            if (tracked && !glIsEnabled(GL_SCISSOR_TEST)) recordOccluders(s, projection);
        }
    }
    if (s.countingArea) {
        s.areaScreens += screensCovered(s.vertices.data(), (unsigned int)(s.vertices.size() / 4),
                                        kmGLTopMatrix(KM_GL_PROJECTION));
    }
    if (!s.vertices.empty()) {
        ensureBuffers(s);
        kmMat4 identity;
        kmMat4Identity(&identity);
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
        for (const Run& run : s.runs) drawRun(s, run, identity);
        // Other draw paths use client-side arrays.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    s.vertices.clear();
    s.order.clear();
    s.runs.clear();
    s.mayOcclude = false;
    s.flushing = false;
}

void CCQuadBatcher::beginFrame(bool guess)
{
    flush();
    BatchState& s = batch();
    s.inFrame = true;
    s.guessing = guess;
    s.submitted = 0;
    s.drawnOccluders.clear();
    s.guessedHidden.clear();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.frameTarget);
    glGetIntegerv(GL_VIEWPORT, s.frameViewport);
}

bool CCQuadBatcher::endFrame()
{
    flush();
    BatchState& s = batch();
    s.inFrame = false;
    std::vector<ScreenRect> drawn;
    drawn.reserve(s.drawnOccluders.size());
    for (const PlacedRect& o : s.drawnOccluders) drawn.push_back(o.rect);
    bool covered = true;
    for (const PlacedRect& h : s.guessedHidden) {
        int budget = kCoverBudget;
        if (!isCovered(h.rect, drawn, firstAfter(s.drawnOccluders, h.place), budget)) {
            covered = false;
            break;
        }
    }
    s.guessedHidden.clear();
    s.lastOccluders.swap(s.drawnOccluders);
    s.lastOccluderRects.swap(drawn);
    s.drawnOccluders.clear();
    return covered;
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

void CCQuadBatcher::setOcclusionEnabled(bool enabled)
{
    flush();
    batch().occlusion = enabled;
}

bool CCQuadBatcher::isOcclusionEnabled() { return batch().occlusion; }

void CCQuadBatcher::setAreaCounting(bool on)
{
    flush();
    batch().countingArea = on;
    batch().areaScreens = 0;
}

bool CCQuadBatcher::isCountingArea() { return batch().countingArea; }

void CCQuadBatcher::countArea(const ccV3F_C4B_T2F_Quad& quad)
{
    BatchState& s = batch();
    if (!s.countingArea) return;
    kmMat4 toClip;
    kmMat4Multiply(&toClip, &kmGLTopMatrix(KM_GL_PROJECTION), &kmGLTopMatrix(KM_GL_MODELVIEW));
    s.areaScreens += screensCovered(&quad.tl, 1, toClip);
}

double CCQuadBatcher::takeDrawnArea()
{
    flush();
    double area = batch().areaScreens;
    batch().areaScreens = 0;
    return area;
}

void CCQuadBatcher::purge()
{
    flush();
    BatchState& s = batch();
    if (s.bufferContext == ccGLContextId()) {
        if (s.vbo) glDeleteBuffers(1, &s.vbo);
        if (s.ibo) glDeleteBuffers(1, &s.ibo);
    }
    s.vbo = s.ibo = 0;
}

} // namespace cocos2d
