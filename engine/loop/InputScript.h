#pragma once

#include <string>
#include <vector>

#include "loop/InputEvent.h"

namespace cocos2d {

// A timed list of input events for headless runs, one event per line:
//
//   <frame> tap <x> <y>                        down on <frame>, up on <frame>+1
//   <frame> down|move|up <x> <y>
//   <frame> drag <x1> <y1> <x2> <y2> <n>       down on <frame>, n moves on the next n frames
//                                              ending at (x2, y2), up on the frame after
//   <frame> back | menu                        device keys
//   <frame> resign | active | background | foreground | memory
//   <frame> quit
//
// Frames count from 1 (the first frame the loop runs). Coordinates are design points with
// y down from the top-left corner, like a screen. '#' starts a comment. Events on the same
// frame keep the order of their lines. A drag lasts at most 3600 frames and a script
// schedules at most 100000 events; reading stops at the line that goes past that, and
// after 100 bad lines.
class InputScript {
public:
    struct Entry {
        unsigned long frame = 0;
        InputEvent event; // touch coordinates in design points, y down
        int line = 0;
    };

    // Replaces the content. On error keeps nothing and returns false; errors() then holds
    // one message per bad line, each starting with "<name>:<line>: ".
    bool parse(const std::string& text, const std::string& name = "script");
    bool loadFile(const std::string& path);

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::vector<std::string>& errors() const { return m_errors; }
    // The errors joined with newlines.
    std::string errorText() const;
    // The frame of the last event, 0 when empty.
    unsigned long lastFrame() const;

private:
    std::vector<Entry> m_entries;
    std::vector<std::string> m_errors;
};

} // namespace cocos2d
