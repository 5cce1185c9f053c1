#pragma once

#include <string>

// The fail dialog's hint: the id picks the icon by its range (1001-1998 a customer,
// 2001-2998 a premium material, 4001-4998 a cooking ware).
struct PKLevelHint {
    int id = 0;
    std::string text;
};
