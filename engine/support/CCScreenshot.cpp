/*
 * Renders a node tree into an offscreen texture that fits a given box, and returns it as a
 * texture, an image or a file. The image and file forms both go through capture, which changes the
 * node's own scale and anchor point for one visit and then puts them back.
 */
#include "support/CCScreenshot.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>

#include "base/ccMacros.h"
#include "director/CCDirector.h"
#include "misc_nodes/CCRenderTexture.h"
#include "nodes/CCNode.h"
#include "nodes/CCScene.h"
#include "platform/CCImage.h"

namespace cocos2d {

CCSize CCScreenshot::fittedSize(const CCSize& visible, unsigned int maxWidth, unsigned int maxHeight)
{
    if (visible.width <= 0.f || visible.height <= 0.f || maxWidth == 0 || maxHeight == 0) return CCSize(0, 0);
    float scale = 1.f;
    // The tighter side decides: 1920x1080 in a 960x960 box gives min(0.5, 0.89) = 0.5, so 960x540.
    if (visible.width > maxWidth || visible.height > maxHeight)
        scale = std::min(maxWidth / visible.width, maxHeight / visible.height);
    // Rounding down keeps the result inside the box; the floor of 1 keeps a very flat picture from
    // losing a side.
    return CCSize(std::max(1.f, std::floor(visible.width * scale)), std::max(1.f, std::floor(visible.height * scale)));
}

CCRenderTexture* CCScreenshot::capture(CCNode* node, unsigned int maxWidth, unsigned int maxHeight)
{
    CCDirector* director = CCDirector::sharedDirector();
    if (!node) node = director->getRunningScene();
    if (!node) {
        CCLOG("CCScreenshot: nothing to capture");
        return nullptr;
    }
    CCSize visible = director->getVisibleSize();
    if (visible.width <= 0.f || visible.height <= 0.f) visible = director->getWinSize();
    CCSize size = fittedSize(visible, maxWidth, maxHeight);
    if (size.width <= 0.f || size.height <= 0.f) {
        CCLOG("CCScreenshot: empty capture box %ux%u", maxWidth, maxHeight);
        return nullptr;
    }
    CCRenderTexture* rt = CCRenderTexture::create((int)size.width, (int)size.height, kCCTexture2DPixelFormat_RGBA8888,
                                                  GL_DEPTH24_STENCIL8_OES);
    if (!rt) return nullptr;

    // Taken again from the whole-pixel size, since rounding down may have made one side slightly
    // smaller than the fitted scale.
    float scale = std::min(size.width / visible.width, size.height / visible.height);
    CCPoint anchor = node->getAnchorPoint();
    // Saved per axis because setScale below overwrites both, and they may differ.
    float scaleX = node->getScaleX();
    float scaleY = node->getScaleY();
    node->setAnchorPoint(CCPointZero);
    node->setScale(scale);
    rt->beginWithClear(0.f, 0.f, 0.f, 1.f, 1.f, 0);
    node->visit();
    rt->end();
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setAnchorPoint(anchor);
    return rt;
}

CCImage* CCScreenshot::captureImage(CCNode* node, unsigned int maxWidth, unsigned int maxHeight)
{
    CCRenderTexture* rt = capture(node, maxWidth, maxHeight);
    return rt ? rt->newCCImage(true) : nullptr;
}

bool CCScreenshot::captureToFile(CCNode* node, unsigned int maxWidth, unsigned int maxHeight, const char* path)
{
    CCRenderTexture* rt = capture(node, maxWidth, maxHeight);
    return rt && rt->saveToFile(path);
}

} // namespace cocos2d
