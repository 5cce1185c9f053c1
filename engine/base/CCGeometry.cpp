/*
 * Holds the geometry code that needs the math library or text parsing: angles, rotation, rectangle
 * overlap, and reading points, sizes and rectangles from strings. Angles are in radians. The three
 * string readers share numbersIn(), which reports failure as an empty vector that they turn into
 * the zero constants.
 */
#include "base/CCGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace cocos2d {

const CCPoint CCPointZero(0, 0);
const CCSize CCSizeZero(0, 0);
const CCRect CCRectZero(0, 0, 0, 0);

bool CCPoint::fuzzyEquals(const CCPoint& b, float var) const
{
    // Tests a square with inclusive edges, not a circle: with var 1, (0,0) matches (1,1) although
    // they lie about 1.41 apart.
    return x - var <= b.x && b.x <= x + var && y - var <= b.y && b.y <= y + var;
}

float CCPoint::getLength() const { return std::sqrt(x * x + y * y); }
float CCPoint::getAngle() const { return std::atan2(y, x); }

float CCPoint::getAngle(const CCPoint& other) const
{
    CCPoint a2 = normalize();
    CCPoint b2 = other.normalize();
    // Gives a signed angle: from (1,0) to (0,1) cross is 1 and dot is 0, so the result is +pi/2;
    // swapping the two gives -pi/2.
    float angle = std::atan2(a2.cross(b2), a2.dot(b2));
    if (std::fabs(angle) < FLT_EPSILON) return 0.f;
    return angle;
}

CCPoint CCPoint::normalize() const
{
    float length = getLength();
    // A zero vector has no direction; returning the x axis avoids dividing by zero.
    if (length == 0.f) return {1.f, 0.f};
    return *this / length;
}

CCPoint CCPoint::rotateByAngle(const CCPoint& pivot, float angle) const
{
    // Moves the pivot to the origin, rotates, and moves back: (2,0) about (1,0) by pi/2 becomes
    // offset (1,0), then (0,1), then (1,1).
    return pivot + (*this - pivot).rotate(CCPoint::forAngle(angle));
}

CCPoint CCPoint::forAngle(float a) { return {std::cos(a), std::sin(a)}; }

float ccpAngle(const CCPoint& a, const CCPoint& b)
{
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp. The
    // result is unsigned, from 0 to pi.
    float angle = std::acos(std::clamp(ccpDot(ccpNormalize(a), ccpNormalize(b)), -1.f, 1.f));
    if (std::fabs(angle) < FLT_EPSILON) return 0.f;
    return angle;
}

CCPoint ccpClamp(const CCPoint& p, const CCPoint& lo, const CCPoint& hi)
{
    // std::clamp requires lo to be no greater than hi on each axis.
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

bool CCRect::containsPoint(const CCPoint& p) const
{
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& r) const
{
    // Strict comparisons, so rectangles that merely share an edge count as intersecting.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

CCRect CCRect::intersection(const CCRect& r) const
{
    float x0 = std::max(getMinX(), r.getMinX());
    float y0 = std::max(getMinY(), r.getMinY());
    float x1 = std::min(getMaxX(), r.getMaxX());
    float y1 = std::min(getMaxY(), r.getMaxY());
    // Rectangles that only touch pass this test and give a zero-width or zero-height result at the
    // shared edge.
    if (x1 < x0 || y1 < y0) return CCRectZero;
    return {x0, y0, x1 - x0, y1 - y0};
}

CCRect CCRect::unionWithRect(const CCRect& r) const
{
    float x0 = std::min(getMinX(), r.getMinX());
    float y0 = std::min(getMinY(), r.getMinY());
    float x1 = std::max(getMaxX(), r.getMaxX());
    float y1 = std::max(getMaxY(), r.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Pulls every number out of a brace expression in order; braces and commas are separators.
static std::vector<float> numbersIn(const char* text, size_t expected)
{
    std::vector<float> values;
    if (!text) return values;
    const char* p = text;
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot converts nothing and leaves end at p; stepping over it keeps the
            // loop from running forever.
            if (end == p) {
                ++p;
                continue;
            }
            values.push_back(v);
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
        } else {
            return {};
        }
    }
    // Only the number count is checked, not the brace layout: "1 2" reads as a point, while
    // "{1,2,3}" is rejected.
    if (values.size() != expected) values.clear();
    return values;
}

CCPoint CCPointFromString(const char* text)
{
    auto v = numbersIn(text, 2);
    return v.empty() ? CCPointZero : CCPoint(v[0], v[1]);
}

CCSize CCSizeFromString(const char* text)
{
    auto v = numbersIn(text, 2);
    return v.empty() ? CCSizeZero : CCSize(v[0], v[1]);
}

CCRect CCRectFromString(const char* text)
{
    auto v = numbersIn(text, 4);
    return v.empty() ? CCRectZero : CCRect(v[0], v[1], v[2], v[3]);
}

} // namespace cocos2d
