#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/FrameSource.h"
#include "platform/video/ffmpeg/VideoDecoder.h"

struct AVIOContext;

namespace kitchen {

// A video decoded outside the game's process: the decoding process (kitchen_video_decode,
// confined, see DecoderConfinement) reads the video and hands its frames back over a pipe, so
// that a hostile file (a community video, a side-loaded or damaged recording) can end or take
// over that process only. Its frames are read as outside input. When it ends before the
// video's end, or writes what it should not, or nothing for kStallSeconds, the frames stop and
// fault() says why; the game goes on.
//
// A file is handed to it as its standard input; an address of the video service is read here
// (FFmpeg's http, which the decoding process has no right to) and its bytes passed on.
class DecoderProcess : public FrameSource {
public:
    static constexpr double kStallSeconds = 20;

    DecoderProcess();
    ~DecoderProcess() override; // ends the process
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    // The decoding program: beside the running program (a build tree), else in the installed
    // tree's helper folder. setProgram names another (tests, whose programs sit elsewhere).
    static std::string program();
    static void setProgram(const std::string& path);

    // As VideoDecoder::open; cancelled (when given) also ends waits on the decoding process.
    bool open(const std::string& source, std::string& error, const std::string& httpHeaders = "",
              const std::atomic<bool>* cancelled = nullptr);
    VideoDecoder::Failure failure() const { return m_failure; }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    double frameRate() const override { return m_frameRate; }
    bool next(std::vector<uint8_t>& rgba, double& seconds) override;
    std::string fault() const override { return m_fault; }
    // The decoder's own account at the video's end (VideoDecoder's).
    bool failed() const { return m_endFlags != 0; }

    // The process's peak resident memory in kilobytes so far (for the benchmark: read from
    // /proc while it runs, the last reading once it has ended).
    long peakKilobytes();

private:
    // Starts the process on its input; readOpening then takes its first word (the video's
    // size, or why it cannot be played).
    bool start(int input, int64_t bytes, std::string& error);
    bool readOpening(std::string& error);
    // Reads exactly size bytes within the stall limit; false (with m_fault set) otherwise.
    bool readExactly(uint8_t* data, size_t size);
    void fail(const std::string& why);
    // Ends the process (killed when it still runs) and says how it ended.
    std::string reap(bool kill);
    void pump(AVIOContext* io, int to);

    pid_t m_pid = -1;
    int m_frames = -1; // the pipe the frames come through
    std::thread m_feeder;
    std::atomic<bool> m_stopFeeding {false};
    const std::atomic<bool>* m_cancelled = nullptr;
    int m_width = 0;
    int m_height = 0;
    double m_frameRate = 0;
    VideoDecoder::Failure m_failure = VideoDecoder::Failure::None;
    std::string m_fault;
    uint8_t m_endFlags = 0;
    bool m_ended = false;
    long m_peakKilobytes = 0;
};

} // namespace kitchen
