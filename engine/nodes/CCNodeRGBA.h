#pragma once

#include "nodes/CCNode.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

// A node with colour and opacity. The displayed values are its own multiplied by the
// parent's displayed values when the parent cascades them.
class CCNodeRGBA : public CCNode, public CCRGBAProtocol {
public:
    CCNodeRGBA();
    static CCNodeRGBA* create();
    bool init() override;

    GLubyte getOpacity() override { return _realOpacity; }
    GLubyte getDisplayedOpacity() override { return _displayedOpacity; }
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return _cascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override { _cascadeOpacityEnabled = cascadeOpacityEnabled; }

    const ccColor3B& getColor() override { return _realColor; }
    const ccColor3B& getDisplayedColor() override { return _displayedColor; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override { return _cascadeColorEnabled; }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override { _cascadeColorEnabled = cascadeColorEnabled; }

    void setOpacityModifyRGB(bool bValue) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    // Parent's displayed values, or white/opaque when the parent does not cascade.
    GLubyte parentDisplayedOpacity();
    ccColor3B parentDisplayedColor();

    GLubyte _displayedOpacity = 255;
    GLubyte _realOpacity = 255;
    ccColor3B _displayedColor = ccWHITE;
    ccColor3B _realColor = ccWHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
};

} // namespace cocos2d
