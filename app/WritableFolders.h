#pragma once

#include <string>
#include <vector>

// Every folder the game writes files into. Every writer writes through the one temporary-file
// scheme (CCFileUtils::openTemporaryFile: a temporary file with the game's own marker renamed
// over the old one), so a kill during a write leaves a temporary file of one known pattern
// behind; the launch sweeps each of these folders for such leftovers and nothing else (with
// --documents they may hold a person's own files). A new folder the game writes goes here,
// or its leftovers stay for ever.
class WritableFolders {
public:
    // Absolute paths, each ending in '/': the documents folder, the records, the recordings,
    // the caches and the picture cache.
    static std::vector<std::string> all();
    // Removes the temporary files of interrupted saves in every folder; how many.
    static int removeInterruptedSaves();
};
