/*
 * Decodes a video in a child process and reads its frames back through a pipe. A local file
 * becomes the child's standard input directly; an address is read here with FFmpeg, and a feeder
 * thread pumps its bytes to the child over a socket. open() spawns the child and waits for its
 * opening message, after which each next() reads one tagged message. Read errors and malformed
 * messages go through fail(), which keeps the first reason, and reap() collects the child and
 * tells the feeder to stop.
 */
#include "platform/video/ffmpeg/DecoderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include "platform/video/ffmpeg/VideoFrameStream.h"

extern char** environ;

namespace kitchen {

namespace {

constexpr const char* kProgramName = "kitchen_video_decode";
#ifndef KITCHEN_HELPER_FROM_PROGRAM
#define KITCHEN_HELPER_FROM_PROGRAM "../lib/kitchen"
#endif

// The program setProgram named, behind its lock (made on first use: a test program names it
// from a static initializer).
struct ProgramSlot {
    std::mutex lock;
    std::string path;
};
ProgramSlot& programSlot()
{
    static ProgramSlot slot;
    return slot;
}

// How often a wait looks at the cancel flag.
constexpr int kPollMilliseconds = 100;

} // namespace

DecoderProcess::DecoderProcess() = default;

// The order matters: killing the child closes the far end of the socket, which frees a feeder
// blocked in send(). Joining first could wait forever.
DecoderProcess::~DecoderProcess()
{
    m_stopFeeding = true;
    if (m_pid > 0) reap(true);
    if (m_feeder.joinable()) m_feeder.join();
    if (m_frames >= 0) ::close(m_frames);
}

std::string DecoderProcess::program()
{
    {
        ProgramSlot& slot = programSlot();
        std::lock_guard<std::mutex> lock(slot.lock);
        if (!slot.path.empty()) return slot.path;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const fs::path beside = exe.parent_path() / kProgramName;
    if (fs::is_regular_file(beside, ec)) return beside.string();
    // For a program in /usr/bin the default gives /usr/lib/kitchen/kitchen_video_decode. Whether
    // it exists is not tested here; a missing one shows up when start() spawns it.
    return (exe.parent_path() / KITCHEN_HELPER_FROM_PROGRAM / kProgramName).lexically_normal().string();
}

void DecoderProcess::setProgram(const std::string& path)
{
    ProgramSlot& slot = programSlot();
    std::lock_guard<std::mutex> lock(slot.lock);
    slot.path = path;
}

bool DecoderProcess::open(const std::string& source, std::string& error, const std::string& httpHeaders,
                          const std::atomic<bool>* cancelled)
{
    // Kept by pointer and looked at by later reads and by the feeder thread, so the flag must
    // outlive both.
    m_cancelled = cancelled;
    // Assumed until readOpening() succeeds, so that every early return leaves a cause behind.
    m_failure = VideoDecoder::Failure::Unplayable;
    if (source.find("://") == std::string::npos) {
        const int file = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            if (errno == ENOENT) m_failure = VideoDecoder::Failure::Missing;
            error = "cannot open the video: " + std::string(std::strerror(errno));
            return false;
        }
        // -1 means no length is passed on. The child gets its own duplicate of the descriptor, so
        // this one can be closed straight away.
        const bool started = start(file, -1, error);
        ::close(file);
        return started && readOpening(error);
    }
    // The service's address, read here: the decoding process has no network.
    AVDictionary* options = nullptr;
    // FFmpeg refuses protocols outside this list; tcp and tls are in it because http and https
    // open them underneath.
    av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls", 0);
    if (!httpHeaders.empty()) av_dict_set(&options, "headers", httpHeaders.c_str(), 0);
    // FFmpeg calls this while it blocks and gives up on a result of 1. The context keeps `this`,
    // so the feeder that reads from it must be joined before the object goes.
    AVIOInterruptCB interrupt = {[](void* self) -> int {
                                     auto* p = static_cast<DecoderProcess*>(self);
                                     return p->m_stopFeeding || (p->m_cancelled && p->m_cancelled->load()) ? 1 : 0;
                                 },
                                 this};
    AVIOContext* io = nullptr;
    const int opened = avio_open2(&io, source.c_str(), AVIO_FLAG_READ, &interrupt, &options);
    av_dict_free(&options);
    if (opened < 0) {
        m_failure = VideoDecoder::failureOfOpening(opened);
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(opened, reason, sizeof reason);
        error = std::string("cannot open the video: ") + reason;
        return false;
    }
    int pair[2] = {-1, -1};
    // A socket pair instead of a pipe, because send() with MSG_NOSIGNAL in pump() works on sockets
    // only.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        avio_closep(&io);
        error = "cannot start the video decoder: " + std::string(std::strerror(errno));
        return false;
    }
    // The size is negative when the server does not tell it, and start() then leaves the argument
    // out.
    const bool started = start(pair[1], avio_size(io), error);
    ::close(pair[1]);
    if (!started) {
        ::close(pair[0]);
        avio_closep(&io);
        return false;
    }
    // Fed before its first word: the opening reads the video's start.
    m_feeder = std::thread([this, io, to = pair[0]] { pump(io, to); });
    return readOpening(error);
}

