/*
 * Builds ready-made label and sprite nodes and captures the running scene into a texture. The
 * labels are composed of several text nodes with one as parent of the rest, so moving or removing
 * the returned node takes them all along. The screenshot changes the scene and the view for a
 * moment and has to put both back before it returns.
 */
#include "core/PKGameGraphics.h"

#include <algorithm>

#include "director/CCDirector.h"
#include "nodes/CCScene.h"
#include "platform/CCEGLView.h"

using namespace cocos2d;

CCLabelTTF* createOutlinedLabel(const char* text, const char* fontName, const ccColor3B& colour, float fontSize,
                                float outlineWidth)
{
    CCLabelTTF* label = CCLabelTTF::create(text, fontName, fontSize);
    if (!label) return nullptr;
    label->setColor(colour);
    const CCSize& size = label->getContentSize();
    float cx = size.width / 2, cy = size.height / 2;
    // Child positions count from the label's lower left corner, so the centre is half its size:
    // for 100 by 40 and an outline of 2 the copies sit at (50, 22), (50, 18), (48, 20) and (52,
    // 20).
    const CCPoint offsets[] = {
        CCPoint(cx, cy + outlineWidth),
        CCPoint(cx, cy - outlineWidth),
        CCPoint(cx - outlineWidth, cy),
        CCPoint(cx + outlineWidth, cy),
    };
    for (const CCPoint& p : offsets) {
        CCLabelTTF* copy = CCLabelTTF::create(text, fontName, fontSize);
        if (!copy) continue;
        copy->setColor(ccc3(0, 0, 0));
        copy->setPosition(p);
        // The negative order draws the copies behind the label's own text.
        label->addChild(copy, -1);
    }
    return label;
}

CCLabelTTF* createShadowLabel(const char* text, const char* fontName, const ccColor3B& colour, float fontSize,
                              float shadowOffset, float shadowOpacity)
{
    CCLabelTTF* shadow = CCLabelTTF::create(text, fontName, fontSize);
    if (!shadow) return nullptr;
    shadow->setColor(ccc3(0, 0, 0));
    // Clamped before the cast, since 300 would otherwise wrap to 44.
    shadow->setOpacity((GLubyte)std::clamp((int)shadowOpacity, 0, 255));
    CCLabelTTF* front = CCLabelTTF::create(text, fontName, fontSize);
    if (front) {
        front->setColor(colour);
        const CCSize& size = shadow->getContentSize();
        front->setPosition(CCPoint(size.width / 2 - shadowOffset, size.height / 2 + shadowOffset));
        shadow->addChild(front);
    }
    return shadow;
}

CCRenderTexture* createScreenshot(unsigned int maxWidth, unsigned int maxHeight)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = director->getRunningScene();
    if (!scene) {
        CCLOG("createScreenshot: no running scene");
        return nullptr;
    }
    CCSize visible = director->getVisibleSize();
    float w = visible.width, h = visible.height;
    float s = 1.f;
    if (w > maxWidth || h > maxHeight) {
        // The smaller ratio keeps both sides within the limits: 960 by 640 into 480 by 480 gives
        // min(0.5, 0.75), so 480 by 320.
        s = std::min(maxWidth / w, maxHeight / h);
        w *= s;
        h *= s;
    }
    CCRenderTexture* texture = CCRenderTexture::create((int)w, (int)h, kCCTexture2DPixelFormat_Default, 0x88F0);
    if (!texture) return nullptr;

    CCEGLView* view = CCEGLView::sharedEGLView();
    CCPoint anchor = scene->getAnchorPoint();
    float scaleX = scene->getScaleX(), scaleY = scene->getScaleY();
    float viewScaleX = view->getScaleX(), viewScaleY = view->getScaleY();
    // Points map 1:1 onto the texture's pixels, so clipping boxes inside the scene must
    // not pick up the window's scale.
    view->setScaleFactors(1.f, 1.f);

    texture->begin();
    scene->setScale(s);
    // Scaling goes about the anchor; from a centred one, a 960 wide scene at 0.5 would start at
    // 240 instead of 0.
    scene->setAnchorPoint(CCPoint(0, 0));
    scene->visit();
    view->setScaleFactors(viewScaleX, viewScaleY);
    texture->end();
    scene->setScaleX(scaleX);
    scene->setScaleY(scaleY);
    scene->setAnchorPoint(anchor);
    return texture;
}

CCSprite* createFullScreenSprite(const char* imageFile)
{
    CCSprite* sprite = CCSprite::create(imageFile);
    if (!sprite) return nullptr;
    CCSize size = CCDirector::sharedDirector()->getVisibleSize();
    sprite->setAnchorPoint(ccp(0.f, 0.f));
    CCSize image = sprite->getContentSize();
    // The axes scale separately, so the proportions may change; an image without size would divide
    // by zero.
    if (image.width > 0.f && image.height > 0.f) {
        sprite->setScaleX(size.width / image.width);
        sprite->setScaleY(size.height / image.height);
    }
    return sprite;
}
