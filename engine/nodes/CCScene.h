#pragma once

#include "nodes/CCNode.h"

namespace cocos2d {

// Root of a screen: centred anchor, sized to the window.
class CCScene : public CCNode {
public:
    CCScene();
    static CCScene* create();
    bool init() override;
};

} // namespace cocos2d
