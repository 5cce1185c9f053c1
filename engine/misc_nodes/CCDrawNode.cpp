/*
 * Collects shapes as plain triangles and draws them all with one call. Each vertex carries a
 * texture coordinate that gives its offset from the shape's centre in radii, which the shader uses
 * to round the edges. Segments fall back on dots, and polygon borders are built from segments.
 * Shapes stay until clear() and are drawn in the order they were added, so later ones cover
 * earlier ones.
 */
#include "misc_nodes/CCDrawNode.h"

#include <cmath>
#include <cstddef>

#include "base/ccMacros.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCShaderCache.h"
#include "renderer/ccGLStateCache.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

namespace {

ccV2F_C4B_T2F vertexAt(const CCPoint& p, const ccColor4B& color, float u, float v)
{
    ccV2F_C4B_T2F out;
    out.vertices = vertex2(p.x, p.y);
    out.colors = color;
    out.texCoords = tex2(u, v);
    return out;
}

// Clamps each channel before scaling, so 1.5 gives 255 and 0.5 gives 128. NaN ends up as 0,
// because fmax prefers the number.
ccColor4B toBytes(const ccColor4F& c)
{
    auto byte = [](float f) { return (GLubyte)std::lround(std::fmin(1.f, std::fmax(0.f, f)) * 255.f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

} // namespace

CCDrawNode::CCDrawNode() = default;
CCDrawNode::~CCDrawNode() = default;

CCDrawNode* CCDrawNode::create()
{
    auto* node = new CCDrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCDrawNode::init()
{
    if (!CCNode::init()) return false;
    m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    if (CCSpriteRenderer::hasCurrentContext())
        setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor));
    return true;
}

void CCDrawNode::addTriangle(const ccV2F_C4B_T2F& a, const ccV2F_C4B_T2F& b, const ccV2F_C4B_T2F& c)
{
    m_vertices.push_back(a);
    m_vertices.push_back(b);
    m_vertices.push_back(c);
}

void CCDrawNode::drawDot(const CCPoint& pos, float radius, const ccColor4F& color)
{
    // A zero or negative radius adds nothing, and neither does a segment with one.
    if (radius <= 0.f) return;
    ccColor4B c = toBytes(color);
    // The dot is a square of side 2 x radius with coordinates from -1 to 1, so points on the
    // circle lie at length 1 and the corners fall outside it.
    ccV2F_C4B_T2F bl = vertexAt(CCPoint(pos.x - radius, pos.y - radius), c, -1, -1);
    ccV2F_C4B_T2F br = vertexAt(CCPoint(pos.x + radius, pos.y - radius), c, 1, -1);
    ccV2F_C4B_T2F tl = vertexAt(CCPoint(pos.x - radius, pos.y + radius), c, -1, 1);
    ccV2F_C4B_T2F tr = vertexAt(CCPoint(pos.x + radius, pos.y + radius), c, 1, 1);
    addTriangle(bl, br, tl);
    addTriangle(tl, br, tr);
}

void CCDrawNode::drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color)
{
    if (radius <= 0.f) return;
    CCPoint along = to - from;
    float length = along.getLength();
    // Points this close give no usable direction and would make the division below blow up.
    if (length < 1e-6f) {
        drawDot(from, radius, color);
        return;
    }
    ccColor4B c = toBytes(color);
    // t runs along the line and n across it, both one radius long. From (0, 0) to (10, 0) with
    // radius 2, t is (2, 0) and n is (0, 2): the body covers x 0 to 10, the caps reach -2 and 12,
    // and y spans -2 to 2. That makes six triangles, 18 vertices.
    CCPoint t = along / length * radius;
    CCPoint n(-t.y, t.x);
    // The texture coordinate is the offset from the centre line in radii: the body spans
    // v = -1..1 at u = 0, each cap runs out to u = +-1 so the shader rounds it.
    auto quad = [&](CCPoint base, CCPoint out, float u) {
        ccV2F_C4B_T2F innerL = vertexAt(base + n, c, 0, 1);
        ccV2F_C4B_T2F innerR = vertexAt(base - n, c, 0, -1);
        ccV2F_C4B_T2F outerL = vertexAt(base + out + n, c, u, 1);
        ccV2F_C4B_T2F outerR = vertexAt(base + out - n, c, u, -1);
        addTriangle(innerL, innerR, outerL);
        addTriangle(outerL, innerR, outerR);
    };
    quad(from, -t, -1.f);
    quad(to, t, 1.f);
    addTriangle(vertexAt(from + n, c, 0, 1), vertexAt(from - n, c, 0, -1), vertexAt(to + n, c, 0, 1));
    addTriangle(vertexAt(to + n, c, 0, 1), vertexAt(from - n, c, 0, -1), vertexAt(to - n, c, 0, -1));
}

void CCDrawNode::drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                             const ccColor4F& borderColor)
{
    if (!verts || count == 0) return;
    if (count >= 3) {
        ccColor4B c = toBytes(fillColor);
        // A fan from the first corner, which is why the polygon has to be convex: five corners
        // give (0,1,2), (0,2,3) and (0,3,4). Coordinates of 0 put the fill at the centre of the
        // shape, away from the rounded edge.
        for (unsigned int i = 1; i + 1 < count; ++i)
            addTriangle(vertexAt(verts[0], c, 0, 0), vertexAt(verts[i], c, 0, 0), vertexAt(verts[i + 1], c, 0, 0));
    }
    if (borderWidth > 0.f) {
        for (unsigned int i = 0; i < count; ++i) {
            // Wraps round to close the outline. Two points would give the same segment twice, so
            // the second is skipped; a single point meets itself and becomes a dot.
            unsigned int next = (i + 1) % count;
            if (count == 2 && next == 0) break;
            drawSegment(verts[i], verts[next], borderWidth, borderColor);
        }
    }
}

void CCDrawNode::clear() { m_vertices.clear(); }

void CCDrawNode::draw()
{
    if (m_vertices.empty()) return;
    // A node made without a GL context has no program yet, so it is fetched at the first draw that
    // has one.
    if (!getShaderProgram()) {
        if (!CCSpriteRenderer::hasCurrentContext()) return;
        setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor));
        if (!getShaderProgram()) return;
    }
    CC_NODE_DRAW_SETUP();
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    const GLsizei stride = sizeof(ccV2F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(m_vertices.data());
    // The vertices are read straight from m_vertices, so no buffer may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV2F_C4B_T2F, vertices));
    // GL_TRUE scales the bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ccV2F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV2F_C4B_T2F, texCoords));
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)m_vertices.size());
    CC_INCREMENT_GL_DRAWS(1);
}

} // namespace cocos2d
