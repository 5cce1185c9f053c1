#pragma once

#include "base/ccTypes.h"

namespace cocos2d {

class CCNode;
class CCTexture2D;

// What sprites and batch nodes share to reach the quad batcher: the default sprite program
// (attached only once a GL context exists, so sprites can be built and measured without
// one) and the submission of quads in the current model-view space.
class CCSpriteRenderer {
public:
    // Gives the node the position-texture-colour program when a GL context is current.
    static void assignDefaultProgram(CCNode* node);
    // Submits quads given in the node's current model-view space.
    static void drawQuads(CCNode* node, CCTexture2D* texture, const ccBlendFunc& blend, const ccV3F_C4B_T2F_Quad* quads,
                          unsigned int count);
    static bool hasCurrentContext();
};

} // namespace cocos2d
