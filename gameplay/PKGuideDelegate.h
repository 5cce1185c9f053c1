#pragma once

namespace cocos2d {
class CCNode;
}

// The screen a tutorial guide shows on: the guide runner hands it its mask and speech
// bubble, and the screen puts them above everything else it shows.
class PKGuideDelegate {
public:
    virtual void addGuideNode(cocos2d::CCNode* node, int zOrder) = 0;

protected:
    // Never deleted through this interface.
    ~PKGuideDelegate() = default;
};
