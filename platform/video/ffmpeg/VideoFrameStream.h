#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kitchen {

// What the video decoding process (kitchen_video_decode) writes to the game, little-endian:
//   'O' width:i32 height:i32 frameRate:f64          the video opened
//   'R' failure:u8 length:u16 reason                 it did not (VideoDecoder::Failure)
//   'F' seconds:f64 then width * height * 4 bytes    a frame, RGBA, rows top-down
//   'E' flags:u8                                     the end (kFailed, kOverBudget, kBadFrameSize)
// The game reads it as it reads any outside input: a process that a video took over may
// write anything (Reader checks every field).
class VideoFrameStream {
public:
    static constexpr uint8_t kOpened = 'O', kRefused = 'R', kFrame = 'F', kEnd = 'E';
    static constexpr uint8_t kFailed = 1, kOverBudget = 2, kBadFrameSize = 4;
    // The largest side a decoder opens (VideoDecoder refuses larger ones).
    static constexpr int kMaxSide = 4096;

    // Writers for the decoding process; false once the game stopped reading.
    static bool writeOpened(int fd, int width, int height, double frameRate);
    static bool writeRefused(int fd, int failure, const std::string& reason);
    static bool writeFrame(int fd, double seconds, const std::vector<uint8_t>& rgba);
    static bool writeEnd(int fd, uint8_t flags);

    // The fixed parts of the messages, as the game takes them apart.
    static constexpr size_t kOpenedBytes = 4 + 4 + 8;
    static constexpr size_t kFrameHeaderBytes = 8;
    static bool parseOpened(const uint8_t* bytes, int& width, int& height, double& frameRate);
    static double parseSeconds(const uint8_t* bytes);
};

} // namespace kitchen
