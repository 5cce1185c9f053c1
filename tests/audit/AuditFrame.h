#pragma once

#include <vector>

// The pixels of one drawn frame: RGBA rows from the top.
struct AuditFrame {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4; }
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};
