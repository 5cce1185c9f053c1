/*
 * Computes with 2D affine transforms stored as six numbers, where x' = a*x + c*y + tx and y' = b*x
 * + d*y + ty. The functions leave their arguments alone and return new values. Translate, scale
 * and rotate act on the point before the given transform does.
 */
#include "base/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

const CCAffineTransform CCAffineTransformIdentity = {1, 0, 0, 1, 0, 0};

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return {a, b, c, d, tx, ty};
}

CCPoint __CCPointApplyAffineTransform(const CCPoint& p, const CCAffineTransform& t)
{
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

CCSize __CCSizeApplyAffineTransform(const CCSize& s, const CCAffineTransform& t)
{
    // A size has no position, so tx and ty are left out.
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

CCAffineTransform CCAffineTransformMakeIdentity() { return CCAffineTransformIdentity; }

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t)
{
    float top = rect.getMinY();
    float left = rect.getMinX();
    float right = rect.getMaxX();
    float bottom = rect.getMaxY();
    CCPoint tl = CCPointApplyAffineTransform(CCPoint(left, top), t);
    CCPoint tr = CCPointApplyAffineTransform(CCPoint(right, top), t);
    CCPoint bl = CCPointApplyAffineTransform(CCPoint(left, bottom), t);
    CCPoint br = CCPointApplyAffineTransform(CCPoint(right, bottom), t);
    // Rotation or a negative scale can make any corner the outermost, so the result is the upright
    // box around all four. A 2 by 1 rectangle at the origin turned by 90 degrees becomes x -1, y
    // 0, width 1, height 2.
    float minX = std::min({tl.x, tr.x, bl.x, br.x});
    float maxX = std::max({tl.x, tr.x, bl.x, br.x});
    float minY = std::min({tl.y, tr.y, bl.y, br.y});
    float maxY = std::max({tl.y, tr.y, bl.y, br.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty)
{
    // The offset passes through the transform: with a = 2 and tx = 10, moving by 5 gives 10 + 2 *
    // 5 = 20.
    return {t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy)
{
    return {t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle)
{
    // The angle is in radians.
    float s = std::sin(angle);
    float c = std::cos(angle);
    return {t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // Applies t1 first, then t2: doubling and then moving by 5 gives tx = 5, the other order gives
    // 10.
    return {t1.a * t2.a + t1.b * t2.c,
            t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t)
{
    float det = t.a * t.d - t.b * t.c;
    // A transform with zero determinant has no inverse and comes back unchanged.
    if (det == 0.f) return t;
    float inv = 1.0f / det;
    return {inv * t.d, -inv * t.b, -inv * t.c, inv * t.a, inv * (t.c * t.ty - t.d * t.tx),
            inv * (t.b * t.tx - t.a * t.ty)};
}

} // namespace cocos2d
