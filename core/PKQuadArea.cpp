#include "core/PKQuadArea.h"

#include <algorithm>

using namespace cocos2d;

namespace {

bool within(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

} // namespace

PKQuadArea::PKQuadArea(const CCPoint& a, const CCPoint& b, const CCPoint& c, const CCPoint& d) :
    m_corners {a, b, c, d}
{
    float xs[4] = {a.x, b.x, c.x, d.x};
    float ys[4] = {a.y, b.y, c.y, d.y};
    std::sort(xs, xs + 4);
    std::sort(ys, ys + 4);
    m_minX = xs[0];
    m_maxX = xs[3];
    m_minY = ys[0];
    m_maxY = ys[3];
}

bool PKQuadArea::containsPoint(const CCPoint& p) const
{
    if (p.x < m_minX || p.x > m_maxX || p.y < m_minY || p.y > m_maxY) return false;

    const CCPoint q(-100.f, p.y + 100.f);
    // At x = -100 the test segment is vertical and has no slope: cut the edges at x = p.x.
    const bool verticalTest = p.x == q.x;
    const float s = verticalTest ? 0.f : (p.y - q.y) / (p.x - q.x);
    const float b = p.y - p.x * s;

    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        const CCPoint& e1 = m_corners[i];
        const CCPoint& e2 = m_corners[(i + 1) % 4];
        float cx, cy;
        if (e1.x == e2.x) {
            // Vertical edge; parallel to a vertical test segment, so no single crossing.
            if (verticalTest) continue;
            cx = e1.x;
            cy = b + s * cx;
        } else {
            float t = (e1.y - e2.y) / (e1.x - e2.x);
            if (verticalTest) {
                cx = p.x;
                cy = e1.y + t * (cx - e1.x);
            } else {
                // An edge parallel to the test segment has no single crossing.
                if (s == t) continue;
                cx = (e1.y - e1.x * t - b) / (s - t);
                cy = b + s * cx;
            }
        }
        if (within(cx, p.x, q.x) && within(cy, p.y, q.y) && within(cx, e1.x, e2.x) && within(cy, e1.y, e2.y)) {
            ++crossings;
        }
    }
    return crossings % 2 == 1;
}
