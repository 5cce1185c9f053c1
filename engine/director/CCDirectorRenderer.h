#pragma once

#include "base/CCAffineTransform.h"
#include "base/CCGeometry.h"

namespace cocos2d {

// The GL side of the director's and the scene graph's frame: buffer clearing, the
// model-view stack around node visits, batch flushing and cache purging. Keeps the
// director and CCNode free of renderer details.
class CCDirectorRenderer {
public:
    // guessHidden: quads may be left out as hidden going by the frame before (see
    // CCQuadBatcher::beginFrame), for a caller that draws the frame again when endFrame
    // returns false (the guess was wrong), from beginFrame(false).
    static void beginFrame(bool guessHidden = false);
    static bool endFrame();
    static void pushMatrix();
    static void popMatrix();
    // Multiplies the current model-view matrix by a node's 2D transform.
    static void multiplyMatrix(const CCAffineTransform& transform, float vertexZ);
    static void setOrthographicProjection(const CCSize& size);
    static void setClearColor(float r, float g, float b, float a);
    static void setAlphaBlending(bool on);
    static void setDepthTest(bool on);
    static unsigned int drawCallsLastFrame();
    // Frames that skip drawing and swapping still update and switch scenes: headless runs
    // that need only the logic (a long level played by a script) are far cheaper so.
    static void setDrawingSkipped(bool skipped);
    static bool isDrawingSkipped();
    static void purgeUnusedResources();
};

} // namespace cocos2d
