// Replies of the video service as the video client reads them: the community list and the id
// of a new upload. A list holds no more than the rows asked for, each with its stars 0 to 3.
#include "FuzzSupport.h"
#include "platform/video/VideoServiceReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string body(fuzz::text(data, size));
    if (auto videos = kitchen::VideoServiceReply::readList(body, 7)) {
        fuzz::check(videos->size() <= 7);
        for (const kitchen::VideoServiceReply::ListedVideo& video : *videos)
            fuzz::check(video.stars >= 0 && video.stars <= 3);
    }
    kitchen::VideoServiceReply::readUploadId(body);
    return 0;
}
