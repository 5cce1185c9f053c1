#pragma once

#include <string>

// The play-screen background of a range of levels. Christmas level n is keyed 10000 + n and
// Festora level n 20000 + n in the same list.
struct PKWindowViewInfo {
    int firstLevel = 0;
    int lastLevel = 0;
    std::string texturePath;
};
