/*
 * Lays out UTF-8 text in a bitmap font, with one child sprite per visible character in a sprite
 * batch. loadFont sets the configuration and its page texture together. Changes of text, width,
 * alignment, breaking mode or font end in createFontChars, which decodes the string, has wrapLines
 * split it and places the sprites. A sprite's tag is its character's index in the decoded text,
 * which lets the next layout reuse it. Colour and opacity are combined with the parent's and
 * passed to the children without a new layout.
 */
#include "label/CCLabelBMFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "base/ccMacros.h"
#include "label/CCTextLayout.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"

namespace cocos2d {

namespace {

// Lines may break at these, and they are trimmed at a break. A no-break space (U+00A0) is not
// listed, so it counts as part of a word.
bool isBMFontSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// One log line per font and missing character, not one per frame.
void reportMissing(const std::string& font, uint32_t c)
{
    static std::set<std::pair<std::string, uint32_t>> reported;
    // Once 4096 pairs are stored, further ones go unlogged, which bounds the set's memory.
    if (reported.size() < 4096 && reported.insert({font, c}).second) {
        CCLOG("CCLabelBMFont: '%s' has no character U+%04X; skipped", font.c_str(), (unsigned)c);
    }
}

} // namespace

CCLabelBMFont::CCLabelBMFont() = default;

CCLabelBMFont::~CCLabelBMFont() { CC_SAFE_RELEASE(m_pConfiguration); }

// Labels hold their own reference from loadFont, so those already made keep their configuration.
void CCLabelBMFont::purgeCachedData() { FNTConfigRemoveCache(); }

CCLabelBMFont* CCLabelBMFont::create()
{
    auto* label = new CCLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile)
{
    return create(str, fntFile, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width)
{
    return create(str, fntFile, width, kCCTextAlignmentLeft, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width, CCTextAlignment alignment)
{
    return create(str, fntFile, width, alignment, CCPointZero);
}

// The other forms with text end here. A font that fails to load still gives an empty label; null
// means that the sprite batch could not be initialised.
CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                     CCPoint imageOffset)
{
    auto* label = new CCLabelBMFont();
    if (label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool CCLabelBMFont::init() { return initWithString(nullptr, nullptr, kCCLabelAutomaticWidth, kCCTextAlignmentLeft); }

// Replaces the font only after both the configuration and its page image were found, so a failure
// leaves the fields as they were. Callers pass a non-null name.
bool CCLabelBMFont::loadFont(const char* fntFile)
{
    CCBMFontConfiguration* config = FNTConfigLoadFile(fntFile);
    if (!config) {
        CCLOG("CCLabelBMFont: cannot load bitmap font '%s'; the label stays empty", fntFile);
        return false;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(config->getAtlasName());
    if (!texture) {
        CCLOG("CCLabelBMFont: cannot load page image '%s' of '%s'; the label stays empty", config->getAtlasName(),
              fntFile);
        return false;
    }
    // Retained before the old one is released: both may be the same object, which the release
    // could otherwise free.
    config->retain();
    CC_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = config;
    m_sFntFile = fntFile;
    setTexture(texture);
    // With premultiplied texels a fade must scale the colour as well as the alpha. Each successful
    // load sets this flag afresh, over a value given to setOpacityModifyRGB.
    m_bIsOpacityModifyRGB = texture->hasPremultipliedAlpha();
    return true;
}

bool CCLabelBMFont::initWithString(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                   CCPoint imageOffset)
{
    // Cleared first so that a font that fails to load leaves no configuration; createFontChars
    // then shows nothing.
    CC_SAFE_RELEASE_NULL(m_pConfiguration);
    m_sFntFile.clear();
    bool loaded = false;
    if (fntFile && *fntFile) {
        CCBMFontConfiguration* config = FNTConfigLoadFile(fntFile);
        CCTexture2D* texture
            = config ? CCTextureCache::sharedTextureCache()->addImage(config->getAtlasName()) : nullptr;
        // The batch is initialised before loadFont, which calls setTexture on it. The byte count
        // serves as capacity: a UTF-8 character takes at least one byte, so it covers every
        // sprite.
        if (texture && CCSpriteBatchNode::initWithTexture(texture, (unsigned int)(str ? std::strlen(str) : 0))) {
            loaded = loadFont(fntFile);
        } else if (!config) {
            CCLOG("CCLabelBMFont: cannot load bitmap font '%s'; the label stays empty", fntFile);
        } else {
            CCLOG("CCLabelBMFont: cannot load page image '%s' of '%s'; the label stays empty", config->getAtlasName(),
                  fntFile);
        }
    }
    if (!loaded && !CCSpriteBatchNode::init()) return false;

    // These are set before setString at the end, because the layout reads width, alignment and
    // offset, and new sprites take the displayed colour and opacity.
    m_fWidth = width;
    m_pAlignment = alignment;
    m_tImageOffset = imageOffset;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = ccWHITE;
    m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_sInitialString.clear();
    setString(str ? str : "", true);
    return true;
}

// ---- text ----

void CCLabelBMFont::setString(const char* newString) { setString(newString, true); }

void CCLabelBMFont::setString(const char* newString, bool needUpdateLabel)
{
    m_sInitialString = newString ? newString : "";
    createFontChars();
}

void CCLabelBMFont::updateLabel() { createFontChars(); }

void CCLabelBMFont::setAlignment(CCTextAlignment alignment)
{
    m_pAlignment = alignment;
    updateLabel();
}

void CCLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void CCLabelBMFont::setFntFile(const char* fntFile)
{
    if (!fntFile || m_sFntFile == fntFile) return;
    // Children go before the texture changes, since a batch node draws its sprites with one
    // texture. createFontChars below makes new ones, in the old font if loading failed.
    removeAllChildrenWithCleanup(true);
    if (!loadFont(fntFile)) {
        // Keep the old font: an empty label would hide the text for a typo.
        if (m_pConfiguration) {
            CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(m_pConfiguration->getAtlasName());
            if (texture) setTexture(texture);
        }
    }
    createFontChars();
}

namespace {

// A paragraph's characters measured once, so that a run of them is measured at once however
// long it is: sums of advances and kerning from the paragraph's start (a run's less the
// kerning its first drawn character has with the one before the run), and where runs of spaces
// and of other characters end. Spaces at a run's end take no room.
class RunWidths {
public:
    // A forward pass builds the sums, a backward pass the values that depend on what follows. For
    // "AB C" with advances 10, 10, 5, 10 and kerning -1 between A and B, the sums are 0, 10, 19,
    // 24, 34.
    RunWidths(const std::vector<uint32_t>& chars, const CCBMFontConfiguration& font) : m_at(chars.size() + 1)
    {
        const uint32_t n = (uint32_t)chars.size();
        uint32_t prev = 0;
        for (uint32_t i = 0; i < n; ++i) {
            Entry& next = m_at[i + 1];
            next.sum = m_at[i].sum;
            next.kept = isBMFontSpace(chars[i]) ? m_at[i].kept : i + 1;
            const ccBMFontDef* def = font.fontDefForChar(chars[i]);
            // A character the font lacks adds nothing and leaves prev alone, so its neighbours are
            // kerned with each other, as in createFontChars.
            if (!def) continue;
            m_at[i].kernIn = prev ? font.kerningAmount(prev, chars[i]) : 0;
            m_at[i].drawn = true;
            next.sum += (int64_t)def->xAdvance + m_at[i].kernIn;
            prev = chars[i];
        }
        m_at[n].firstDrawn = m_at[n].runEnd = n;
        for (uint32_t i = n; i-- > 0;) {
            m_at[i].firstDrawn = m_at[i].drawn ? i : m_at[i + 1].firstDrawn;
            const bool space = isBMFontSpace(chars[i]);
            m_at[i].space = space;
            m_at[i].runEnd = i + 1 < n && isBMFontSpace(chars[i + 1]) == space ? m_at[i + 1].runEnd : i + 1;
        }
    }

    // Characters [from, to) on a line of their own.
    float width(size_t from, size_t to) const
    {
        // Steps back over trailing spaces: in the "AB C" example width(0, 3) is the sum up to 2,
        // which is 19. width(1, 4) is 34 - 10 + 1 = 25, as B's kerning with A does not apply
        // without A.
        to = std::max<size_t>(from, m_at[to].kept);
        const size_t first = m_at[from].firstDrawn;
        if (first >= to) return 0.f;
        return (float)(m_at[to].sum - m_at[from].sum - m_at[first].kernIn);
    }
    // The end of the spaces from i (i itself when it is no space), and of the word from i.
    size_t spacesEnd(size_t i) const { return i < m_at.size() - 1 && m_at[i].space ? m_at[i].runEnd : i; }
    size_t wordEnd(size_t i) const { return i < m_at.size() - 1 && !m_at[i].space ? m_at[i].runEnd : i; }

private:
    struct Entry {
        int64_t sum = 0; // characters before this one
        int32_t kernIn = 0;
        uint32_t kept = 0; // this position less the spaces before it
        uint32_t firstDrawn = 0;
        uint32_t runEnd = 0;
        bool drawn = false;
        bool space = false;
    };
    // One entry per position plus one for the end, so width can take the character count as its
    // upper bound.
    std::vector<Entry> m_at;
};

} // namespace

// Needs a font, which createFontChars checks before the call. A width of 0 or less breaks at
// newlines only. An empty paragraph still gives a line, so blank lines keep their height.
std::vector<std::vector<uint32_t>> CCLabelBMFont::wrapLines(const std::vector<uint32_t>& text) const
{
    // Lines hold indices into text, so every character keeps its tag.
    std::vector<std::vector<uint32_t>> lines;
    std::vector<uint32_t> paragraph;
    auto flushParagraph = [&] {
        if (m_fWidth <= 0 || paragraph.empty()) {
            lines.push_back(paragraph);
            paragraph.clear();
            return;
        }
        std::vector<uint32_t> chars;
        chars.reserve(paragraph.size());
        for (uint32_t idx : paragraph) chars.push_back(text[idx]);
        const size_t n = chars.size();
        const RunWidths runs(chars, *m_pConfiguration);
        // The small allowance keeps a run that matches the width from wrapping over a rounding
        // difference.
        const float limit = m_fWidth + 0.01f;
        size_t lineStart = 0;
        while (lineStart < n) {
            // Extend word by word (character by character without spaces).
            size_t end = lineStart, lastFit = lineStart;
            // Each step takes the spaces at end plus the next word. With a width of 30, "AB C"
            // from above accepts "AB" (19) and rejects "AB C" (34), so C goes to the second line.
            while (end < n) {
                size_t next = runs.spacesEnd(end);
                if (m_bLineBreakWithoutSpaces) {
                    if (next < n) ++next;
                } else {
                    next = runs.wordEnd(next);
                }
                if (runs.width(lineStart, next) > limit) break;
                end = lastFit = next;
            }
            if (lastFit == lineStart) {
                // A word wider than the line: as many characters as fit, at least one.
                size_t cut = lineStart + 1;
                while (cut < n && runs.width(lineStart, cut + 1) <= limit) ++cut;
                // At least one character is taken even if it is too wide, or lineStart would not
                // advance and the loop would not end.
                lastFit = cut;
            }
            std::vector<uint32_t> line;
            // Spaces around a break go on neither line, while those before a paragraph's first
            // word stay.
            size_t trimmed = lastFit;
            while (trimmed > lineStart && isBMFontSpace(chars[trimmed - 1])) --trimmed;
            for (size_t i = lineStart; i < trimmed; ++i) line.push_back(paragraph[i]);
            lines.push_back(std::move(line));
            lineStart = lastFit;
            while (lineStart < n && isBMFontSpace(chars[lineStart])) ++lineStart;
        }
        paragraph.clear();
    };
    for (uint32_t i = 0; i < (uint32_t)text.size(); ++i) {
        if (text[i] == '\n') {
            flushParagraph();
            continue;
        }
        // Dropped so that CR LF counts as one line break.
        if (text[i] == '\r') continue;
        paragraph.push_back(i);
    }
    flushParagraph();
    return lines;
}

// Lays the whole text out again. Lines are first placed from the left, since the widest one, which
// alignment needs, is known only after all are measured.
void CCLabelBMFont::createFontChars()
{
    m_uVisibleChars = 0;
    std::vector<uint32_t> text = CCTextLayout::decodeUtf8(m_sInitialString);
    if (!m_pConfiguration || text.empty()) {
        if (m_pChildren) {
            for (CCObject* o : *m_pChildren) static_cast<CCNode*>(o)->setVisible(false);
        }
        setContentSize(CCSizeZero);
        return;
    }

    std::vector<std::vector<uint32_t>> lines = wrapLines(text);
    const float lineHeight = (float)m_pConfiguration->getCommonHeight();
    const float totalHeight = lineHeight * (float)lines.size();
    CCTexture2D* texture = getTexture();

    struct Placed {
        CCSprite* sprite;
        size_t line;
    };
    std::vector<Placed> placed;
    std::vector<float> lineWidths(lines.size(), 0.f);
    std::unordered_set<int> used;
    // The sprites kept from the last text, by tag (the first child with a tag, as getChildByTag
    // finds it): one look-up a character rather than a walk over every child.
    std::unordered_map<int, CCNode*> byTag;
    if (m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            auto* child = static_cast<CCNode*>(o);
            byTag.emplace(child->getTag(), child);
        }
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        float penX = 0, right = 0;
        uint32_t prev = 0;
        const float lineTop = totalHeight - lineHeight * (float)li;
        for (uint32_t idx : lines[li]) {
            uint32_t c = text[idx];
            const ccBMFontDef* def = m_pConfiguration->fontDefForChar(c);
            if (!def) {
                reportMissing(m_sFntFile, c);
                continue;
            }
            int kerning = prev ? m_pConfiguration->kerningAmount(prev, c) : 0;
            prev = c;
            CCRect rect = def->rect;
            // A character with an empty rectangle, as a space may have, gets no sprite but still
            // moves the pen.
            if (rect.size.width > 0 && rect.size.height > 0) {
                rect.origin.x += m_tImageOffset.x;
                rect.origin.y += m_tImageOffset.y;
                auto kept = byTag.find((int)idx);
                auto* sprite = kept != byTag.end() ? dynamic_cast<CCSprite*>(kept->second) : nullptr;
                if (!sprite) {
                    sprite = CCSprite::createWithTexture(texture, rect);
                    if (!sprite) continue;
                    addChild(sprite, 0, (int)idx);
                    // A kept sprite already has its colour: the update methods go through hidden
                    // children too.
                    applyColorTo(sprite);
                } else {
                    sprite->setTextureRect(rect, false, rect.size);
                    sprite->setVisible(true);
                }
                // The sprite's centre: pen 10, kerning -1, offset 2 and width 8 give x = 15; a
                // line top of 40, offset 3 and height 10 give y = 32.
                float x = penX + (float)kerning + def->xOffset + rect.size.width / 2;
                float y = lineTop - def->yOffset - rect.size.height / 2;
                sprite->setPosition(CCPoint(x, y));
                right = std::max(right, x + rect.size.width / 2);
                placed.push_back({sprite, li});
                used.insert((int)idx);
            }
            penX += (float)(def->xAdvance + kerning);
        }
        // Ink may reach past the last advance, as a slanted letter's can; the larger value keeps
        // it inside the content size.
        lineWidths[li] = std::max(penX, right);
    }

    float contentWidth = 0;
    for (float w : lineWidths) contentWidth = std::max(contentWidth, w);
    if (m_pAlignment != kCCTextAlignmentLeft) {
        // Lines move within the widest line, not within m_fWidth. With a content width of 100 and
        // a line of 75, centring shifts by 12 (12.5 rounded down to a whole pixel) and right
        // alignment by 25.
        for (const Placed& p : placed) {
            float slack = contentWidth - lineWidths[p.line];
            float shift = m_pAlignment == kCCTextAlignmentCenter ? std::floor(slack / 2) : slack;
            if (shift != 0) p.sprite->setPosition(p.sprite->getPosition() + CCPoint(shift, 0));
        }
    }
    if (m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            auto* child = static_cast<CCNode*>(o);
            // After "hello" becomes "hi", the sprites with tags 2 to 4 stay as hidden children for
            // a longer text to reuse.
            if (!used.count(child->getTag())) child->setVisible(false);
        }
    }
    m_uVisibleChars = (unsigned int)placed.size();
    setContentSize(CCSize(contentWidth, totalHeight));
}

// ---- colour ----

void CCLabelBMFont::applyColorTo(CCSprite* sprite)
{
    sprite->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
    // With cascading off the sprite gets plain white and full opacity, whatever the label's own
    // values.
    sprite->updateDisplayedColor(m_bCascadeColorEnabled ? m_tDisplayedColor : ccWHITE);
    sprite->updateDisplayedOpacity(m_bCascadeOpacityEnabled ? m_cDisplayedOpacity : 255);
}

// The parent counts only if it cascades its colour. Without a parent the cast gives null, and
// white leaves the label's own colour unchanged.
void CCLabelBMFont::setColor(const ccColor3B& color)
{
    m_tRealColor = color;
    ccColor3B parent = ccWHITE;
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_pParent);
    if (rgba && rgba->isCascadeColorEnabled()) parent = rgba->getDisplayedColor();
    updateDisplayedColor(parent);
}

void CCLabelBMFont::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Computed as int, so the product fits before the division: 128 under a parent of 128 gives
    // 64.
    m_tDisplayedColor.r = (GLubyte)(m_tRealColor.r * parentColor.r / 255);
    m_tDisplayedColor.g = (GLubyte)(m_tRealColor.g * parentColor.g / 255);
    m_tDisplayedColor.b = (GLubyte)(m_tRealColor.b * parentColor.b / 255);
    if (m_bCascadeColorEnabled && m_pChildren) {
        for (CCObject* o : *m_pChildren) static_cast<CCNode*>(o)->updateDisplayedColor(m_tDisplayedColor);
    }
}

void CCLabelBMFont::setOpacity(GLubyte opacity)
{
    m_cRealOpacity = opacity;
    // Same path as setColor, with 255 standing for no influence from the parent.
    GLubyte parent = 255;
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_pParent);
    if (rgba && rgba->isCascadeOpacityEnabled()) parent = rgba->getDisplayedOpacity();
    updateDisplayedOpacity(parent);
}

void CCLabelBMFont::updateDisplayedOpacity(GLubyte parentOpacity)
{
    m_cDisplayedOpacity = (GLubyte)(m_cRealOpacity * parentOpacity / 255);
    if (m_bCascadeOpacityEnabled && m_pChildren) {
        for (CCObject* o : *m_pChildren) static_cast<CCNode*>(o)->updateDisplayedOpacity(m_cDisplayedOpacity);
    }
}

void CCLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    if (m_pChildren) {
        for (CCObject* o : *m_pChildren) {
            // The cast gives null for a child without the protocol, which is then passed over.
            if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(o)) rgba->setOpacityModifyRGB(isOpacityModifyRGB);
        }
    }
}

} // namespace cocos2d
