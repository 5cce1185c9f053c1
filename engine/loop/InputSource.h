#pragma once

#include <vector>

#include "loop/InputEvent.h"

namespace cocos2d {

// Where the main loop gets its input each frame: the SDL event queue for a window, a
// script for headless runs and tests.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events for the frame about to run (frames count from 1), in order.
    virtual void poll(unsigned long frame, std::vector<InputEvent>& out) = 0;
};

} // namespace cocos2d
