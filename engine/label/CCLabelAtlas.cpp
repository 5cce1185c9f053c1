/*
 * Draws a string as a row of quads cut from a texture of equal cells. The create functions go
 * through one helper to an initWithString; the plist and image-file forms reduce their input to a
 * texture with a cell size, or fall back to initEmpty when something is missing. The texture form
 * sets up the base node and then calls setString, which stores the text, has updateAtlasValues
 * rebuild the quads and sets the content size.
 */
#include "label/CCLabelAtlas.h"

#include <filesystem>

#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {

// Runs init on a new label and hands it out autoreleased; when init returns false the label is
// deleted and the caller gets null.
template <typename Init>
CCLabelAtlas* makeAtlasLabel(Init init)
{
    auto* label = new CCLabelAtlas();
    if (init(label)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

} // namespace

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    return makeAtlasLabel(
        [&](CCLabelAtlas* l) { return l->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap); });
}

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* fntFile)
{
    return makeAtlasLabel([&](CCLabelAtlas* l) { return l->initWithString(string, fntFile); });
}

// Fallback for failed input: the node has no texture and no size but keeps the text, so getString
// still returns it. False means that the base node itself failed to initialise.
bool CCLabelAtlas::initEmpty(const char* string)
{
    if (!CCAtlasNode::initWithTexture(nullptr, 0, 0, 0)) return false;
    m_sString = string ? string : "";
    setContentSize(CCSizeZero);
    return true;
}

bool CCLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    CCTexture2D* texture
        = charMapFile && *charMapFile ? CCTextureCache::sharedTextureCache()->addImage(charMapFile) : nullptr;
    if (!texture) {
        CCLOG("CCLabelAtlas: cannot load character map '%s'; the label stays empty", charMapFile ? charMapFile : "");
        return initEmpty(string);
    }
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool CCLabelAtlas::initWithString(const char* string, const char* fntFile)
{
    std::string path = fntFile ? CCFileUtils::sharedFileUtils()->fullPathForFilename(fntFile) : std::string();
    CCDictionary* dict = path.empty() ? nullptr : CCDictionary::createWithContentsOfFile(path.c_str());
    // All four keys must be present before their values are read. "version" is not among them, and
    // a value other than 1 is only logged.
    if (!dict || !dict->objectForKey("textureFilename") || !dict->objectForKey("itemWidth")
        || !dict->objectForKey("itemHeight") || !dict->objectForKey("firstChar")) {
        CCLOG("CCLabelAtlas: '%s' is not a character map description; the label stays empty", fntFile ? fntFile : "");
        return initEmpty(string);
    }
    if (dict->valueForKey("version")->intValue() != 1) {
        CCLOG("CCLabelAtlas: '%s' has an unknown version; reading it as version 1", fntFile);
    }
    std::filesystem::path texture(dict->valueForKey("textureFilename")->getCString());
    // A relative name is taken from the plist's folder: "../img/d.png" in "fonts/d.plist" becomes
    // "img/d.png" after normalising.
    if (texture.is_relative()) texture = std::filesystem::path(path).parent_path() / texture;
    int width = dict->valueForKey("itemWidth")->intValue();
    int height = dict->valueForKey("itemHeight")->intValue();
    int first = dict->valueForKey("firstChar")->intValue();
    // Checked while still signed, because a negative value cast to unsigned would turn into a huge
    // one.
    if (width <= 0 || height <= 0 || first < 0) {
        CCLOG("CCLabelAtlas: '%s' has a bad cell size or first character; the label stays empty", fntFile);
        return initEmpty(string);
    }
    return initWithString(string, texture.lexically_normal().string().c_str(), (unsigned)width, (unsigned)height,
                          (unsigned)first);
}

bool CCLabelAtlas::initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    if (!texture || itemWidth == 0 || itemHeight == 0) {
        CCLOG("CCLabelAtlas: no texture or an empty cell size; the label stays empty");
        return initEmpty(string);
    }
    std::string text = string ? string : "";
    // The base must know the texture and cell size before setString, whose quads and content size
    // are computed from them.
    if (!CCAtlasNode::initWithTexture(texture, itemWidth, itemHeight, (unsigned int)text.size())) return false;
    m_uMapStartChar = startCharMap;
    m_sString.clear();
    setString(text.c_str());
    return true;
}

void CCLabelAtlas::setString(const char* label)
{
    m_sString = label ? label : "";
    updateAtlasValues();
    setContentSize(CCSize((float)(m_sString.size() * m_uItemWidth), m_sString.empty() ? 0.f : (float)m_uItemHeight));
}

void CCLabelAtlas::updateAtlasValues()
{
    const size_t n = m_sString.size();
    m_quads.assign(n, ccV3F_C4B_T2F_Quad());
    m_uQuadsToDraw = 0;
    // Without a texture or a whole cell there is nothing to draw, and zero items per row would
    // make the index division below divide by zero.
    if (!m_pTexture || m_uItemsPerRow == 0 || m_uItemsPerColumn == 0) {
        m_quads.clear();
        return;
    }
    const float texW = (float)m_pTexture->getPixelsWide();
    const float texH = (float)m_pTexture->getPixelsHigh();
    const unsigned int cells = m_uItemsPerRow * m_uItemsPerColumn;
    const ccColor4B color = quadColor();
    for (size_t i = 0; i < n; ++i) {
        ccV3F_C4B_T2F_Quad& q = m_quads[i];
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = color;
        // Going through unsigned char keeps bytes from 0x80 up positive. With a map starting at
        // 32, 'A' (65) gives index 33; at 16 cells per row that is row 2, column 1.
        int index = (int)(unsigned char)m_sString[i] - (int)m_uMapStartChar;
        if (index < 0 || (unsigned int)index >= cells) continue; // a zero-area quad
        float row = (float)(index / m_uItemsPerRow), col = (float)(index % m_uItemsPerRow);
        // Cell edges as fractions of the texture: column 1 of 16-pixel cells in a 256-pixel-wide
        // texture runs from 0.0625 to 0.125.
        float left = col * m_uItemWidth / texW, right = left + m_uItemWidth / texW;
        float top = row * m_uItemHeight / texH, bottom = top + m_uItemHeight / texH;
        float x1 = (float)(i * m_uItemWidth), x2 = x1 + m_uItemWidth, y2 = (float)m_uItemHeight;
        q.tl.texCoords = tex2(left, top);
        q.tr.texCoords = tex2(right, top);
        q.bl.texCoords = tex2(left, bottom);
        q.br.texCoords = tex2(right, bottom);
        q.bl.vertices = vertex3(x1, 0, 0);
        q.br.vertices = vertex3(x2, 0, 0);
        q.tl.vertices = vertex3(x1, y2, 0);
        q.tr.vertices = vertex3(x2, y2, 0);
    }
    // Skipped bytes are counted too, so quad i stays the quad of byte i.
    m_uQuadsToDraw = (unsigned int)n;
}

} // namespace cocos2d
