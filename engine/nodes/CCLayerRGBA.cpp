#include "nodes/CCLayerRGBA.h"

namespace cocos2d {

CCLayerRGBA::CCLayerRGBA() = default;

CCLayerRGBA* CCLayerRGBA::create()
{
    auto* layer = new CCLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCLayerRGBA::init()
{
    if (!CCLayer::init()) return false;
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

void CCLayerRGBA::setOpacity(GLubyte opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    if (_cascadeOpacityEnabled) {
        auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
        updateDisplayedOpacity((parent && parent->isCascadeOpacityEnabled()) ? parent->getDisplayedOpacity() : 255);
    }
}

void CCLayerRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _displayedOpacity = (GLubyte)(_realOpacity * parentOpacity / 255.0);
    if (_cascadeOpacityEnabled && m_pChildren) {
        for (CCObject* o : *m_pChildren) static_cast<CCNode*>(o)->updateDisplayedOpacity(_displayedOpacity);
    }
}

void CCLayerRGBA::setColor(const ccColor3B& color)
{
    _displayedColor = _realColor = color;
    if (_cascadeColorEnabled) {
        auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
        updateDisplayedColor((parent && parent->isCascadeColorEnabled()) ? parent->getDisplayedColor() : ccWHITE);
    }
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    _displayedColor.r = (GLubyte)(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = (GLubyte)(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = (GLubyte)(_realColor.b * parentColor.b / 255.0);
    if (_cascadeColorEnabled && m_pChildren) {
        for (CCObject* o : *m_pChildren) static_cast<CCNode*>(o)->updateDisplayedColor(_displayedColor);
    }
}

} // namespace cocos2d
