#include "nodes/CCNodeRGBA.h"

namespace cocos2d {

CCNodeRGBA::CCNodeRGBA() = default;

CCNodeRGBA* CCNodeRGBA::create()
{
    auto* node = new CCNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCNodeRGBA::init()
{
    if (!CCNode::init()) return false;
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
    _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    return true;
}

GLubyte CCNodeRGBA::parentDisplayedOpacity()
{
    auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
    return (parent && parent->isCascadeOpacityEnabled()) ? parent->getDisplayedOpacity() : 255;
}

ccColor3B CCNodeRGBA::parentDisplayedColor()
{
    auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
    return (parent && parent->isCascadeColorEnabled()) ? parent->getDisplayedColor() : ccWHITE;
}

void CCNodeRGBA::setOpacity(GLubyte opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    if (_cascadeOpacityEnabled) updateDisplayedOpacity(parentDisplayedOpacity());
}

void CCNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _displayedOpacity = (GLubyte)(_realOpacity * parentOpacity / 255.0);
    if (_cascadeOpacityEnabled && m_pChildren) {
        for (CCObject* o : *m_pChildren) static_cast<CCNode*>(o)->updateDisplayedOpacity(_displayedOpacity);
    }
}

void CCNodeRGBA::setColor(const ccColor3B& color)
{
    _displayedColor = _realColor = color;
    if (_cascadeColorEnabled) updateDisplayedColor(parentDisplayedColor());
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    _displayedColor.r = (GLubyte)(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = (GLubyte)(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = (GLubyte)(_realColor.b * parentColor.b / 255.0);
    if (_cascadeColorEnabled && m_pChildren) {
        for (CCObject* o : *m_pChildren) static_cast<CCNode*>(o)->updateDisplayedColor(_displayedColor);
    }
}

} // namespace cocos2d
