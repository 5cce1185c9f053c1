#pragma once

#include "nodes/CCNode.h"
#include "nodes/CCRGBAMixin.h"

namespace cocos2d {

// A node with colour and opacity (see CCRGBAMixin).
class CCNodeRGBA : public CCRGBAMixin<CCNode> {
public:
    static CCNodeRGBA* create();
    bool init() override;
};

} // namespace cocos2d
