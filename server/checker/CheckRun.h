#pragma once

#include <string>

namespace kitchen {

// What the two checkers share: the limits a run keeps to and how it answers. A checker
// prints "ok" and exits 0, or prints "refused: <why>" and exits 1; 2 means it could not check.
class CheckRun {
public:
    // CPU seconds and memory (but for AddressSanitizer's own reservations), so that a
    // hostile file takes no more than its share even when the backend's time limit is late.
    static void limitResources();
    // Prints the verdict on a problem (empty: none); the exit code.
    static int verdict(const std::string& problem);
};

} // namespace kitchen
