#pragma once

namespace cocos2d {
class CCObject;
}

// Where a pooled object gives itself back when it is done.
class PKPoolDelegate {
public:
    virtual void recycle(cocos2d::CCObject* object) = 0;

protected:
    ~PKPoolDelegate() = default;
};
