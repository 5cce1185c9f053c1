/*
 * Creates autoreleased colour nodes; init runs CCNode's own setup first, then resets to opaque
 * white with cascading off.
 */
#include "nodes/CCNodeRGBA.h"

namespace cocos2d {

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
    resetColorState();
    return true;
}

} // namespace cocos2d
