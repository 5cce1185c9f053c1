#pragma once

#include "nodes/CCLayer.h"
#include "nodes/CCRGBAMixin.h"

namespace cocos2d {

// A layer with colour and opacity (see CCRGBAMixin).
class CCLayerRGBA : public CCRGBAMixin<CCLayer> {
public:
    static CCLayerRGBA* create();
    bool init() override;
};

} // namespace cocos2d
