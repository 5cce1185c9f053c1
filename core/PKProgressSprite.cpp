/*
 * Nests the bar in an inverted clipping node, so the bar is hidden wherever the stencil covers it.
 * Creation makes the stencil slightly larger than the bar and parks it just above, leaving the
 * whole bar visible. After that, setProgress only slides the stencil vertically.
 */
#include "core/PKProgressSprite.h"

#include "misc_nodes/CCClippingNode.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

const char* const kStencilImage = "roundRect.png";
// The stencil overlaps the bar's sides so its rounded corners never cut in from the side.
const float kStencilMargin = 10.0f;

} // namespace

PKProgressSprite* PKProgressSprite::create(const char* barFile)
{
    auto* node = new PKProgressSprite();
    if (!node->initWithFile(barFile)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool PKProgressSprite::initWithFile(const char* barFile)
{
    if (!CCNodeRGBA::init()) return false;
    setCascadeOpacityEnabled(true);

    m_pBar = CCSprite::create(barFile);
    if (!m_pBar) return false;
    m_pBar->setAnchorPoint(CCPointZero);
    CCSize bar = m_pBar->getContentSize();

    m_pStencil = CCSprite::create(kStencilImage);
    if (!m_pStencil) return false;
    m_pStencil->setAnchorPoint(CCPointZero);
    CCSize own = m_pStencil->getContentSize();
    // An empty image would divide by zero; a stencil 50 wide for a bar 90 wide gets (90 + 10) / 50
    // = 2.
    if (own.width > 0 && own.height > 0) {
        m_pStencil->setScaleX((bar.width + kStencilMargin) / own.width);
        m_pStencil->setScaleY((bar.height + kStencilMargin) / own.height);
    }
    m_pStencil->setPosition(ccp(m_pBar->getPositionX(), bar.height));

    m_pClippingNode = CCClippingNode::create(m_pStencil);
    if (!m_pClippingNode) return false;
    m_pClippingNode->setAnchorPoint(CCPointZero);
    m_pClippingNode->setInverted(true);
    m_pClippingNode->setAlphaThreshold(-1.0f);
    // Without this a fade of the outer node would stop here and not reach the bar.
    m_pClippingNode->setCascadeOpacityEnabled(true);
    m_pClippingNode->addChild(m_pBar);
    addChild(m_pClippingNode);
    return true;
}

void PKProgressSprite::setBarTexture(CCTexture2D* texture)
{
    if (m_pBar && texture) m_pBar->setTexture(texture);
}

void PKProgressSprite::setProgress(float fraction)
{
    // The stencil's lower edge is the cut: for a bar 80 high, 0.25 puts it at 20. The fraction is
    // not clamped.
    if (m_pStencil && m_pBar) m_pStencil->setPositionY(m_pBar->getContentSize().height * fraction);
}
