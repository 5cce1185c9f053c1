#pragma once

#include <vector>

#include "base/ccTypes.h"
#include "nodes/CCNodeRGBA.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

class CCTexture2D;

// A node drawing a run of equal-sized tiles taken from one texture (a grid of
// itemWidth x itemHeight cells, row by row from the top-left). Subclasses fill the quads
// in updateAtlasValues; colour and opacity apply to all of them.
class CCAtlasNode : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCAtlasNode() = default;
    ~CCAtlasNode() override;

    static CCAtlasNode* create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                               unsigned int itemsToRender);
    bool initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                          unsigned int itemsToRender);
    bool initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    virtual void updateAtlasValues() {}
    void draw() override;

    // CCTextureProtocol
    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    // CCRGBAProtocol
    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    unsigned int getQuadsToDraw() const { return m_uQuadsToDraw; }
    void setQuadsToDraw(unsigned int uQuadsToDraw);
    const std::vector<ccV3F_C4B_T2F_Quad>& getQuads() const { return m_quads; }

protected:
    void updateBlendFunc();
    // Writes the displayed colour into every quad.
    void updateQuadColors();
    ccColor4B quadColor() const;

    unsigned int m_uItemsPerRow = 0;
    unsigned int m_uItemsPerColumn = 0;
    unsigned int m_uItemWidth = 0;
    unsigned int m_uItemHeight = 0;
    CCTexture2D* m_pTexture = nullptr;
    std::vector<ccV3F_C4B_T2F_Quad> m_quads;
    unsigned int m_uQuadsToDraw = 0;
    bool m_bIsOpacityModifyRGB = false;
    ccBlendFunc m_tBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
};

} // namespace cocos2d
