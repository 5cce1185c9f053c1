#pragma once

#include <string>
#include <vector>

// Every folder the game writes files into through the atomic-write scheme (a temporary file
// renamed over the old one). A kill during a write leaves the temporary file behind; the
// launch sweeps each of these folders for such leftovers. A new folder the game writes goes
// here, or its leftovers stay for ever.
class WritableFolders {
public:
    // Absolute paths, each ending in '/': the documents folder, the records, the picture cache.
    static std::vector<std::string> all();
    // Removes the temporary files of interrupted saves in every folder; how many.
    static int removeInterruptedSaves();
};
