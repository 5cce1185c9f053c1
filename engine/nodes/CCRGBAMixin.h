/*
 * Keeps two sets of values per node: the real ones set by callers and the displayed ones, scaled
 * by the parent. A setter on a cascading node reads the parent's displayed value and recomputes
 * its own, then the update methods carry the result down the tree through CCNode's virtual hooks.
 * Descent stops at a node whose cascade flag is off.
 */
#pragma once

#include "nodes/CCNode.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

// Colour and opacity for any node class: the displayed values are the node's own
// multiplied by its parent's displayed values when the parent cascades them, and
// cascading nodes pass theirs on to their children. CCNodeRGBA and CCLayerRGBA are this
// over CCNode and CCLayer.
template <class Base>
class CCRGBAMixin : public Base, public CCRGBAProtocol {
public:
    GLubyte getOpacity() override { return _realOpacity; }
    GLubyte getDisplayedOpacity() override { return _displayedOpacity; }
    void setOpacity(GLubyte opacity) override
    {
        _displayedOpacity = _realOpacity = opacity;
        // With cascading off, the displayed value stays equal to the real one set above and
        // children are not touched.
        if (_cascadeOpacityEnabled) updateDisplayedOpacity(parentDisplayedOpacity());
    }
    void updateDisplayedOpacity(GLubyte parentOpacity) override
    {
        // Starts from the real value, so repeated updates do not compound. The result is
        // truncated: real 200 under parent 100 gives 78.43, stored as 78, while parent 255 leaves
        // the value unchanged.
        _displayedOpacity = (GLubyte)(_realOpacity * parentOpacity / 255.0);
        if (_cascadeOpacityEnabled && this->m_pChildren) {
            // Plain nodes inherit CCNode's empty hook, so the cascade ends at them.
            for (CCObject* o : *this->m_pChildren) static_cast<CCNode*>(o)->updateDisplayedOpacity(_displayedOpacity);
        }
    }
    bool isCascadeOpacityEnabled() override { return _cascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool enabled) override { _cascadeOpacityEnabled = enabled; }

    const ccColor3B& getColor() override { return _realColor; }
    const ccColor3B& getDisplayedColor() override { return _displayedColor; }
    void setColor(const ccColor3B& color) override
    {
        _displayedColor = _realColor = color;
        if (_cascadeColorEnabled) updateDisplayedColor(parentDisplayedColor());
    }
    void updateDisplayedColor(const ccColor3B& parentColor) override
    {
        // Each channel is scaled separately, as opacity is: red 128 under parent red 128 becomes
        // 64.
        _displayedColor.r = (GLubyte)(_realColor.r * parentColor.r / 255.0);
        _displayedColor.g = (GLubyte)(_realColor.g * parentColor.g / 255.0);
        _displayedColor.b = (GLubyte)(_realColor.b * parentColor.b / 255.0);
        if (_cascadeColorEnabled && this->m_pChildren) {
            for (CCObject* o : *this->m_pChildren) static_cast<CCNode*>(o)->updateDisplayedColor(_displayedColor);
        }
    }
    bool isCascadeColorEnabled() override { return _cascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { _cascadeColorEnabled = enabled; }

    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    // Called from init() in the derived classes after the base setup succeeds.
    void resetColorState()
    {
        _displayedOpacity = _realOpacity = 255;
        _displayedColor = _realColor = ccWHITE;
        _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    }
    // The parent's displayed values, or white and opaque when it does not cascade.
    GLubyte parentDisplayedOpacity()
    {
        // CCNode does not derive from the protocol, so the type is tested at run time. A missing
        // parent or a plain one yields null and falls back to 255.
        auto* parent = dynamic_cast<CCRGBAProtocol*>(this->m_pParent);
        return (parent && parent->isCascadeOpacityEnabled()) ? parent->getDisplayedOpacity() : 255;
    }
    ccColor3B parentDisplayedColor()
    {
        auto* parent = dynamic_cast<CCRGBAProtocol*>(this->m_pParent);
        return (parent && parent->isCascadeColorEnabled()) ? parent->getDisplayedColor() : ccWHITE;
    }

    GLubyte _displayedOpacity = 255;
    GLubyte _realOpacity = 255;
    ccColor3B _displayedColor = ccWHITE;
    ccColor3B _realColor = ccWHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
};

} // namespace cocos2d