// Runs on the feeder thread and owns both io and to. Closing `to` at the end is how the child
// learns that its input is over.
void DecoderProcess::pump(AVIOContext* io, int to)
{
    std::vector<uint8_t> buffer(64 * 1024);
    while (!m_stopFeeding) {
        // Returns what has arrived instead of waiting to fill the 64 KiB, so the child gets the
        // first bytes early. End, error and interruption all come back as 0 or less.
        const int got = avio_read_partial(io, buffer.data(), (int)buffer.size());
        if (got <= 0) break;
        size_t sent = 0;
        while (sent < (size_t)got) {
            // Once the child has gone this fails with EPIPE instead of raising SIGPIPE, which
            // would by default end the whole game. It may also take only part: of 65536 bytes,
            // 40000 now and 25536 in the next round.
            const ssize_t n = ::send(to, buffer.data() + sent, (size_t)got - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            sent += (size_t)n;
        }
        if (sent < (size_t)got) break;
    }
    AVIOContext* closing = io;
    avio_closep(&closing);
    ::close(to);
}

// The caller keeps `input` and closes it. On success m_pid and m_frames belong to this object.
bool DecoderProcess::start(int input, int64_t bytes, std::string& error)
{
    const std::string path = program();
    int frames[2] = {-1, -1};
    if (::pipe2(frames, O_CLOEXEC) != 0) {
        error = "cannot start the video decoder: " + std::string(std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, frames[1], 1);
    // The actions run in the order they were added, so this has to follow the duplications, whose
    // sources it closes.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    // A spawned program inherits blocked and ignored signals; the child starts with none blocked
    // and all at their defaults, whatever the game has set.
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> args = {path};
    if (bytes >= 0) args.insert(args.end(), {"--bytes", std::to_string(bytes)});
    std::vector<char*> argv;
    // argv points into the strings of args, which must not change from here until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m_pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(frames[1]);
    // posix_spawn returns the error number itself, so the message is made from that and not from
    // errno.
    if (spawned != 0) {
        // reap() and the destructor act on positive ids only, so nothing gets signalled after a
        // failed spawn.
        m_pid = -1;
        ::close(frames[0]);
        error = "cannot start the video decoder " + path + ": " + std::strerror(spawned);
        return false;
    }
    // With the parent's write end closed above, only the child holds one, and its exit reads here
    // as end of file.
    m_frames = frames[0];
    return true;
}

bool DecoderProcess::readOpening(std::string& error)
{
    uint8_t tag = 0;
    if (!readExactly(&tag, 1)) {
        // Cancelling is the one way readExactly() fails without recording a fault.
        error = m_fault.empty() ? "cancelled" : m_fault;
        return false;
    }
    if (tag == VideoFrameStream::kRefused) {
        uint8_t head[3] = {};
        std::string reason;
        if (readExactly(head, sizeof head)) {
            // The length comes low byte first: 44 and 1 give 44 + 256 = 300. Two bytes keep it at
            // 65535 or less.
            reason.resize((size_t)head[1] | (size_t)head[2] << 8);
            if (!readExactly(reinterpret_cast<uint8_t*>(reason.data()), reason.size())) reason.clear();
        }
        // Only what a decoder of a file can say: a missing file or a login is the game's to tell.
        m_failure = VideoDecoder::Failure::Unplayable;
        error = reason.empty() ? "the video decoder refused the video" : reason;
        reap(true);
        return false;
    }
    uint8_t opened[VideoFrameStream::kOpenedBytes] = {};
    if (tag != VideoFrameStream::kOpened || !readExactly(opened, sizeof opened)
        || !VideoFrameStream::parseOpened(opened, m_width, m_height, m_frameRate)) {
        if (m_fault.empty()) fail("the video decoder wrote no video's size");
        error = m_fault;
        m_width = m_height = 0;
        return false;
    }
    m_failure = VideoDecoder::Failure::None;
    return true;
}

// Fills all of data or returns false. The wait is cut into short polls so that a cancel is noticed
// soon.
bool DecoderProcess::readExactly(uint8_t* data, size_t size)
{
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (size > 0) {
        if (m_cancelled && m_cancelled->load()) return false;
        pollfd p = {m_frames, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMilliseconds);
        if (ready < 0 && errno != EINTR) {
            fail("cannot read the video decoder: " + std::string(std::strerror(errno)));
            return false;
        }
        if (ready <= 0) {
            // Measured from the last bytes received, not from the start of the call: a slow child
            // that keeps writing is never given up.
            if (std::chrono::duration<double>(Clock::now() - last).count() > kStallSeconds) {
                fail("the video decoder gave nothing for " + std::to_string((int)kStallSeconds) + " s");
                return false;
            }
            continue;
        }
        const ssize_t got = ::read(m_frames, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The pipe closes when the child ends, so it is waited for without a kill, to report
            // its own exit status or signal. m_pid is -1 by the time fail() runs, which then skips
            // its kill.
            fail("the video decoder " + reap(false));
            return false;
        }
        data += got;
        size -= (size_t)got;
        last = Clock::now();
    }
    return true;
}

void DecoderProcess::fail(const std::string& why)
{
    // Later faults tend to follow from the first, so the first one is kept.
    if (m_fault.empty()) m_fault = why;
    m_ended = true;
    if (m_pid > 0) reap(true);
}

// Returns a phrase to put after "the video decoder", such as "exited with status 1". It blocks
// until the child is gone.
std::string DecoderProcess::reap(bool kill)
{
    if (m_pid <= 0) return "has ended";
    if (kill) ::kill(m_pid, SIGKILL);
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(m_pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Forgotten once collected, because the system may give the same id to another process.
    m_pid = -1;
    m_stopFeeding = true;
    if (done < 0) return "has ended";
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "ended on signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

long DecoderProcess::peakKilobytes()
{
    // Not the rusage of the ended child: Linux counts in it what the parent had resident when
    // it started the child.
    if (m_pid > 0) {
        // The file is there only while the child runs, so after the end the last value read is
        // returned. In "VmHWM:   51200 kB" the offset 6 skips the key, and atol passes the blanks
        // and stops at the unit, giving 51200.
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) m_peakKilobytes = std::max(m_peakKilobytes, std::atol(line.c_str() + 6));
    }
    return m_peakKilobytes;
}

// False stands for the end, a fault and a cancel alike. The pixels and the time are valid only
// when it returns true.
bool DecoderProcess::next(std::vector<uint8_t>& rgba, double& seconds)
{
    if (m_ended || m_frames < 0) return false;
    uint8_t tag = 0;
    if (!readExactly(&tag, 1)) return false;
    if (tag == VideoFrameStream::kFrame) {
        uint8_t head[VideoFrameStream::kFrameHeaderBytes] = {};
        if (!readExactly(head, sizeof head)) return false;
        const double at = VideoFrameStream::parseSeconds(head);
        // A NaN compares false with every clock time, so such a frame would never become due.
        if (!std::isfinite(at)) {
            fail("the video decoder wrote a frame of no time");
            return false;
        }
        // The message carries no size of its own: each frame has the dimensions of the opening, 4
        // bytes a pixel.
        rgba.resize((size_t)m_width * m_height * 4);
        if (!readExactly(rgba.data(), rgba.size())) return false;
        seconds = at;
        return true;
    }
    if (tag == VideoFrameStream::kEnd && readExactly(&m_endFlags, 1)) {
        m_ended = true;
        // Not killed, since the child is about to exit by itself and its status still counts:
        // after a complete end message, anything but status 0 is recorded as a fault.
        const std::string ending = reap(false);
        if (ending != "exited with status 0") m_fault = "the video decoder " + ending;
        return false;
    }
    fail("the video decoder wrote what it should not");
    return false;
}

} // namespace kitchen
