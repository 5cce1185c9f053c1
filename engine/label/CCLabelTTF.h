#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "label/CCFontDefinition.h"
#include "label/CCLabelCache.h"
#include "label/CCTextLayout.h"
#include "label/CCTextRasterizer.h"
#include "nodes/CCRGBAProtocol.h"
#include "sprites/CCSprite.h"

namespace cocos2d {

// A sprite that draws its text: the font files the font name maps to (CCFontRegistry),
// shaped with HarfBuzz and wrapped to the dimensions' width, drawn glyph by glyph from the
// shared glyph atlas (CCGlyphAtlas), where FreeType renders each glyph once per size, outline
// and blur. A new text costs a layout and new quads, not a new texture.
//
// The content size is the dimensions when given (a zero side follows the text), otherwise
// the text's advance width (rounded up to whole pixels) by lines x the font's line height.
// It does not depend on the outline or the shadow: those, and glyphs that reach past their
// advance, are drawn in a margin around the content box (the texture rect is that whole
// area), so a centred label stays centred when it gets an outline. The size is known right
// after every change, with or without a GL context; the quads are made when the label is
// next drawn, so several changes in one frame cost one.
//
// Sprite colour and opacity tint the text as for any sprite; setFontFillColor changes the
// colour of the glyphs themselves (the outline keeps its own, the shadow is black).
//
// A label with an outline or a shadow draws at full opacity from its finished picture in
// CCLabelCache, painted on the CPU from the atlas's glyphs when its text or look changes:
// one quad instead of three layers of mostly transparent glyph quads. While it fades it
// draws its layers, each fading on its own.
class CCLabelTTF : public CCSprite, public CCLabelProtocol {
public:
    CCLabelTTF();
    ~CCLabelTTF() override;

    const char* description();

    static CCLabelTTF* create();
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);
    static CCLabelTTF* createWithFontDefinition(const char* string, ccFontDefinition& textDefinition);

    bool init() override;
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);
    bool initWithStringAndTextDefinition(const char* string, ccFontDefinition& textDefinition);

    void setTextDefinition(ccFontDefinition* theDefinition);
    // Points to a copy owned by the label, valid until the next call.
    ccFontDefinition* getTextDefinition();

    // Offset in points (y up: negative y falls below the text); opacity 0..1, or 0..255
    // when above 1; blur radius in points.
    void enableShadow(const CCSize& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    // Outline strokeSize points wide around the glyphs.
    void enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const ccColor3B& tintColor, bool mustUpdateTexture = true);

    // CCLabelProtocol
    void setString(const char* label) override;
    const char* getString() override { return m_string.c_str(); }

    CCTextAlignment getHorizontalAlignment() { return m_hAlignment; }
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment() { return m_vAlignment; }
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);
    CCSize getDimensions() { return m_tDimensions; }
    void setDimensions(const CCSize& dim);
    float getFontSize() { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() { return m_pFontName.c_str(); }
    void setFontName(const char* fontName);

    // The atlas page the glyphs are drawn from (the first one when they span pages); null
    // for empty text or without a GL context.
    CCTexture2D* getTexture() override;
    void draw() override;

    // Lines of the current layout (for tests and tools).
    unsigned int getLineCount() const { return (unsigned int)m_layout.lines().size(); }
    // Some line ends inside a word (a word wider than the dimensions' width was cut).
    bool splitsAWord() const;
    // The laid-out text's own size (widest line by lines x line height), whatever the
    // dimensions; a text taller than a fixed box runs out of it.
    CCSize getTextSize() const { return m_layout.textSize(); }
    // The current layout: lines with their glyphs and faces, and where each line breaks the text.
    const CCTextLayout& getTextLayout() const { return m_layout; }
    // Where the letters are drawn, their outline included, in the node's space (y up): the
    // text's visible extent, tighter than the content box (which keeps a line's room above
    // and below). getInkBox adds the drop shadow. Zero rects for empty text.
    CCRect getLetterBox() const;
    CCRect getInkBox() const;

protected:
    // Lays the text out again and sizes the node; the quads follow at the next draw.
    void relayout();
    // Sizes the texture rect to the text bitmap, placed over the content box.
    void placeTexture();
    // Makes the quads when the text, its look or the atlas changed; false when there is
    // nothing to draw.
    bool prepareQuads();
    CCTextStyle currentStyle() const;
    // Draws the label from its picture in the label cache, painting it first when needed;
    // false when the label draws its layers instead.
    bool drawFromCache();
    bool paintCache(CCLabelCache& cache);
    // Repaints and sends only what changed in the kept picture; false when it has to be
    // painted whole.
    bool repaintCache(CCLabelCache& cache);

    std::string m_string;
    std::string m_pFontName;
    float m_fFontSize = 12.f;
    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment = kCCTextAlignmentLeft;
    CCVerticalTextAlignment m_vAlignment = kCCVerticalTextAlignmentTop;
    ccColor3B m_textFillColor = {255, 255, 255};
    bool m_strokeEnabled = false;
    ccColor3B m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0.f;
    bool m_shadowEnabled = false;
    CCSize m_shadowOffset;
    float m_shadowOpacity = 0.f;
    float m_shadowBlur = 0.f;

private:
    CCTextLayout m_layout;
    CCTextRasterizer m_raster;
    CCSize m_box;
    bool m_bQuadsDirty = false;
    bool m_bInitialized = false;
    unsigned int m_fontGeneration = 0;
    unsigned int m_atlasGeneration = 0;
    CCTextRasterizer::Tint m_quadTint;
    std::vector<ccV3F_C4B_T2F_Quad> m_quads;
    std::vector<int> m_quadPages;
    // The picture of the current text and look in the label cache.
    CCLabelCache::Slot m_cacheSlot;
    bool m_cachePainted = false;
    // A label painted more than once keeps its picture and the arrangement it shows, so a
    // new text repaints and sends only the glyphs that changed (a counter's last digits).
    // Labels painted once keep nothing.
    unsigned int m_paintCount = 0;
    std::vector<uint8_t> m_picture;
    CCTextRasterizer m_pictureRaster;
    ccFontDefinition m_definition;
    char m_description[128] = {0};
};

} // namespace cocos2d
