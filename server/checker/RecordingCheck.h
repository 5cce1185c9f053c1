#pragma once

#include <string>

namespace kitchen {

// Whether a file is a VP8 recording the game plays back whole: the game's own decoder
// (VideoDecoder) reads every frame without an error, the container reads to its end without
// damage, no frame holds more bytes than a picture of its size can take, and every key frame
// is exactly its bytes: cut its last part and the picture changes, add bytes after it and the
// picture stays. So a container with a right header and anything else inside does not pass,
// even when the decoder happens to make a picture of it.
class RecordingCheck {
public:
    // Empty when the recording passes; otherwise what is wrong with it.
    static std::string problem(const std::string& path);
};

} // namespace kitchen
