/*
 * Draws one image as a three by three grid of quads whose corners hold their size while the rest
 * stretches. The factories and init variants lead to setImage, which stores the texture and source
 * rectangle, and then to setCapInsets, which cuts that rectangle into columns and rows. Changes to
 * image, size or insets only mark the layout dirty; updatePositions rebuilds the quads when they
 * are next drawn or asked for. Colour changes skip the layout and are written straight into the
 * existing vertices.
 */
#include "extensions/CCScale9Sprite.h"

#include <algorithm>
#include <cstring>

#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteBatchNode.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d::extension {

namespace {

// Shared by all the factories: runs the given init on a new sprite and deletes it on failure. On
// success the autorelease pool holds the only reference this code leaves, so a caller that keeps
// the sprite must retain it or add it to a parent.
template <typename Init>
CCScale9Sprite* makeScale9(Init init)
{
    auto* sprite = new CCScale9Sprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool isZero(const CCRect& r) { return r.equals(CCRectZero); }

} // namespace

// Colour setters may write into the quads before any layout has run, so the vertices must not
// start out undefined.
CCScale9Sprite::CCScale9Sprite() { std::memset(m_quads, 0, sizeof(m_quads)); }

CCScale9Sprite::~CCScale9Sprite() { CC_SAFE_RELEASE(m_pTexture); }

// ---- creation ----

CCScale9Sprite* CCScale9Sprite::create()
{
    return makeScale9([](CCScale9Sprite* s) { return s->init(); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets)
{
    return makeScale9([&](CCScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file)
{
    return makeScale9([&](CCScale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect)
{
    return makeScale9([&](CCScale9Sprite* s) { return s->initWithFile(file, rect); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file)
{
    return makeScale9([&](CCScale9Sprite* s) { return s->initWithFile(file); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets)
{
    return makeScale9([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame)
{
    return makeScale9([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets)
{
    return makeScale9([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName)
{
    return makeScale9([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName); });
}

bool CCScale9Sprite::init() { return initWithBatchNode(nullptr, CCRectZero, false, CCRectZero); }

// Does the node setup for every init path; most callers pass a null batch node to get only that
// setup and then set the image themselves.
bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    // Initialising again (another image) keeps colour, opacity and placement.
    if (!m_bNodeInitialized) {
        if (!CCNodeRGBA::init()) return false;
        setCascadeColorEnabled(true);
        setCascadeOpacityEnabled(true);
        setAnchorPoint(CCPoint(0.5f, 0.5f));
        m_bNodeInitialized = true;
    }
    CCSpriteRenderer::assignDefaultProgram(this);
    if (batchnode) {
        if (!updateWithBatchNode(batchnode, rect, rotated, capInsets)) return false;
    }
    m_positionsAreDirty = true;
    return true;
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets)
{
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets)
{
    CCTexture2D* texture = file && *file ? CCTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    // Checked before any state changes, so a failed load leaves an already initialised sprite as
    // it was.
    if (!texture) {
        CCLOG("CCScale9Sprite: cannot load image '%s'", file ? file : "");
        return false;
    }
    if (!initWithBatchNode(nullptr, CCRectZero, false, CCRectZero)) return false;
    // A zero rectangle selects the whole texture.
    if (isZero(rect)) rect.size = texture->getContentSize();
    if (!setImage(texture, rect, false)) return false;
    // The base version is called directly; the dirty flag that the override would set is already
    // set by setImage.
    CCNodeRGBA::setContentSize(m_originalSize);
    m_preferredSize = m_originalSize;
    setCapInsets(capInsets);
    return true;
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect) { return initWithFile(file, rect, CCRectZero); }

bool CCScale9Sprite::initWithFile(CCRect capInsets, const char* file)
{
    return initWithFile(file, CCRectZero, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file) { return initWithFile(file, CCRectZero, CCRectZero); }

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets)
{
    CCTexture2D* texture = spriteFrame ? spriteFrame->getTexture() : nullptr;
    if (!texture) {
        CCLOG("CCScale9Sprite: %s", spriteFrame ? "the sprite frame's image cannot be loaded" : "no sprite frame");
        return false;
    }
    if (!initWithBatchNode(nullptr, CCRectZero, false, CCRectZero)) return false;
    if (!setImage(texture, spriteFrame->getRect(), spriteFrame->isRotated())) return false;
    CCNodeRGBA::setContentSize(m_originalSize);
    m_preferredSize = m_originalSize;
    setCapInsets(capInsets);
    return true;
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets)
{
    CCSpriteFrame* frame
        = spriteFrameName ? CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName) : nullptr;
    if (!frame) {
        CCLOG("CCScale9Sprite: unknown sprite frame '%s'", spriteFrameName ? spriteFrameName : "");
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, CCRectZero);
}

// Takes over the batch node's texture and resets the content size to that of the rectangle. It
// does no node setup, so on a new sprite it has to be reached through initWithBatchNode.
bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    CCTexture2D* texture = batchnode ? batchnode->getTexture() : nullptr;
    if (!texture) {
        CCLOG("CCScale9Sprite: batch node without a texture");
        return false;
    }
    if (isZero(rect)) rect.size = texture->getContentSize();
    if (!setImage(texture, rect, rotated)) return false;
    CCNodeRGBA::setContentSize(m_originalSize);
    m_preferredSize = m_originalSize;
    setCapInsets(capInsets);
    return true;
}

// Replaces the image only. m_capInsetsInternal still describes the old rectangle afterwards, so
// callers must follow up with setCapInsets; content size is theirs to decide as well.
bool CCScale9Sprite::setImage(CCTexture2D* texture, const CCRect& rect, bool rotated)
{
    if (!texture) return false;
    // The sprite owns one reference to its texture, given back in the destructor; setting the same
    // texture again leaves the count alone.
    if (texture != m_pTexture) {
        texture->retain();
        CC_SAFE_RELEASE(m_pTexture);
        m_pTexture = texture;
    }
    m_spriteRect = rect;
    m_bSpriteFrameRotated = rotated;
    m_originalSize = rect.size;
    bool premultiplied = texture->hasPremultipliedAlpha();
    // Premultiplied texels already contain their alpha, so the blend must not multiply by it
    // again, and updateColors has to scale the vertex colour by the opacity instead. Straight
    // alpha leaves that multiplication to the blend function.
    m_blendFunc
        = premultiplied ? ccBlendFunc {CC_BLEND_SRC, CC_BLEND_DST} : ccBlendFunc {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    m_bOpacityModifyRGB = premultiplied;
    m_positionsAreDirty = true;
    return true;
}

CCScale9Sprite* CCScale9Sprite::resizableSpriteWithCapInsets(CCRect capInsets)
{
    // Inside the lambda the plain members belong to this sprite and s is the new one. The copy
    // gets the image and its rotation but starts at the original size, without this sprite's
    // colour or content size. With no image here the result is null.
    return makeScale9([&](CCScale9Sprite* s) {
        if (!m_pTexture || !s->initWithBatchNode(nullptr, CCRectZero, false, CCRectZero)) return false;
        if (!s->setImage(m_pTexture, m_spriteRect, m_bSpriteFrameRotated)) return false;
        s->CCNodeRGBA::setContentSize(s->m_originalSize);
        s->m_preferredSize = s->m_originalSize;
        s->setCapInsets(capInsets);
        return true;
    });
}

void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* spriteFrame)
{
    CCTexture2D* texture = spriteFrame ? spriteFrame->getTexture() : nullptr;
    // An unusable frame keeps the current image and layout.
    if (!texture) {
        CCLOG("CCScale9Sprite: setSpriteFrame without a usable frame");
        return;
    }
    CCSize size = m_obContentSize;
    setImage(texture, spriteFrame->getRect(), spriteFrame->isRotated());
    m_insetLeft = m_insetTop = m_insetRight = m_insetBottom = 0;
    setCapInsets(CCRectZero);
    // Goes through the virtual setter, unlike the init paths. m_preferredSize is left untouched.
    setContentSize(size.equals(CCSizeZero) ? m_originalSize : size);
}

// ---- size and insets ----

void CCScale9Sprite::setContentSize(const CCSize& size)
{
    CCNodeRGBA::setContentSize(size);
    m_positionsAreDirty = true;
}

// Unlike setContentSize, this also records the value that getPreferredSize returns.
void CCScale9Sprite::setPreferredSize(CCSize preferredSize)
{
    setContentSize(preferredSize);
    m_preferredSize = preferredSize;
}

// Keeps the rectangle as given for getCapInsets and derives a clamped copy for the layout, so it
// must run again whenever m_originalSize changes.
void CCScale9Sprite::setCapInsets(CCRect capInsets)
{
    m_capInsets = capInsets;
    const float w = m_originalSize.width, h = m_originalSize.height;
    if (isZero(capInsets)) {
        // The middle third stretches.
        m_capInsetsInternal = CCRect(w / 3, h / 3, w / 3, h / 3);
        // The inset fields read 0 here although the layout uses thirds. A later setInsetLeft(10)
        // therefore starts from zeros: the left column becomes 10 wide and the right one vanishes,
        // instead of staying a third.
        m_insetLeft = m_insetTop = m_insetRight = m_insetBottom = 0;
    } else {
        float x0 = std::clamp(capInsets.origin.x, 0.f, w);
        float y0 = std::clamp(capInsets.origin.y, 0.f, h);
        // The lower bound x0 keeps the centre from getting a negative width. For a 90 wide image,
        // x 20 and width 30 give x1 = 50 and a right inset of 40; width 100 is cut to x1 = 90 and
        // a right inset of 0.
        float x1 = std::clamp(capInsets.origin.x + capInsets.size.width, x0, w);
        float y1 = std::clamp(capInsets.origin.y + capInsets.size.height, y0, h);
        m_capInsetsInternal = CCRect(x0, y0, x1 - x0, y1 - y0);
        m_insetLeft = x0;
        m_insetTop = y0;
        m_insetRight = w - x1;
        m_insetBottom = h - y1;
    }
    m_positionsAreDirty = true;
}

// Turns the four edge distances back into a centre rectangle and lets setCapInsets clamp it, which
// may rewrite the inset fields. On a 90 wide image, left 60 and right 60 give a width of -30, so
// the centre collapses at 60 and the right inset becomes 30.
void CCScale9Sprite::updateCapInset()
{
    CCRect insets;
    // With all four at zero the rectangle stays zero, which selects the middle third rather than a
    // centre covering the whole image.
    if (m_insetLeft != 0 || m_insetTop != 0 || m_insetRight != 0 || m_insetBottom != 0) {
        insets = CCRect(m_insetLeft, m_insetTop, m_originalSize.width - m_insetLeft - m_insetRight,
                        m_originalSize.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

void CCScale9Sprite::setInsetLeft(float insetLeft)
{
    m_insetLeft = insetLeft;
    updateCapInset();
}

void CCScale9Sprite::setInsetTop(float insetTop)
{
    m_insetTop = insetTop;
    updateCapInset();
}

void CCScale9Sprite::setInsetRight(float insetRight)
{
    m_insetRight = insetRight;
    updateCapInset();
}

void CCScale9Sprite::setInsetBottom(float insetBottom)
{
    m_insetBottom = insetBottom;
    updateCapInset();
}

// ---- geometry ----

ccTex2F CCScale9Sprite::texCoordAt(float lx, float ly) const
{
    // (lx, ly): a point of the upright image, from its top-left corner. A rotated frame is
    // stored turned clockwise, so image x runs down the atlas and image y runs right to left.
    float u, v;
    // m_originalSize is the upright size, so its height spans the atlas horizontally here. With a
    // height of 20, the image's top-left corner (0, 0) maps to 20 right of the stored rectangle's
    // origin, and its bottom-left corner (0, 20) to the origin itself.
    if (m_bSpriteFrameRotated) {
        u = m_spriteRect.origin.x + (m_originalSize.height - ly);
        v = m_spriteRect.origin.y + lx;
    } else {
        u = m_spriteRect.origin.x + lx;
        v = m_spriteRect.origin.y + ly;
    }
    float tw = (float)m_pTexture->getPixelsWide(), th = (float)m_pTexture->getPixelsHigh();
    return tex2(tw > 0 ? u / tw : 0, th > 0 ? v / th : 0);
}

// Rebuilds all nine quads from the current size, insets and image. Without a texture they stay
// zeroed, which is what getQuads then returns.
void CCScale9Sprite::updatePositions()
{
    m_positionsAreDirty = false;
    std::memset(m_quads, 0, sizeof(m_quads));
    if (!m_pTexture) return;

    const float w = m_originalSize.width, h = m_originalSize.height;
    const CCRect& c = m_capInsetsInternal;
    float left = c.origin.x, right = w - c.origin.x - c.size.width;
    float top = c.origin.y, bottom = h - c.origin.y - c.size.height;
    const float W = std::max(0.f, m_obContentSize.width), H = std::max(0.f, m_obContentSize.height);
    // Corners keep their size unless the node is smaller than both together.
    float sx = left + right > W && left + right > 0 ? W / (left + right) : 1.f;
    float sy = top + bottom > H && top + bottom > 0 ? H / (top + bottom) : 1.f;

    // Columns and rows of the grid: node space (y up) and image space (y down).
    const float xs[4] = {0, left * sx, W - right * sx, W};
    const float ys[4] = {H, H - top * sy, bottom * sy, 0};
    // Image positions are not scaled by sx or sy: shrunken corners still show their full part of
    // the image.
    const float lxs[4] = {0, left, w - right, w};
    const float lys[4] = {0, top, h - bottom, h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Row 0 is the top row. Neighbouring quads read the same grid entries, so their edges
            // meet exactly.
            ccV3F_C4B_T2F_Quad& q = m_quads[row * 3 + col];
            q.tl.vertices = vertex3(xs[col], ys[row], 0);
            q.tr.vertices = vertex3(xs[col + 1], ys[row], 0);
            q.bl.vertices = vertex3(xs[col], ys[row + 1], 0);
            q.br.vertices = vertex3(xs[col + 1], ys[row + 1], 0);
            q.tl.texCoords = texCoordAt(lxs[col], lys[row]);
            q.tr.texCoords = texCoordAt(lxs[col + 1], lys[row]);
            q.bl.texCoords = texCoordAt(lxs[col], lys[row + 1]);
            q.br.texCoords = texCoordAt(lxs[col + 1], lys[row + 1]);
        }
    }
    // The memset above wiped the colours along with the positions, so they have to be written
    // again.
    updateColors();
}

const ccV3F_C4B_T2F_Quad* CCScale9Sprite::getQuads()
{
    if (m_positionsAreDirty) updatePositions();
    return m_quads;
}

void CCScale9Sprite::draw()
{
    if (!m_pTexture) return;
    // Laying out here means that several size or inset changes between two draws cost a single
    // rebuild.
    if (m_positionsAreDirty) updatePositions();
    CCSpriteRenderer::drawQuads(this, m_pTexture, m_blendFunc, m_quads, 9);
}

// ---- colour ----

void CCScale9Sprite::updateColors()
{
    ccColor4B color = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    if (m_bOpacityModifyRGB) {
        // The product is computed as int and divided before the cast, so it cannot overflow a
        // byte: 200 at opacity 128 gives 25600 / 255 = 100.
        color.r = (GLubyte)(color.r * _displayedOpacity / 255);
        color.g = (GLubyte)(color.g * _displayedOpacity / 255);
        color.b = (GLubyte)(color.b * _displayedOpacity / 255);
    }
    // One colour for all corners of all quads; positions stay as they are, so no new layout is
    // needed.
    for (ccV3F_C4B_T2F_Quad& q : m_quads) q.tl.colors = q.tr.colors = q.bl.colors = q.br.colors = color;
}

void CCScale9Sprite::setColor(const ccColor3B& color)
{
    // The base class goes first because updateColors reads the displayed values it maintains; the
    // three setters below rely on the same order.
    CCNodeRGBA::setColor(color);
    updateColors();
}

void CCScale9Sprite::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    updateColors();
}

void CCScale9Sprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColors();
}

void CCScale9Sprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColors();
}

void CCScale9Sprite::setOpacityModifyRGB(bool bValue)
{
    // Holds until the next setImage, which sets the flag again from the texture.
    m_bOpacityModifyRGB = bValue;
    updateColors();
}

} // namespace cocos2d::extension
