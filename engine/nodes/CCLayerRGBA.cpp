/*
 * Creates autoreleased colour layers; init runs CCLayer's own setup first, then resets to opaque
 * white with cascading off.
 */
#include "nodes/CCLayerRGBA.h"

namespace cocos2d {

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
    resetColorState();
    return true;
}

} // namespace cocos2d
