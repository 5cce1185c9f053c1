/*
 * Wraps one engine sprite as a child of the display node's content node. The factories, the init
 * methods and the setters all make the inner sprite through attach, which fails when the sprite
 * could not be created; the setters otherwise just swap the texture of the existing one.
 */
#include "core/PKSprite.h"

#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// Takes a sprite already made, since the protected constructor is reachable only from the class's
// own methods.
template <typename Init>
PKSprite* makeSprite(PKSprite* sprite, Init init)
{
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

} // namespace

PKSprite* PKSprite::create(const char* file)
{
    return makeSprite(new PKSprite(), [&](PKSprite* s) { return s->initWithFile(file); });
}

PKSprite* PKSprite::createWithSpriteFrameName(const char* frameName)
{
    return makeSprite(new PKSprite(), [&](PKSprite* s) { return s->initWithSpriteFrameName(frameName); });
}

bool PKSprite::attach(CCSprite* sprite)
{
    if (!sprite) return false;
    // The content node must exist before the sprite can be added, so init runs here on first use.
    if (!m_pContentNode && !PKDisplayNode::init()) return false;
    m_pSprite = sprite;
    m_pContentNode->addChild(sprite);
    return true;
}

bool PKSprite::initWithFile(const char* file) { return attach(CCSprite::create(file)); }

bool PKSprite::initWithSpriteFrameName(const char* frameName)
{
    return attach(CCSprite::createWithSpriteFrameName(frameName));
}

void PKSprite::setImage(const char* file)
{
    if (m_pSprite) {
        CCTexture2D* texture = file ? CCTextureCache::sharedTextureCache()->addImage(file) : nullptr;
        if (!texture) {
            // A failed load leaves the old picture showing.
            CCLOG("PKSprite: cannot load image '%s'", file ? file : "");
            return;
        }
        setTexture(texture);
    } else {
        attach(CCSprite::create(file));
    }
}

void PKSprite::setTexture(CCTexture2D* texture)
{
    if (!texture) return;
    if (m_pSprite) {
        m_pSprite->setTexture(texture);
    } else {
        attach(CCSprite::createWithTexture(texture));
    }
}
