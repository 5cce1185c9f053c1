/*
 * Lays out text in a TTF font and draws it as glyph quads from a shared atlas or, with a stroke or
 * shadow at full opacity, as one quad showing a finished picture from the label cache. Changes to
 * the text, font, box or style go through relayout(), which arranges the raster and marks the
 * quads and the cached picture stale. draw() starts with prepareQuads(), which compares stored
 * generations and the tint with the current ones and rebuilds what no longer matches. It then
 * tries drawFromCache() and falls back to submitting the layers page by page.
 */
#include "label/CCLabelTTF.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/ccMacros.h"
#include "label/CCFontCache.h"
#include "label/CCFontRegistry.h"
#include "label/CCGlyphAtlas.h"
#include "label/CCGlyphTextures.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

namespace {

// The engine's historical default face name; any unmapped name gets the default font.
const char* const kDefaultFontName = "Arial";

// Shared tail of the create functions: the caller gets an autoreleased label and must retain it to
// keep it. Null comes back only when init fails; a missing font still gives a label, an empty one.
template <typename Init>
CCLabelTTF* makeTTFLabel(Init init)
{
    auto* label = new CCLabelTTF();
    if (init(label)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

} // namespace

CCLabelTTF::CCLabelTTF() = default;

CCLabelTTF::~CCLabelTTF() = default;

// The text lives in a member buffer, so the next call overwrites it, and a long font name is cut
// to fit.
const char* CCLabelTTF::description()
{
    std::snprintf(m_description, sizeof(m_description), "<CCLabelTTF | FontName = %s, FontSize = %.1f>",
                  m_pFontName.c_str(), m_fFontSize);
    return m_description;
}

CCLabelTTF* CCLabelTTF::create()
{
    return makeTTFLabel([](CCLabelTTF* l) { return l->init(); });
}

// Centred, unlike initWithString(string, fontName, fontSize): multi-line text and a later
// setDimensions centre their lines.
CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return makeTTFLabel([&](CCLabelTTF* l) {
        return l->initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter,
                                 kCCVerticalTextAlignmentTop);
    });
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment)
{
    return makeTTFLabel(
        [&](CCLabelTTF* l) { return l->initWithString(string, fontName, fontSize, dimensions, hAlignment); });
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    return makeTTFLabel([&](CCLabelTTF* l) {
        return l->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

// The definition is only read: its values are copied into the label.
CCLabelTTF* CCLabelTTF::createWithFontDefinition(const char* string, ccFontDefinition& textDefinition)
{
    return makeTTFLabel([&](CCLabelTTF* l) { return l->initWithStringAndTextDefinition(string, textDefinition); });
}

bool CCLabelTTF::init() { return initWithString("", kDefaultFontName, 12); }

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

// The other string initialisers end here. A null string or font name counts as empty, and members
// are set directly so that a single relayout() at the end sees them all.
bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    if (!CCSprite::init()) return false;
    m_bInitialized = false;
    // A negative side becomes 0, which means that side of the box takes the text's size.
    m_tDimensions = CCSize(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_pFontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    m_string = string ? string : "";
    m_bInitialized = true;
    relayout();
    return true;
}

bool CCLabelTTF::initWithStringAndTextDefinition(const char* string, ccFontDefinition& textDefinition)
{
    if (!CCSprite::init()) return false;
    m_bInitialized = false;
    m_string = string ? string : "";
    // Ends in relayout(), which returns at once while m_bInitialized is false; the text is laid
    // out once, below.
    setTextDefinition(&textDefinition);
    m_bInitialized = true;
    relayout();
    return true;
}

// Copies the whole definition and lays out again without comparing, so even an equal definition
// costs a layout. Null is ignored. The shadow opacity is kept as given; currentStyle() brings it
// into range.
void CCLabelTTF::setTextDefinition(ccFontDefinition* def)
{
    if (!def) return;
    m_pFontName = def->m_fontName;
    m_fFontSize = (float)def->m_fontSize;
    m_tDimensions = CCSize(std::max(0.f, def->m_dimensions.width), std::max(0.f, def->m_dimensions.height));
    m_hAlignment = def->m_alignment;
    m_vAlignment = def->m_vertAlignment;
    m_textFillColor = def->m_fontFillColor;
    m_shadowEnabled = def->m_shadow.m_shadowEnabled;
    m_shadowOffset = def->m_shadow.m_shadowOffset;
    m_shadowBlur = def->m_shadow.m_shadowBlur;
    m_shadowOpacity = def->m_shadow.m_shadowOpacity;
    m_strokeEnabled = def->m_stroke.m_strokeEnabled;
    m_strokeColor = def->m_stroke.m_strokeColor;
    m_strokeSize = def->m_stroke.m_strokeSize;
    relayout();
}

// Refills one member and returns its address: the label owns it, and the next call overwrites it.
// The size is cut to a whole number, so 12.5 comes back as 12 and a round trip through
// setTextDefinition() loses the fraction.
ccFontDefinition* CCLabelTTF::getTextDefinition()
{
    m_definition = ccFontDefinition();
    m_definition.m_fontName = m_pFontName;
    m_definition.m_fontSize = (int)m_fFontSize;
    m_definition.m_dimensions = m_tDimensions;
    m_definition.m_alignment = m_hAlignment;
    m_definition.m_vertAlignment = m_vAlignment;
    m_definition.m_fontFillColor = m_textFillColor;
    m_definition.m_shadow.m_shadowEnabled = m_shadowEnabled;
    m_definition.m_shadow.m_shadowOffset = m_shadowOffset;
    m_definition.m_shadow.m_shadowBlur = m_shadowBlur;
    m_definition.m_shadow.m_shadowOpacity = m_shadowOpacity;
    m_definition.m_stroke.m_strokeEnabled = m_strokeEnabled;
    m_definition.m_stroke.m_strokeColor = m_strokeColor;
    m_definition.m_stroke.m_strokeSize = m_strokeSize;
    return &m_definition;
}

// ---- effects ----

void CCLabelTTF::enableShadow(const CCSize& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture)
{
    m_shadowEnabled = true;
    m_shadowOffset = shadowOffset;
    m_shadowOpacity = shadowOpacity;
    m_shadowBlur = shadowBlur;
    if (mustUpdateTexture) relayout();
}

void CCLabelTTF::disableShadow(bool mustUpdateTexture)
{
    if (!m_shadowEnabled) return;
    m_shadowEnabled = false;
    if (mustUpdateTexture) relayout();
}

// Unlike the disable functions, this does not check for a change. With mustUpdateTexture false the
// raster keeps its old style until the next relayout().
void CCLabelTTF::enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture)
{
    m_strokeEnabled = true;
    m_strokeColor = strokeColor;
    m_strokeSize = strokeSize;
    if (mustUpdateTexture) relayout();
}

void CCLabelTTF::disableStroke(bool mustUpdateTexture)
{
    if (!m_strokeEnabled) return;
    m_strokeEnabled = false;
    if (mustUpdateTexture) relayout();
}

void CCLabelTTF::setFontFillColor(const ccColor3B& tintColor, bool mustUpdateTexture)
{
    if (m_textFillColor == tintColor) return;
    m_textFillColor = tintColor;
    if (mustUpdateTexture) relayout();
}

// Turns the raw settings into what the raster takes. A stroke size of 0 or less means no stroke.
// Shadow opacity 0.5 stays 0.5, 128 becomes about 0.502, 300 is capped at 1, and exactly 1 means
// fully opaque.
CCTextStyle CCLabelTTF::currentStyle() const
{
    CCTextStyle style;
    style.fill = m_textFillColor;
    style.stroke = m_strokeEnabled && m_strokeSize > 0;
    style.strokeColor = m_strokeColor;
    style.strokeSize = m_strokeSize;
    style.shadow = m_shadowEnabled;
    style.shadowOffset = m_shadowOffset;
    style.shadowBlur = std::max(0.f, m_shadowBlur);
    // The engine took 0..1; callers also pass 0..255.
    style.shadowOpacity
        = m_shadowOpacity > 1.f ? std::min(1.f, m_shadowOpacity / 255.f) : std::max(0.f, m_shadowOpacity);
    return style;
}

// ---- text and box ----

void CCLabelTTF::setString(const char* label)
{
    std::string text = label ? label : "";
    if (text == m_string) return;
    m_string = std::move(text);
    relayout();
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment)
{
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    relayout();
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment)
{
    if (verticalAlignment == m_vAlignment) return;
    m_vAlignment = verticalAlignment;
    relayout();
}

void CCLabelTTF::setDimensions(const CCSize& dim)
{
    // Clamped before comparing, so a negative side equals a stored 0 and causes no layout.
    CCSize d(std::max(0.f, dim.width), std::max(0.f, dim.height));
    if (d.equals(m_tDimensions)) return;
    m_tDimensions = d;
    relayout();
}

void CCLabelTTF::setFontSize(float fontSize)
{
    if (fontSize == m_fFontSize) return;
    m_fFontSize = fontSize;
    relayout();
}

void CCLabelTTF::setFontName(const char* fontName)
{
    std::string name = fontName ? fontName : "";
    if (name == m_pFontName) return;
    m_pFontName = std::move(name);
    relayout();
}

// Rebuilds layout, box and raster in that order, each step reading the one before. Quads and
// cached picture are only marked stale here; they are made at the next draw, so several changes
// between two frames paint once.
void CCLabelTTF::relayout()
{
    if (!m_bInitialized) return;
    // Recorded before the faces are fetched, so a cache change during the fetch still shows as a
    // mismatch in prepareQuads().
    m_fontGeneration = CCFontCache::generation();
    std::vector<CCFontFace*> faces;
    if (m_fFontSize > 0) {
        const std::vector<std::string>& files = CCFontRegistry::sharedRegistry()->filesForFont(m_pFontName);
        faces = CCFontCache::sharedFontCache()->faces(files, m_fFontSize);
    }
    if (!m_layout.layout(m_string, faces, m_tDimensions.width) && !m_string.empty()) {
        CCLOG("CCLabelTTF: no usable font for '%s' at size %.1f; the label stays empty", m_pFontName.c_str(),
              m_fFontSize);
    }
    CCSize text = m_layout.textSize();
    // Each side is chosen on its own: dimensions 200 x 0 with text measuring 150 x 40 give a box
    // of 200 x 40.
    m_box = CCSize(m_tDimensions.width > 0 ? m_tDimensions.width : text.width,
                   m_tDimensions.height > 0 ? m_tDimensions.height : text.height);
    m_raster.arrange(m_layout, m_box, m_tDimensions.width > 0, m_tDimensions.height > 0, m_hAlignment, m_vAlignment,
                     currentStyle());
    placeTexture();
    m_bQuadsDirty = true;
    // m_picture is kept: repaintCache() compares it with the new raster to repaint only the part
    // that changed.
    m_cachePainted = false;
}

void CCLabelTTF::placeTexture()
{
    // The bitmap's box sits at the margins from its top-left corner; the sprite offset moves
    // the quad so that box covers the content box.
    const float w = (float)m_raster.width(), h = (float)m_raster.height();
    // Distance from the box's centre to the bitmap's centre. For a 100 x 20 box, margins of 3 and
    // a 108 x 28 bitmap: x = 4 - 3 = 1 and y = -4 + 3 = -1.
    m_obUnflippedOffsetPositionFromCenter = CCPoint((w - m_box.width) / 2 - (float)m_raster.marginX(),
                                                    (m_box.height - h) / 2 + (float)m_raster.marginY());
    // The quad takes the bitmap's size, while the content size stays the box, so margins for
    // stroke and shadow do not shift neighbours placed by content size.
    setTextureRect(CCRect(0, 0, w, h), false, m_box);
}

// Brings layout, quads and page texture up to date; false means there is nothing to draw now. Tint
// and flips are part of the comparison because they are built into the quads, so a colour change
// needs no relayout().
bool CCLabelTTF::prepareQuads()
{
    if (m_fontGeneration != CCFontCache::generation()) relayout();
    if (m_raster.empty()) {
        m_quads.clear();
        m_quadPages.clear();
        m_bQuadsDirty = false;
        if (m_pobTexture) setTexture(nullptr);
        return false;
    }
    auto currentTint = [&] {
        CCTextRasterizer::Tint tint;
        tint.color = _displayedColor;
        tint.opacity = _displayedOpacity;
        tint.premultiply = m_bOpacityModifyRGB;
        tint.flipX = m_bFlipX;
        tint.flipY = m_bFlipY;
        return tint;
    };
    auto sameTint = [](const CCTextRasterizer::Tint& a, const CCTextRasterizer::Tint& b) {
        return a.color == b.color && a.opacity == b.opacity && a.premultiply == b.premultiply && a.flipX == b.flipX
            && a.flipY == b.flipY;
    };
    auto upToDate = [&] {
        return !m_bQuadsDirty && sameTint(currentTint(), m_quadTint) && m_atlasGeneration == CCGlyphAtlas::generation();
    };
    // Quads made for a texture are only made with a GL context; asking for the context costs
    // a system call, too much for every label on every frame.
    if (m_pobTexture && upToDate()) return true;
    // Without a context the stale state stays as it is, and a later call tries again.
    if (!CCSpriteRenderer::hasCurrentContext()) return false;
    CCGlyphAtlas* atlas = CCGlyphAtlas::sharedGlyphAtlas();
    // Again when the atlas started over while glyphs were added, or when the page texture
    // turned out to need the other colour form (premultiplied or not).
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (upToDate()) break;
        // Taken before building: if the atlas starts over during buildQuads(), the generations
        // differ and the next attempt rebuilds quads whose texture coordinates are gone.
        m_atlasGeneration = CCGlyphAtlas::generation();
        m_quadTint = currentTint();
        m_bQuadsDirty = !m_raster.buildQuads(*atlas, m_box, m_quadTint, m_quads, m_quadPages);
        CCTexture2D* first = m_quadPages.empty() ? nullptr : CCGlyphTextures::pageTexture(*atlas, m_quadPages.front());
        // The atlas is premultiplied: setting it picks the matching blend function.
        if (first != m_pobTexture) setTexture(first);
    }
    return m_pobTexture != nullptr;
}

namespace {

// Areas count rows down from the top, nodes count up from the bottom. In a box 30 high, rows 4 to
// 14 become y = 16 with height 10. An empty area gives a zero rect.
CCRect nodeRect(const CCTextRasterizer::Area& area, const CCSize& box)
{
    if (area.empty()) return CCRectZero;
    return CCRect((float)area.x0, box.height - (float)area.y1, (float)(area.x1 - area.x0), (float)(area.y1 - area.y0));
}

} // namespace

CCRect CCLabelTTF::getLetterBox() const { return nodeRect(m_raster.letters(), m_box); }

CCRect CCLabelTTF::getInkBox() const { return nodeRect(m_raster.ink(), m_box); }

bool CCLabelTTF::splitsAWord() const
{
    for (const CCTextLine& line : m_layout.lines())
        if (line.splitsWord) return true;
    return false;
}

// Returns a shared atlas page, not an image of this label; with several pages, the one of the
// first quad. It may be null for an empty label or before there is a GL context.
CCTexture2D* CCLabelTTF::getTexture()
{
    prepareQuads();
    return m_pobTexture;
}

void CCLabelTTF::draw()
{
    // prepareQuads() must run before drawFromCache() too: it redoes the layout after a font cache
    // change, and setting the atlas texture picks the blend function both paths use.
    if (m_pobBatchNode || !prepareQuads()) return;
    if (drawFromCache()) return;
    CCGlyphAtlas* atlas = CCGlyphAtlas::sharedGlyphAtlas();
    // One submission per run of quads on the same page (almost always one).
    for (size_t start = 0; start < m_quads.size();) {
        size_t end = start + 1;
        while (end < m_quads.size() && m_quadPages[end] == m_quadPages[start]) ++end;
        // Quads on pages 0, 0, 1 give two submissions, of 2 and 1 quads. A run whose page has no
        // texture is skipped.
        if (CCTexture2D* page = CCGlyphTextures::pageTexture(*atlas, m_quadPages[start]))
            CCSpriteRenderer::drawQuads(this, page, m_sBlendFunc, &m_quads[start], (unsigned int)(end - start));
        start = end;
    }
}

bool CCLabelTTF::drawFromCache()
{
    const bool decorated = (m_strokeEnabled && m_strokeSize > 0) || m_shadowEnabled;
    // Fading draws the layers: each fades on its own, as it always has.
    if (!decorated || _displayedOpacity != 255 || !CCLabelCache::isEnabled()) return false;
    CCLabelCache* cache = CCLabelCache::sharedLabelCache();
    // A label with a slot most likely fits its new picture there; one without waits while the
    // cache is full.
    const bool hasSlot = cache->isValid(m_cacheSlot);
    // Paints when the text changed or the slot was dropped. wantsPicture() counts refused tries,
    // so it is asked only for a label without a slot. Any failure here leaves the label to its
    // layers.
    if ((!m_cachePainted || !hasSlot) && !((hasSlot || cache->wantsPicture()) && paintCache(*cache))) return false;
    CCTexture2D* texture = cache->texture(m_cacheSlot.page);
    if (!texture) return false;
    const float pageW = (float)cache->width(m_cacheSlot.page), pageH = (float)cache->height(m_cacheSlot.page);

    // The picture covers the text's bitmap: the box plus its margins, in node space.
    const float w = (float)m_cacheSlot.width, h = (float)m_cacheSlot.height;
    // With a box 20 high, margins of 3 and a picture 26 high, y runs from -3 to 23.
    const float x0 = (float)-m_raster.marginX(), y1 = m_box.height + (float)m_raster.marginY();
    const float y0 = y1 - h, x1 = x0 + w;
    // Worked out from the page's present size at each draw, because a page may grow while slots
    // keep their texels: texel 512 is u = 0.5 on a page 1024 wide and 0.25 once it is 2048 wide.
    const float u0 = (float)m_cacheSlot.x / pageW, u1 = u0 + w / pageW;
    const float v0 = (float)m_cacheSlot.y / pageH, v1 = v0 + h / pageH;
    // Flips mirror about the box, not the picture, so uneven margins change sides: in a box 100
    // wide, x = -3 becomes 103.
    auto nodeX = [&](float x) { return m_bFlipX ? m_box.width - x : x; };
    auto nodeY = [&](float y) { return m_bFlipY ? m_box.height - y : y; };
    // Opacity is 255 on this path, so the colour needs no premultiplying.
    ccColor4B color = {_displayedColor.r, _displayedColor.g, _displayedColor.b, 255};
    ccV3F_C4B_T2F_Quad quad;
    quad.tl = {vertex3(nodeX(x0), nodeY(y1), 0), color, tex2(u0, v1)};
    quad.bl = {vertex3(nodeX(x0), nodeY(y0), 0), color, tex2(u0, v0)};
    quad.tr = {vertex3(nodeX(x1), nodeY(y1), 0), color, tex2(u1, v1)};
    quad.br = {vertex3(nodeX(x1), nodeY(y0), 0), color, tex2(u1, v0)};
    CCSpriteRenderer::drawQuads(this, texture, m_sBlendFunc, &quad, 1);
    cache->noteUse(m_cacheSlot);
    return true;
}

// Tries a partial repaint first, then paints the whole picture and stores it. m_cachePainted
// becomes true only once the slot holds the current text.
bool CCLabelTTF::paintCache(CCLabelCache& cache)
{
    m_cachePainted = false;
    if (repaintCache(cache)) {
        m_cachePainted = true;
        return true;
    }
    // Labels painted once share one buffer: pictures are painted one at a time on the main
    // thread.
    static std::vector<uint8_t> shared;
    // From the second full painting on, the label keeps its own pixels for partial repaints. That
    // costs width x height x 4 bytes, 32,000 for a 200 x 40 picture, which text that never changes
    // does not pay.
    const bool keep = ++m_paintCount > 1;
    std::vector<uint8_t>& picture = keep ? m_picture : shared;
    m_picture.clear();
    CCGlyphAtlas* atlas = CCGlyphAtlas::sharedGlyphAtlas();
    bool complete = false;
    for (int attempt = 0; attempt < 3 && !complete; ++attempt) complete = m_raster.paint(*atlas, picture);
    if (!complete) {
        m_picture.clear();
        return false;
    }
    // Must describe exactly what m_picture shows, since the next changedArea() measures against
    // it. It holds even if the store below fails.
    if (keep) m_pictureRaster = m_raster;
    if (!cache.store(picture.data(), m_raster.width(), m_raster.height(), m_cacheSlot)) return false;
    m_cachePainted = true;
    return true;
}

// Updates the kept picture in place and sends only the changed part. On false, paintCache() paints
// everything, so giving up here is harmless to the result.
bool CCLabelTTF::repaintCache(CCLabelCache& cache)
{
    CCTextRasterizer::Area area;
    if (m_picture.empty() || !m_raster.changedArea(m_pictureRaster, area)) return false;
    const int w = m_raster.width(), h = m_raster.height(), keptW = std::min(w, m_pictureRaster.width());
    // Rows are packed without gaps, so a new width moves every row start: going from 100 to 102
    // wide, row 3 moves from byte 1200 to byte 1224.
    if (w != m_pictureRaster.width()) {
        // Same rows, a column more or less on the right (repainted below).
        std::vector<uint8_t> resized((size_t)w * h * 4, 0);
        for (int y = 0; y < h; ++y)
            std::copy_n(&m_picture[(size_t)y * m_pictureRaster.width() * 4], (size_t)keptW * 4,
                        &resized[(size_t)y * w * 4]);
        m_picture.swap(resized);
    }
    CCGlyphAtlas* atlas = CCGlyphAtlas::sharedGlyphAtlas();
    bool complete = false;
    for (int attempt = 0; attempt < 3 && !complete; ++attempt)
        complete = m_raster.repaint(*atlas, m_picture.data(), area);
    if (!complete) {
        // Partly repainted: the kept picture shows neither text.
        m_picture.clear();
        return false;
    }
    // Set before sending: the pixels already show the new text, whether or not the cache takes
    // them.
    m_pictureRaster = m_raster;
    // A slot lost when the cache started over takes the whole (already repainted) picture.
    if (cache.update(m_picture.data(), w, h, area.x0, area.y0, area.x1, area.y1, m_cacheSlot)) return true;
    // Also reached when the picture no longer fits its slot's width; store() then finds another
    // slot, or clears this one and returns false.
    return cache.store(m_picture.data(), w, h, m_cacheSlot);
}

} // namespace cocos2d
