#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/FrameSource.h"

namespace kitchen {

// Reads a WebM video file (or one at an http(s) address) frame by frame as RGBA, rows
// top-down. Used by the replay overlay and to check recordings.
class VideoDecoder : public FrameSource {
public:
    VideoDecoder();
    ~VideoDecoder() override;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with a reason when the source cannot be opened, is not WebM or has no video. Only files
    // and http(s) are opened; httpHeaders (lines ending in "\r\n") go with an http request.
    // cancelled (when given) ends a wait on the network, in the opening and in later reads,
    // once it turns true; it must outlive the decoder.
    bool open(const std::string& source, std::string& error, const std::string& httpHeaders = "",
              const std::atomic<bool>* cancelled = nullptr);
    // Why the last open failed, as a player is told: the file or the address holds no video
    // (Missing), the server could not be reached or broke off (Unreachable), it wants a login
    // (LoginNeeded), it answered with its own error (ServiceError), or what came is no video
    // this decoder plays (Unplayable).
    enum class Failure { None, Missing, Unreachable, LoginNeeded, ServiceError, Unplayable };
    Failure failure() const { return m_failure; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    double frameRate() const override { return m_frameRate; }
    bool next(std::vector<uint8_t>& rgba, double& seconds) override;
    // Whether the stream was broken somewhere: a read or decode error (next() goes on past
    // it) or a frame of another size (next() stops there).
    bool failed() const { return m_failed; }

private:
    struct State;
    bool receive(std::vector<uint8_t>& rgba, double& seconds);

    std::unique_ptr<State> m_state;
    int m_width = 0;
    int m_height = 0;
    double m_frameRate = 0;
    Failure m_failure = Failure::None;
    bool m_failed = false;
};

} // namespace kitchen
