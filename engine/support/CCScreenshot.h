#pragma once

#include "base/CCGeometry.h"

namespace cocos2d {

class CCImage;
class CCNode;
class CCRenderTexture;

// Captures a node tree (normally the running scene) offscreen: it is drawn into a render
// texture of the visible size, scaled down uniformly when that exceeds the given maximum
// (never up), over opaque black as the screen would show it. The render texture has a
// depth/stencil buffer so clipping nodes clip in the capture too. The node's scale and
// anchor point are restored afterwards.
class CCScreenshot {
public:
    // Size of the capture for a visible size and a bounding box (whole pixels, at least 1).
    static CCSize fittedSize(const CCSize& visible, unsigned int maxWidth, unsigned int maxHeight);

    // Autoreleased render texture holding the capture; null without a GL context, without a
    // node (and no running scene), or when the box is empty.
    static CCRenderTexture* capture(CCNode* node, unsigned int maxWidth, unsigned int maxHeight);
    // The capture's pixels, rows top-down, RGBA (opaque); a new image the caller releases,
    // or null.
    static CCImage* captureImage(CCNode* node, unsigned int maxWidth, unsigned int maxHeight);
    // Writes the capture as PNG (or JPEG by extension); relative paths go to the writable path.
    static bool captureToFile(CCNode* node, unsigned int maxWidth, unsigned int maxHeight, const char* path);
};

} // namespace cocos2d
