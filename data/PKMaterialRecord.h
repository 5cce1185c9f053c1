#pragma once

#include <map>
#include <string>

// One material of "data/Material/MaterialInfo.s3db"; owned by the material catalogue.
struct PKMaterialRecord {
    int id = 0;
    std::string keyName;
    // Display name in the game language; the key name when there is none.
    std::string name;
    // A food linked to the material, 0 when none.
    int foodId = 0;
    std::string texturePath;
    // Episode id -> the material's shelf slot in that episode's kitchen ("m1" when the cell
    // is empty).
    std::map<int, std::string> positions;

    // The slot of the episode; "m1" when the episode has no entry.
    const std::string& slotForEpisode(int episodeId) const;
};
