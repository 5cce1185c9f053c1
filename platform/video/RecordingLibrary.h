#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kitchen {

// The folder of gameplay recordings under Documents ("Videos"): each recording is a video
// file with, beside it, its metadata (same name, ".json") and its thumbnail (".png"). Names
// sort by the time they were made, so the oldest go first when the folder is pruned to its
// bounds. Files are written under a temporary name and renamed into place (the game's one
// temporary-file scheme, CCFileUtils::openTemporaryFile), so the launch's sweep of the
// folder knows an interrupted recording's leftovers.
class RecordingLibrary {
public:
    static constexpr const char* kFolderName = "Videos";
    static constexpr const char* kVideoExtension = ".webm";

    struct Recording {
        std::string video; // full path of the video file
        std::string metadata;
        std::string thumbnail;
        uint64_t bytes = 0; // of the three files together
    };

    // documents: the Documents folder; keeps at most maxCount recordings and maxBytes bytes.
    RecordingLibrary(std::string documents, int maxCount, uint64_t maxBytes);

    const std::string& folder() const { return m_folder; }
    // Creates the folder; false when it cannot be made.
    bool ensureFolder() const;
    // A new recording's video path (not yet existing), named by the wall time (seconds).
    std::string newVideoPath(double wallTime) const;
    // Makes the (empty) temporary file a video is written to before it is renamed to
    // videoPath; its path, "" when it cannot be made.
    static std::string createPartFile(const std::string& videoPath);
    static std::string metadataPath(const std::string& videoPath);
    static std::string thumbnailPath(const std::string& videoPath);

    // Finished recordings, oldest first.
    std::vector<Recording> list() const;
    // The newest finished recording's video path, "" when there is none.
    std::string last() const;
    // Removes leftover temporary files of interrupted recordings, except the one of a
    // recording still being written (activePart).
    void removeLeftovers(const std::string& activePart = "") const;
    // removeLeftovers, then drops the oldest recordings until at most maxCount and maxBytes
    // remain (the newest is always kept). Run when a recording is added, never merely
    // because the game started: a bound the player did not mean must not cost recordings.
    void prune(const std::string& activePart = "") const;

private:
    std::string m_folder;
    int m_maxCount;
    uint64_t m_maxBytes;
};

} // namespace kitchen
