#pragma once

#include <string>

// One fault the layout audit found on a screen.
struct AuditFinding {
    std::string check;     // label-overflow, label-overlap, label-over-control, word-break, small-text,
                           // offscreen, touch-overlap, touch-through, above-dim, hud-over-seat,
                           // contrast, nine-slice
    std::string screen;    // the walk's name of the screen
    std::string path;      // the node's path from the scene, "Class#tag" per level
    std::string nodeClass; // the class of the node at fault
    std::string detail;    // what was measured
};
