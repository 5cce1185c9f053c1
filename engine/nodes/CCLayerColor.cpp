/*
 * Draws a solid rectangle of the layer's content size from two small arrays, one of corner
 * positions and one of corner colours. setContentSize keeps the corners current, and each colour
 * or opacity change ends in updateColor, which converts the displayed values to floats. draw()
 * then only hands both arrays to OpenGL, after flushing the quads batched earlier. The shader is
 * fetched during init if a GL context exists, otherwise at the first draw that has one.
 */
#include "nodes/CCLayerColor.h"

#include <cstring>

#include "base/ccMacros.h"
#include "director/CCDirector.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCShaderCache.h"
#include "renderer/ccGLStateCache.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

CCLayerColor::CCLayerColor()
{
    // The corners must start at zero, because setContentSize writes only the coordinates that
    // depend on the size.
    std::memset(m_pSquareVertices, 0, sizeof(m_pSquareVertices));
    std::memset(m_pSquareColors, 0, sizeof(m_pSquareColors));
}

CCLayerColor::~CCLayerColor() = default;

CCLayerColor* CCLayerColor::create()
{
    auto* layer = new CCLayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, GLfloat width, GLfloat height)
{
    auto* layer = new CCLayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color)
{
    auto* layer = new CCLayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCLayerColor::init()
{
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(ccc4(0, 0, 0, 0), s.width, s.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color)
{
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, GLfloat width, GLfloat height)
{
    if (!CCLayerRGBA::init()) {
        return false;
    }
    // Initialising again also resets the blend function, so a custom one has to be set afterwards.
    m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    // Set before updateColor(), which reads the displayed values. Real and displayed start out
    // equal, with the alpha of the colour becoming the opacity.
    _displayedColor = _realColor = ccc3(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // Must come before setContentSize below, or it would wipe the corners just computed and leave
    // a rectangle of no area.
    std::memset(m_pSquareVertices, 0, sizeof(m_pSquareVertices));
    updateColor();
    setContentSize(CCSize(width, height));
    // Without a GL context the program stays unset and init still succeeds; draw() fetches it
    // later.
    if (CCSpriteRenderer::hasCurrentContext()) {
        setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    }
    return true;
}

void CCLayerColor::setContentSize(const CCSize& size)
{
    // Corner 0 stays at the origin, as do the y of corner 1 and the x of corner 2. A size of 100
    // by 50 gives (0,0), (100,0), (0,50), (100,50).
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    CCLayerRGBA::setContentSize(size);
}

void CCLayerColor::changeWidthAndHeight(GLfloat w, GLfloat h) { setContentSize(CCSize(w, h)); }

void CCLayerColor::changeWidth(GLfloat w) { setContentSize(CCSize(w, m_obContentSize.height)); }

void CCLayerColor::changeHeight(GLfloat h) { setContentSize(CCSize(m_obContentSize.width, h)); }

void CCLayerColor::updateColor()
{
    // All four corners get the same colour, so the fill is even. Bytes map to 0..1: 255 becomes
    // 1.0 and 51 becomes 0.2.
    for (auto& c : m_pSquareColors) {
        c.r = _displayedColor.r / 255.0f;
        c.g = _displayedColor.g / 255.0f;
        c.b = _displayedColor.b / 255.0f;
        c.a = _displayedOpacity / 255.0f;
    }
}

void CCLayerColor::setColor(const ccColor3B& color)
{
    CCLayerRGBA::setColor(color);
    // Follows the base call, since the corner colours are taken from the displayed colour and not
    // from the argument.
    updateColor();
}

void CCLayerColor::setOpacity(GLubyte opacity)
{
    CCLayerRGBA::setOpacity(opacity);
    updateColor();
}

void CCLayerColor::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCLayerRGBA::updateDisplayedColor(parentColor);
    // Refreshes the corners when the colour changes through the parent, without setColor being
    // called on this layer.
    updateColor();
}

void CCLayerColor::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCLayerRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCLayerColor::draw()
{
    // Covers a layer initialised before a GL context existed. With no context, or no program from
    // the cache, nothing is drawn and the next draw tries again.
    if (!getShaderProgram()) {
        if (!CCSpriteRenderer::hasCurrentContext()) {
            return;
        }
        setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
        if (!getShaderProgram()) {
            return;
        }
    }
    // Quads batched before us must reach the screen first.
    CCQuadBatcher::flush();
    CC_NODE_DRAW_SETUP();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);
    // Client-side arrays: make sure no buffer object is bound to the array target.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Stride 0 means tightly packed floats. OpenGL reads these members at glDrawArrays, and with a
    // buffer bound it would take the pointers as offsets into that buffer.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    // At full opacity the usual alpha blending only copies the colour (with the standard
    // program; another one may make its own alpha).
    const bool opaque = _displayedOpacity == 255 && ccGLIsAlphaBlend(m_tBlendFunc.src, m_tBlendFunc.dst)
        && getShaderProgram() == CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
    // With alpha 1 the blend is source * 1 + destination * 0, exactly what GL_ONE, GL_ZERO gives.
    // m_tBlendFunc is left alone, so getBlendFunc still returns the value that was set.
    if (opaque)
        ccGLBlendFunc(GL_ONE, GL_ZERO);
    else
        ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // Four strip vertices make two triangles, bl-br-tl and br-tl-tr, which share the diagonal and
    // fill the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
    if (CCQuadBatcher::isCountingArea()) {
        // The strip runs bl, br, tl, tr; a quad runs tl, bl, tr, br.
        const ccVertex2F* v = m_pSquareVertices;
        // Used only for the area count, so just the positions are filled in; colours and texture
        // coordinates stay zero.
        ccV3F_C4B_T2F_Quad quad{};
        quad.tl.vertices = {v[2].x, v[2].y, 0.f};
        quad.bl.vertices = {v[0].x, v[0].y, 0.f};
        quad.tr.vertices = {v[3].x, v[3].y, 0.f};
        quad.br.vertices = {v[1].x, v[1].y, 0.f};
        CCQuadBatcher::countArea(quad);
    }
}

} // namespace cocos2d
