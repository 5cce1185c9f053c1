#pragma once

namespace cocos2d {

// Receiver of the device keys (Escape on the desktop is "back").
class CCKeypadDelegate {
public:
    virtual ~CCKeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

} // namespace cocos2d
