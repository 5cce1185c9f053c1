/*
 * Draws a batch of equal-sized tiles from one texture as textured quads. Initialisation stores the
 * tile size, takes the texture and works out how many tiles it holds per row and column, but
 * creates no quads; those are for a subclass to put into the shared quad list. Colour and opacity
 * live in the quads' vertices, so each change of them rewrites the whole list. Drawing passes the
 * texture, the blend function and the first quads of the list, up to the draw count, to the sprite
 * renderer.
 */
#include "label/CCAtlasNode.h"

#include <algorithm>

#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

CCAtlasNode::~CCAtlasNode() { CC_SAFE_RELEASE(m_pTexture); }

CCAtlasNode* CCAtlasNode::create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender)
{
    auto* node = new CCAtlasNode();
    if (node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCAtlasNode::initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                   unsigned int itemsToRender)
{
    CCTexture2D* texture = tile && *tile ? CCTextureCache::sharedTextureCache()->addImage(tile) : nullptr;
    if (!texture) {
        CCLOG("CCAtlasNode: cannot load tile image '%s'", tile ? tile : "");
        return false;
    }
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool CCAtlasNode::initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender)
{
    if (!CCNodeRGBA::init()) return false;
    // The tile size must be set before setTexture, which divides by it to get the tile grid.
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_quads.clear();
    // This reserves memory only: the list stays empty, so setQuadsToDraw clamps to 0 until quads
    // are added.
    m_quads.reserve(itemsToRender);
    m_uQuadsToDraw = 0;
    m_tBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    setTexture(texture);
    CCSpriteRenderer::assignDefaultProgram(this);
    return true;
}

void CCAtlasNode::setTexture(CCTexture2D* texture)
{
    if (texture != m_pTexture) {
        // The node holds one reference to its texture, dropped in the destructor; setting the same
        // texture again leaves the count alone.
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pTexture);
        m_pTexture = texture;
    }
    m_uItemsPerRow = m_uItemsPerColumn = 0;
    if (m_pTexture && m_uItemWidth > 0 && m_uItemHeight > 0) {
        // Partial tiles are dropped: a texture 130 wide with tiles of 32 gives 4 per row. A zero
        // tile size leaves both counts at 0 instead of dividing by zero.
        m_uItemsPerRow = (unsigned int)m_pTexture->getContentSize().width / m_uItemWidth;
        m_uItemsPerColumn = (unsigned int)m_pTexture->getContentSize().height / m_uItemHeight;
    }
    updateBlendFunc();
}

void CCAtlasNode::updateBlendFunc()
{
    // Runs on every setTexture, so it replaces a blend function or opacity flag set earlier; set
    // custom ones after the texture.
    bool premultiplied = m_pTexture && m_pTexture->hasPremultipliedAlpha();
    m_tBlendFunc
        = premultiplied ? ccBlendFunc {CC_BLEND_SRC, CC_BLEND_DST} : ccBlendFunc {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    m_bIsOpacityModifyRGB = premultiplied;
    updateQuadColors();
}

ccColor4B CCAtlasNode::quadColor() const
{
    ccColor4B c = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    // Premultiplied textures need the colour scaled by opacity too: red 200 at opacity 128 becomes
    // 200 * 128 / 255 = 100, while alpha stays 128.
    if (m_bIsOpacityModifyRGB) {
        c.r = (GLubyte)(c.r * _displayedOpacity / 255);
        c.g = (GLubyte)(c.g * _displayedOpacity / 255);
        c.b = (GLubyte)(c.b * _displayedOpacity / 255);
    }
    return c;
}

void CCAtlasNode::updateQuadColors()
{
    ccColor4B c = quadColor();
    for (ccV3F_C4B_T2F_Quad& q : m_quads) q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
}

void CCAtlasNode::setColor(const ccColor3B& color)
{
    // The base call comes first because quadColor reads the displayed colour held there.
    CCNodeRGBA::setColor(color);
    updateQuadColors();
}

void CCAtlasNode::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    updateQuadColors();
}

void CCAtlasNode::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateQuadColors();
}

void CCAtlasNode::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateQuadColors();
}

void CCAtlasNode::setOpacityModifyRGB(bool bValue)
{
    m_bIsOpacityModifyRGB = bValue;
    updateQuadColors();
}

void CCAtlasNode::setQuadsToDraw(unsigned int uQuadsToDraw)
{
    // Clamped to the quads that exist, so draw never reads past the end of the list.
    m_uQuadsToDraw = std::min(uQuadsToDraw, (unsigned int)m_quads.size());
}

void CCAtlasNode::draw()
{
    if (!m_pTexture || m_uQuadsToDraw == 0) return;
    CCSpriteRenderer::drawQuads(this, m_pTexture, m_tBlendFunc, m_quads.data(), m_uQuadsToDraw);
}

} // namespace cocos2d
