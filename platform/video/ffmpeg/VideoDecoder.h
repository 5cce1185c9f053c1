#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/FrameSource.h"

struct AVDictionary;
struct AVPacket;

namespace kitchen {

// Reads a WebM video file (or one at an http(s) address) frame by frame as RGBA, rows
// top-down. Used by the replay overlay and to check recordings.
class VideoDecoder : public FrameSource {
public:
    // What is read: WebM (the Matroska demuxer) holding VP8, the game's recordings' codec,
    // decoded by FFmpeg's own VP8 decoder (chosen over libvpx by a fuzzing comparison, see the
    // README). Any other codec a file names stays closed: FFmpeg's hundreds of decoders are
    // not ours to expose. (format_whitelist and codec_whitelist values.)
    static constexpr const char* kFormats = "matroska,webm";
    static constexpr const char* kDecoderName = "vp8";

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
    // The same from a descriptor that stays the caller's: a file (read and sought), or a pipe
    // whose length (for the decoding budget) is bytes, -1 when unknown. No protocol is opened.
    bool openDescriptor(int fd, int64_t bytes, std::string& error);
    // The most pixels FFmpeg may make of a frame of a stream that declares that size (a
    // frame whose own header claims more is refused before its buffers are made).
    static int64_t maxFramePixels(int width, int height);
    // Why the last open failed, as a player is told: the file or the address holds no video
    // (Missing), the server could not be reached or broke off (Unreachable), it wants a login
    // (LoginNeeded), it answered with its own error (ServiceError), or what came is no video
    // this decoder plays (Unplayable).
    enum class Failure { None, Missing, Unreachable, LoginNeeded, ServiceError, Unplayable };
    Failure failure() const { return m_failure; }
    // What an FFmpeg error of an opening (of a file or an address) says to a player.
    static Failure failureOfOpening(int code);
    // A descriptor read by openDescriptor.
    struct Input {
        int fd = -1;
        int64_t bytes = -1;
        bool seekable = false;
    };
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    double frameRate() const override { return m_frameRate; }
    bool next(std::vector<uint8_t>& rgba, double& seconds) override;
    // Whether the stream was broken somewhere: a read or decode error (next() goes on past
    // it), a frame of another size or more frames than the file's budget (next() stops
    // there).
    bool failed() const { return m_failed; }
    // Whether next() stopped because the file made more pixels than a file of its size may:
    // a few large frames and then a few thousand pixels a byte. A frame larger than the
    // stream declares is not decoded at all.
    bool overBudget() const { return m_overBudget; }
    // Whether next() stopped at a key frame whose own header gives another size than the
    // stream's (one larger would take the decoder's memory and time).
    bool badFrameSize() const { return m_badFrameSize; }

private:
    struct State;
    bool openWith(std::unique_ptr<State> state, const std::string& url, AVDictionary* options, std::string& error);
    bool receive(std::vector<uint8_t>& rgba, double& seconds);
    bool keyFrameFits(const AVPacket* packet) const;

    std::unique_ptr<State> m_state;
    int m_width = 0;
    int m_height = 0;
    double m_frameRate = 0;
    Failure m_failure = Failure::None;
    bool m_failed = false;
    bool m_overBudget = false;
    bool m_badFrameSize = false;
};

} // namespace kitchen
