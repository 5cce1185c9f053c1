#pragma once

#include "core/PKDisplayNode.h"

namespace cocos2d {
class CCSprite;
class CCTexture2D;
} // namespace cocos2d

// A display node that shows one engine sprite (its inner sprite).
class PKSprite : public PKDisplayNode {
public:
    // From an image file; null when it cannot be loaded.
    static PKSprite* create(const char* file);
    // From the sprite-frame cache; null when the frame is not there.
    static PKSprite* createWithSpriteFrameName(const char* frameName);

    // The node is initialised first when it was not yet.
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrameName(const char* frameName);
    // With an inner sprite: its texture becomes the file's; without one: it is made.
    virtual void setImage(const char* file);
    // With an inner sprite: it shows the texture, keeping its texture rectangle; without
    // one: it is made from the texture.
    virtual void setTexture(cocos2d::CCTexture2D* texture);

    cocos2d::CCSprite* getSprite() const { return m_pSprite; }

protected:
    PKSprite() = default;

    bool attach(cocos2d::CCSprite* sprite);

    cocos2d::CCSprite* m_pSprite = nullptr;
};
