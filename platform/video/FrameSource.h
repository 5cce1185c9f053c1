#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kitchen {

// Pictures of a video, one after another, as RGBA with rows top-down. The ad network's clip
// player reads one without knowing the codec (the FFmpeg decoder is one; a build without
// FFmpeg has none).
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Frames per second the video declares (0 when unknown).
    virtual double frameRate() const = 0;
    // The next frame into rgba (width * height * 4 bytes) and its time in seconds; false at
    // the end or on a broken stream.
    virtual bool next(std::vector<uint8_t>& rgba, double& seconds) = 0;
    // Why the frames stopped before the video's end when the source itself broke down (its
    // decoding process ended), "" otherwise: a player says the video cannot be played.
    virtual std::string fault() const { return ""; }
};

} // namespace kitchen
