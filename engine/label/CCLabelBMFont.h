#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "label/CCBMFontConfiguration.h"
#include "nodes/CCRGBAProtocol.h"
#include "sprites/CCSpriteBatchNode.h"

namespace cocos2d {

class CCSprite;

enum {
    kCCLabelAutomaticWidth = -1,
};

// Text drawn from a bitmap font (.fnt + page image): one batched sprite per character,
// reachable with getChildByTag(index of the character in the string), so single letters
// can be moved or tinted. Kerning pairs apply; characters the font lacks are skipped with
// a log line; "\n" starts a new line. With a width the text wraps at spaces (anywhere with
// setLineBreakWithoutSpace), and longer words are split. Lines are aligned within the
// widest line, which is the content width; the content height is lines x line height.
// Colour and opacity reach every character sprite.
//
// A missing or broken .fnt or page image gives an empty label (logged), not a null one.
class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol {
public:
    CCLabelBMFont();
    ~CCLabelBMFont() override;

    // Drops the shared parsed fonts.
    static void purgeCachedData();

    static CCLabelBMFont* create();
    static CCLabelBMFont* create(const char* str, const char* fntFile);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width, CCTextAlignment alignment);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                 CCPoint imageOffset);

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                        CCTextAlignment alignment = kCCTextAlignmentLeft, CCPoint imageOffset = CCPointZero);

    // CCLabelProtocol
    void setString(const char* newString) override;
    const char* getString() override { return m_sInitialString.c_str(); }
    void setString(const char* newString, bool needUpdateLabel);
    void setCString(const char* label) { setString(label); }

    // Lays the characters out again (after a change of width, alignment or font).
    void updateLabel();
    void setAlignment(CCTextAlignment alignment);
    CCTextAlignment getAlignment() const { return m_pAlignment; }
    void setWidth(float width);
    float getWidth() const { return m_fWidth; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return m_bLineBreakWithoutSpaces; }

    void setFntFile(const char* fntFile);
    const char* getFntFile() { return m_sFntFile.c_str(); }
    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }

    // CCRGBAProtocol; colour and opacity cascade to the characters by default.
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override { return m_tRealColor; }
    const ccColor3B& getDisplayedColor() override { return m_tDisplayedColor; }
    GLubyte getDisplayedOpacity() override { return m_cDisplayedOpacity; }
    GLubyte getOpacity() override { return m_cRealOpacity; }
    void setOpacity(GLubyte opacity) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }
    bool isCascadeColorEnabled() override { return m_bCascadeColorEnabled; }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override { m_bCascadeColorEnabled = cascadeColorEnabled; }
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override
    {
        m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
    }
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

    // Number of characters drawn now (sprites shown).
    unsigned int getVisibleCharCount() const { return m_uVisibleChars; }

protected:
    bool loadFont(const char* fntFile);
    void createFontChars();
    // Lines of code points after wrapping.
    std::vector<std::vector<uint32_t>> wrapLines(const std::vector<uint32_t>& text) const;
    void applyColorTo(CCSprite* sprite);

    CCBMFontConfiguration* m_pConfiguration = nullptr;
    std::string m_sFntFile;
    std::string m_sInitialString;
    CCTextAlignment m_pAlignment = kCCTextAlignmentLeft;
    float m_fWidth = -1.f;
    bool m_bLineBreakWithoutSpaces = false;
    CCPoint m_tImageOffset;

    GLubyte m_cDisplayedOpacity = 255;
    GLubyte m_cRealOpacity = 255;
    ccColor3B m_tDisplayedColor = {255, 255, 255};
    ccColor3B m_tRealColor = {255, 255, 255};
    bool m_bCascadeColorEnabled = true;
    bool m_bCascadeOpacityEnabled = true;
    bool m_bIsOpacityModifyRGB = false;
    unsigned int m_uVisibleChars = 0;
};

} // namespace cocos2d
