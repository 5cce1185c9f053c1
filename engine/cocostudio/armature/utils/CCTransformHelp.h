#pragma once

#include "base/CCAffineTransform.h"
#include "cocostudio/armature/datas/CCDatas.h"

namespace cocos2d {
namespace extension {

// Conversions between the format's (position, scale, skew) records and affine matrices.
class CCTransformHelp {
public:
    // Expresses node in the space of parentNode.
    static void transformFromParent(CCBaseData& node, const CCBaseData& parentNode);
    // Expresses node (given in parentNode's space) in the parent's own parent space.
    static void transformToParent(CCBaseData& node, const CCBaseData& parentNode);

    // a = sx cos kY, b = sx sin kY, c = sy sin kX, d = sy cos kX (a rotation when kX == -kY).
    static void nodeToMatrix(const CCBaseData& node, CCAffineTransform& matrix);
    static void matrixToNode(const CCAffineTransform& matrix, CCBaseData& node);

    // target += source (positions, skews and scales add).
    static void nodeConcat(CCBaseData& target, const CCBaseData& source);
    // target -= source.
    static void nodeSub(CCBaseData& target, const CCBaseData& source);
};

} // namespace extension
} // namespace cocos2d
