// A recording in the documents folder (or a video of the community) as the replay reads it:
// any bytes as a file named like a recording. Its frames stay within the decoder's size limit
// and come out whole.
#include <vector>

#include "FuzzSupport.h"
#include "platform/video/ffmpeg/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FFmpeg is not instrumented: what one input damages there may show inputs later.
    fuzz::traceInput(data, size, LLVMFuzzerTestOneInput);
    std::string path = fuzz::writeScratch("rec-20260101-000000-00.webm", data, size);
    kitchen::VideoDecoder decoder;
    std::string error;
    if (!decoder.open(path, error)) return 0;
    fuzz::check(decoder.width() > 0 && decoder.width() <= 4096 && decoder.height() > 0 && decoder.height() <= 4096);
    std::vector<uint8_t> rgba;
    double seconds = 0;
    for (int frame = 0; frame < 8 && decoder.next(rgba, seconds); ++frame)
        fuzz::check(rgba.size() == (size_t)decoder.width() * decoder.height() * 4);
    return 0;
}
