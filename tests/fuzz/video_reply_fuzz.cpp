// Replies of the video service as the video client reads them: the community list, the id
// of a new upload, and a refusal's body and headers. A list holds no more than the rows asked
// for, each with its stars 0 to 3; a refusal's wait is within a day.
#include "FuzzSupport.h"
#include "platform/net/UploadRefusal.h"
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
    const int wait = kitchen::UploadRefusal::retryAfterIn(body);
    fuzz::check(wait >= -1 && wait <= kitchen::UploadRefusal::kLongestWait);
    for (int status : {0, 400, 409, 413, 429, 503}) {
        kitchen::UploadRefusal why = kitchen::UploadRefusal::of(true, status, body, wait);
        fuzz::check(why.refused() && !(why.waits() && why.lasts()));
        // No answer came, so no wait was asked for.
        fuzz::check(why.retryAfter() == (status == 0 ? -1 : wait));
    }
    return 0;
}
