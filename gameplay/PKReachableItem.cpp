/*
 * Holds an item's target, scales it into its fit rectangle on entering the scene, and can outline
 * its touch area. A separate helper renders a soft shadow of a sprite into a texture by drawing
 * the sprite several times at shifted positions.
 */
#include "gameplay/PKReachableItem.h"

#include <algorithm>
#include <cmath>

using namespace cocos2d;

PKReachableItem::PKReachableItem(int kind) :
    m_kind(kind), m_targetPoint(0, 0), m_touchRect(0, 0, 0, 0), m_fitRect(0, 0, 0, 0)
{
    CCNodeRGBA::init();
    setCascadeOpacityEnabled(true);
}

PKReachableItem* PKReachableItem::create(int kind)
{
    PKReachableItem* item = new PKReachableItem(kind);
    item->autorelease();
    return item;
}

void PKReachableItem::setTarget(const CCPoint& point, const std::string& name)
{
    m_targetPoint = point;
    m_targetName = name;
}

void PKReachableItem::onEnter()
{
    CCNodeRGBA::onEnter();
    double fitWidth = m_fitRect.size.width;
    double fitHeight = m_fitRect.size.height;
    const CCSize& content = getContentSize();
    if (fitWidth > 1e-6 && fitHeight > 1e-6 && content.width > 0 && content.height > 0) {
        // The smaller ratio keeps the whole item inside: content of 200 x 100 in a fit of 100 x 60
        // gets 0.5, not 0.6. It is then 50 high, so it moves down by half the spare 10, which is
        // 5.
        float scale = std::min(m_fitRect.size.width / content.width, m_fitRect.size.height / content.height);
        setScale(scale);
        setPositionY(getPositionY() - (m_fitRect.size.height - content.height * scale) / 2);
    }
}

PKReachableItem::~PKReachableItem() { CC_SAFE_RELEASE(m_outline); }

void PKReachableItem::draw()
{
    CCNodeRGBA::draw();
    if (!m_showTouchRect) return;
    if (!m_outline) {
        // Made on first use and never added as a child, so it is drawn by hand below and released
        // in the destructor.
        m_outline = new CCDrawNode();
        m_outline->init();
    }
    // Cancels the node's own scale, which applies again when drawing: 80 wide at scale 0.5 is
    // drawn as 160 units.
    float width = m_touchRect.size.width / getScaleX();
    float height = m_touchRect.size.height / getScaleY();
    CCPoint origin = convertToNodeSpace(m_touchRect.origin);
    CCPoint corners[4] = {ccp(origin.x, origin.y + height), origin, ccp(origin.x + width, origin.y),
                          ccp(origin.x + width, origin.y + height)};
    const ccColor4F red = {1.0f, 0.0f, 0.0f, 1.0f};
    m_outline->clear();
    for (int i = 0; i < 4; ++i) m_outline->drawSegment(corners[i], corners[(i + 1) % 4], 1.0f, red);
    m_outline->draw();
}

CCRenderTexture* createSpriteShadow(CCSprite* sprite, int size, int angle, const ccColor3B& colour, GLubyte opacity)
{
    if (!sprite || !sprite->getTexture()) return nullptr;
    const CCSize texture = sprite->getTexture()->getContentSize();
    // The margin on each side takes the shifted copies, which move by at most size.
    CCRenderTexture* shadow = CCRenderTexture::create(static_cast<int>(texture.width) + 2 * size,
                                                      static_cast<int>(texture.height) + 2 * size);
    if (!shadow) return nullptr;

    // The sprite itself is the brush, so whatever is changed here must be put back before
    // returning.
    const CCPoint position = sprite->getPosition();
    const ccColor3B oldColour = sprite->getColor();
    const GLubyte oldOpacity = sprite->getOpacity();
    const bool oldVisible = sprite->isVisible();
    const ccBlendFunc oldBlend = sprite->getBlendFunc();
    sprite->setColor(colour);
    sprite->setOpacity(opacity);
    sprite->setVisible(true);
    sprite->setBlendFunc({GL_SRC_ALPHA, GL_ONE});

    const CCPoint anchor = sprite->getAnchorPoint();
    const CCPoint base(texture.width * anchor.x + size, texture.height * anchor.y + size);
    const float toRadians = 0.017453292f;
    shadow->begin();
    for (int k = 0; k < 12; ++k) {
        // The twelve copies fan out from angle - 24 to angle + 20 degrees, measured clockwise from
        // straight up. With size 10 the shift grows from about 3.1 at k = 0 to 10 at k = 6, then
        // falls to 5 at k = 11.
        float a = (angle - 24 + 4 * k) * toRadians;
        float r = std::fabs(std::cos((-72 + 12 * k) * toRadians)) * size;
        sprite->setPosition(ccp(base.x + std::sin(a) * r, base.y + std::cos(a) * r));
        sprite->visit();
    }
    shadow->end();

    sprite->setPosition(position);
    sprite->setColor(oldColour);
    sprite->setBlendFunc(oldBlend);
    sprite->setVisible(oldVisible);
    sprite->setOpacity(oldOpacity);
    shadow->setPosition(position);
    return shadow;
}
