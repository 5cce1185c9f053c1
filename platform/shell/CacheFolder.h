#pragma once

#include <string>

namespace kitchen {

// Where files that can be fetched again go (friends' and the player's pictures, the
// promotion feed), apart from the player's records. The program points it at the XDG cache
// folder; left unset (tests, tools) it is the "Caches/" folder inside the documents folder,
// so such runs leave nothing outside their documents.
class CacheFolder {
public:
    // The folder, ending with '/', created on first request.
    static std::string path();
    // Overrides the folder ("" returns to the documents' "Caches/").
    static void set(const std::string& folder);
    // $XDG_CACHE_HOME/kitchen/ (an absolute XDG_CACHE_HOME only), else ~/.cache/kitchen/.
    static std::string desktopDefault();
};

} // namespace kitchen
