#pragma once

#include <vector>

#include "base/CCGeometry.h"
#include "base/ccTypes.h"
#include "nodes/CCNode.h"

namespace cocos2d {

// Immediate shapes kept as triangles until clear(): round dots, segments with round ends
// and convex polygons with an optional border, all in the node's space, drawn in one call
// with the draw-node program (smooth round edges from the per-vertex edge distance).
// Colours are straight alpha; the default blending is premultiplied (ONE,
// ONE_MINUS_SRC_ALPHA). With (ONE, ZERO) the shapes replace what is below, alpha included
// (an eraser into a render texture).
class CCDrawNode : public CCNode {
public:
    CCDrawNode();
    ~CCDrawNode() override;

    static CCDrawNode* create();
    bool init() override;
    void draw() override;

    void drawDot(const CCPoint& pos, float radius, const ccColor4F& color);
    // A line of thickness 2 x radius with round ends.
    void drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color);
    // Convex polygon (vertices in order, either winding); the border straddles the edges
    // with borderWidth on each side; 0 draws none.
    void drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                     const ccColor4F& borderColor);
    void clear();

    ccBlendFunc getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const ccBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    // Vertices drawn, three per triangle.
    const std::vector<ccV2F_C4B_T2F>& getVertices() const { return m_vertices; }

protected:
    void addTriangle(const ccV2F_C4B_T2F& a, const ccV2F_C4B_T2F& b, const ccV2F_C4B_T2F& c);

    std::vector<ccV2F_C4B_T2F> m_vertices;
    ccBlendFunc m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
};

} // namespace cocos2d
