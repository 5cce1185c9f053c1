#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kitchen {

// The replies of the video service as the video client reads them: the community list
// (GET <service>/list) and the id of a new upload (POST <service>/uploads). Read with the
// game's JSON limits, apart from the client so that they can be checked (and fuzzed) alone.
class VideoServiceReply {
public:
    // An uploaded video of the list: fields the reply lacks or gives as another type read 0
    // (or "").
    struct ListedVideo {
        int id = 0;
        std::string owner;
        int level = 0;
        int score = 0;
        int stars = 0; // 0 to 3
    };

    // The videos of a list reply ({"data": [...]}), at most `limit`, in its order; entries
    // without an integer id are left out. Nothing when the text is not such a reply.
    static std::optional<std::vector<ListedVideo>> readList(const std::string& body, size_t limit);
    // The integer "id" of an upload's reply; nothing for any other text.
    static std::optional<int> readUploadId(const std::string& body);
};

} // namespace kitchen
