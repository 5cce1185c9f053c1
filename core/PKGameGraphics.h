#pragma once

#include "base/ccTypes.h"
#include "label/CCLabelTTF.h"
#include "misc_nodes/CCRenderTexture.h"
#include "sprites/CCSprite.h"

// Text in the colour over four black copies shifted up, down, left and right by the
// outline width: a hard outline that does not depend on the label's own stroke.
cocos2d::CCLabelTTF* createOutlinedLabel(const char* text, const char* fontName, const cocos2d::ccColor3B& colour,
                                         float fontSize, float outlineWidth);

// A black copy of the text at the given opacity (0..255) carrying the coloured text
// shifted up and left by the offset: the returned node is the shadow.
cocos2d::CCLabelTTF* createShadowLabel(const char* text, const char* fontName, const cocos2d::ccColor3B& colour,
                                       float fontSize, float shadowOffset, float shadowOpacity);

// The running scene drawn into a render texture of the visible size, scaled down to fit
// maxWidth x maxHeight when larger (never up). Null without a running scene or GL.
cocos2d::CCRenderTexture* createScreenshot(unsigned int maxWidth, unsigned int maxHeight);

// A sprite of the image file stretched over the visible size, anchored at its lower left
// corner (full-screen backgrounds). Null when the image cannot be loaded.
cocos2d::CCSprite* createFullScreenSprite(const char* imageFile);
