// kitchen_video_decode [--bytes N]: decodes the video on its standard input (a file, or a pipe
// of N bytes when given) and writes its frames to its standard output (VideoFrameStream). The
// game starts it for every video it plays, so that a hostile file can take down this process
// only (DecoderProcess); it confines itself before it reads a byte (DecoderConfinement).
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/video/ffmpeg/DecoderConfinement.h"
#include "platform/video/ffmpeg/VideoDecoder.h"
#include "platform/video/ffmpeg/VideoFrameStream.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The leak check at exit needs calls the confinement forbids.
extern "C" int __lsan_is_turned_off() { return 1; }
#endif
#elif defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

// The processor time a video may take: a little for any, and more in proportion to its bytes
// (the game's recordings decode at well under a second a megabyte; the backend's check allows
// as much). A stream of unknown length gets a fixed share.
int cpuSecondsFor(long long bytes)
{
    if (bytes < 0) return 300;
    return 5 + (int)(16 * (bytes / (1024.0 * 1024.0)));
}

} // namespace

int main(int argc, char** argv)
{
    long long bytes = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bytes") == 0 && i + 1 < argc) {
            char* end = nullptr;
            bytes = std::strtoll(argv[++i], &end, 10);
            if (*end || bytes < 0) bytes = -1;
        } else {
            std::fprintf(stderr, "usage: kitchen_video_decode [--bytes N] < video > frames\n");
            return 2;
        }
    }
    struct stat input = {};
    if (fstat(0, &input) == 0 && S_ISREG(input.st_mode)) bytes = (long long)input.st_size;
    kitchen::DecoderConfinement::Limits limits;
    limits.cpuSeconds = cpuSecondsFor(bytes);
    const std::string confined = kitchen::DecoderConfinement::apply(limits);
    if (!confined.empty()) {
        std::fprintf(stderr, "kitchen_video_decode: %s\n", confined.c_str());
        return 2;
    }
    kitchen::VideoDecoder decoder;
    std::string error;
    if (!decoder.openDescriptor(0, bytes, error)) {
        kitchen::VideoFrameStream::writeRefused(1, (int)decoder.failure(), error);
        return 0;
    }
    if (!kitchen::VideoFrameStream::writeOpened(1, decoder.width(), decoder.height(), decoder.frameRate())) return 0;
    std::vector<uint8_t> rgba;
    double seconds = 0;
    for (int frames = 0; decoder.next(rgba, seconds); ++frames) {
#ifdef KITCHEN_DECODE_CRASH_AFTER_FRAMES
        // The tests' stand-in of a video that takes the decoder down (never in the game's build).
        if (frames == KITCHEN_DECODE_CRASH_AFTER_FRAMES) std::raise(SIGSEGV);
#endif
        if (!kitchen::VideoFrameStream::writeFrame(1, seconds, rgba)) return 0;
    }
    uint8_t flags = 0;
    if (decoder.failed()) flags |= kitchen::VideoFrameStream::kFailed;
    if (decoder.overBudget()) flags |= kitchen::VideoFrameStream::kOverBudget;
    if (decoder.badFrameSize()) flags |= kitchen::VideoFrameStream::kBadFrameSize;
    kitchen::VideoFrameStream::writeEnd(1, flags);
    return 0;
}
