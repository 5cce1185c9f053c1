#pragma once

#include "base/ccTypes.h"
#include "nodes/CCLayerRGBA.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

// A layer filled with one colour (RGB + opacity), drawn as a quad of its content size
// with the position-colour program. Default blending is SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
class CCLayerColor : public CCLayerRGBA, public CCBlendProtocol {
public:
    CCLayerColor();
    ~CCLayerColor() override;

    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color, GLfloat width, GLfloat height);
    static CCLayerColor* create(const ccColor4B& color);

    // Transparent black of the window size.
    bool init() override;
    virtual bool initWithColor(const ccColor4B& color, GLfloat width, GLfloat height);
    virtual bool initWithColor(const ccColor4B& color);

    void changeWidth(GLfloat w);
    void changeHeight(GLfloat h);
    void changeWidthAndHeight(GLfloat w, GLfloat h);

    void setContentSize(const CCSize& size) override;
    void draw() override;

    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    // Corner positions (bl, br, tl, tr) and colours, as drawn.
    const ccVertex2F* getSquareVertices() const { return m_pSquareVertices; }
    const ccColor4F* getSquareColors() const { return m_pSquareColors; }

protected:
    virtual void updateColor();

    ccBlendFunc m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    ccVertex2F m_pSquareVertices[4];
    ccColor4F m_pSquareColors[4];
};

} // namespace cocos2d
