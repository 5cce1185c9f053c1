#pragma once

#include <cstdint>
#include <string>

// One cooking ware (one level of one family) of "data/CookingWare/CookingWareInfo.s3db";
// owned by the cooking-ware catalogue.
struct PKCookingWareRecord {
    int id = 0;
    // The family's base id (the decade's multiple of ten), also the family's sound object.
    int familyBase = 0;
    // id - familyBase; a twin takes the level of the ware that names it.
    int level = 0;
    std::string keyName;
    std::string name;
    int coin = 0;
    int cash = 0;
    int workSpeed = 0;
    int burnSpeed = 0;
    int makeCount = 0;
    int defaultFoodId = 0;
    // Layout slot of the ware in the kitchen.
    std::string position;
    std::string texturePath;
    // The texture's file name without folder and extension when it is not a "png".
    std::string armatureName;
    // The texture's folder followed by the Thumbnails text.
    std::string thumbnail;
    int twinsId = 0;
    bool wastage = false;
    // The family's sound bank ("" when it has none) and its work sounds (0 without a bank).
    std::string soundBank;
    uint32_t workStartEvent = 0;
    uint32_t workStopEvent = 0;
};
