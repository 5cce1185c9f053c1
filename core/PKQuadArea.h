#pragma once

#include "base/CCGeometry.h"

// A four-cornered touch area (a seat's tap area, for example): its corners in order and
// their bounding box.
class PKQuadArea {
public:
    PKQuadArea() = default;
    PKQuadArea(const cocos2d::CCPoint& a, const cocos2d::CCPoint& b, const cocos2d::CCPoint& c,
               const cocos2d::CCPoint& d);

    // Crossing test: the segment from the point to (-100, y + 100) is cut against the four
    // edges (closed ranges, so a corner counts once for each of its edges); an odd count is
    // inside. Points outside the bounding box are outside.
    bool containsPoint(const cocos2d::CCPoint& p) const;

    const cocos2d::CCPoint& corner(int i) const { return m_corners[i]; }
    float getMinX() const { return m_minX; }
    float getMaxX() const { return m_maxX; }
    float getMinY() const { return m_minY; }
    float getMaxY() const { return m_maxY; }

private:
    cocos2d::CCPoint m_corners[4];
    float m_minX = 0.f;
    float m_maxX = 0.f;
    float m_minY = 0.f;
    float m_maxY = 0.f;
};
