#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "label/CCFontDefinition.h"
#include "label/CCTextLayout.h"
#include "label/CCTextRasterizer.h"
#include "nodes/CCRGBAProtocol.h"
#include "sprites/CCSprite.h"

namespace cocos2d {

// A sprite whose texture is its text, rendered with FreeType from the font files the font
// name maps to (CCFontRegistry), shaped with HarfBuzz and wrapped to the dimensions' width.
//
// The content size is the dimensions when given (a zero side follows the text), otherwise
// the text's advance width (rounded up to whole pixels) by lines x the font's line height.
// It does not depend on the outline or the shadow: those, and glyphs that reach past their
// advance, are painted in a margin around the content box, so a centred label stays
// centred when it gets an outline. The size is known right after every change, with or
// without a GL context; the texture itself is painted when the label is next drawn (or its
// texture asked for), so several changes in one frame cost one rendering.
//
// Sprite colour and opacity tint the rendered text as for any sprite; setFontFillColor
// changes the colour painted into the texture.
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

    // Paints the texture now when something changed since the last painting.
    CCTexture2D* getTexture() override;
    void draw() override;

    // Lines of the current layout (for tests and tools).
    unsigned int getLineCount() const { return (unsigned int)m_layout.lines().size(); }

protected:
    // Lays the text out again and sizes the node; the texture follows at the next draw.
    void relayout();
    // Sizes the quad to the text bitmap, placed over the content box.
    void placeTexture();
    bool updateTexture();
    CCTextStyle currentStyle() const;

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
    bool m_bTextureDirty = false;
    bool m_bInitialized = false;
    unsigned int m_fontGeneration = 0;
    std::vector<uint8_t> m_pixels;
    std::vector<uint8_t> m_upload;
    ccFontDefinition m_definition;
    char m_description[128] = {0};
};

} // namespace cocos2d
