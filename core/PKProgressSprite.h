#pragma once

#include "nodes/CCNodeRGBA.h"

namespace cocos2d {
class CCClippingNode;
class CCSprite;
class CCTexture2D;
} // namespace cocos2d

// A bar image shown up to a fraction of its height (customers' patience bars): an inverted
// clipping stencil ("roundRect.png") sits above the visible part and moves with the
// progress. Anchored at its lower left corner.
class PKProgressSprite : public cocos2d::CCNodeRGBA {
public:
    // Null when the bar or the stencil image cannot be loaded.
    static PKProgressSprite* create(const char* barFile);

    // The bar shows the texture (the patience bar switches colours this way).
    void setBarTexture(cocos2d::CCTexture2D* texture);
    // 0 nothing, 1 the whole bar; the lower part shows.
    void setProgress(float fraction);

    cocos2d::CCSprite* getBar() const { return m_pBar; }
    cocos2d::CCSprite* getStencil() const { return m_pStencil; }
    cocos2d::CCClippingNode* getClippingNode() const { return m_pClippingNode; }

protected:
    PKProgressSprite() = default;
    bool initWithFile(const char* barFile);

    cocos2d::CCClippingNode* m_pClippingNode = nullptr;
    cocos2d::CCSprite* m_pBar = nullptr;
    cocos2d::CCSprite* m_pStencil = nullptr;
};
