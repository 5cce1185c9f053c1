#pragma once

#include <string>

// A good bought with gems or coins: a row of the table "Props" (boosters and other items)
// or a premium material made on demand.
struct PKPropInfo {
    int id = 0;
    std::string keyName;
    std::string name;
    int gemPrice = 0;
    // 0 for table rows; premium materials also sell for coins.
    int coinPrice = 0;
    // Units bought at once.
    int count = 0;
    std::string texturePath;
    std::string description;
};
