/*
 * Turns position, skew and scale records into affine matrices and back, and uses the matrices to
 * move a node into or out of a parent's space. Both space changes read the two records before
 * overwriting the node. The add and subtract helpers work field by field, without matrices.
 */
#include "cocostudio/armature/utils/CCTransformHelp.h"

#include <cmath>

namespace cocos2d {
namespace extension {

void CCTransformHelp::transformFromParent(CCBaseData& node, const CCBaseData& parentNode)
{
    CCAffineTransform m;
    nodeToMatrix(node, m);
    CCAffineTransform parent;
    nodeToMatrix(parentNode, parent);
    // The first argument of the concat is applied first: the node's own transform, then the
    // inverse that undoes the parent's.
    m = CCAffineTransformConcat(m, CCAffineTransformInvert(parent));
    matrixToNode(m, node);
}

void CCTransformHelp::transformToParent(CCBaseData& node, const CCBaseData& parentNode)
{
    CCAffineTransform m;
    nodeToMatrix(node, m);
    CCAffineTransform parent;
    nodeToMatrix(parentNode, parent);
    m = CCAffineTransformConcat(m, parent);
    matrixToNode(m, node);
}

void CCTransformHelp::nodeToMatrix(const CCBaseData& node, CCAffineTransform& matrix)
{
    // With opposite skews sin(skewY) equals -sin(skewX), so one sine and one cosine serve all four
    // entries; the other branch would give the same matrix.
    if (node.skewX == -node.skewY) {
        float s = std::sin(node.skewX);
        float c = std::cos(node.skewX);
        matrix.a = node.scaleX * c;
        matrix.b = node.scaleX * -s;
        matrix.c = node.scaleY * s;
        matrix.d = node.scaleY * c;
    } else {
        matrix.a = node.scaleX * std::cos(node.skewY);
        matrix.b = node.scaleX * std::sin(node.skewY);
        matrix.c = node.scaleY * std::sin(node.skewX);
        matrix.d = node.scaleY * std::cos(node.skewX);
    }
    matrix.tx = node.x;
    matrix.ty = node.y;
}

void CCTransformHelp::matrixToNode(const CCAffineTransform& matrix, CCBaseData& node)
{
    // The x axis image (a, b) gives skewY and scaleX; the y axis image (c, d) skewX and scaleY.
    node.skewX = std::atan2(matrix.c, matrix.d);
    node.skewY = std::atan2(matrix.b, matrix.a);
    // Scales come out non-negative: a record with scaleX -1 and no skew returns as scaleX 1 with
    // skewY pi, which is the same matrix.
    node.scaleX = std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b);
    node.scaleY = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void CCTransformHelp::nodeConcat(CCBaseData& target, const CCBaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    // Scales add as well, so a neutral source has scale 0, not 1: 1.2 plus a difference of 0.1
    // gives 1.3.
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void CCTransformHelp::nodeSub(CCBaseData& target, const CCBaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

} // namespace extension
} // namespace cocos2d
