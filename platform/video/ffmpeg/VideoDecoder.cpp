#include "platform/video/ffmpeg/VideoDecoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/video/ffmpeg/ScalerPicture.h"

namespace kitchen {

namespace {
// Frames larger than this are refused (a hostile file must not make us allocate gigabytes).
constexpr int kMaxSide = 4096;
// The pixels a file may have decoded: a few large frames, and then in proportion to its
// bytes. The game's recordings make about a hundred pixels of a byte, a still scene a few
// thousand; a file of a few hundred bytes that declares thousands of frames of 4096x4096
// does not get to make them.
constexpr int64_t kFreePixels = 32ll * 1024 * 1024;
constexpr int64_t kPixelsPerByte = 16384;

int64_t maxPixelsOf(const AVCodecParameters* p) { return VideoDecoder::maxFramePixels(p->width, p->height); }

} // namespace

VideoDecoder::Failure VideoDecoder::failureOfOpening(int code)
{
    using F = VideoDecoder::Failure;
    switch (code) {
    case AVERROR(ENOENT):
    case AVERROR_HTTP_NOT_FOUND: return F::Missing;
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN: return F::LoginNeeded;
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR: return F::ServiceError;
    case AVERROR(ECONNREFUSED):
    case AVERROR(ECONNRESET):
    case AVERROR(ETIMEDOUT):
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
    case AVERROR(EIO):
    case AVERROR_EXIT: return F::Unreachable;
    default: return F::Unplayable;
    }
}

namespace {

// Reading a descriptor for FFmpeg (openDescriptor).
int readInput(void* opaque, uint8_t* buffer, int size)
{
    const auto* input = static_cast<const VideoDecoder::Input*>(opaque);
    for (;;) {
        const ssize_t got = ::read(input->fd, buffer, (size_t)size);
        if (got > 0) return (int)got;
        if (got == 0) return AVERROR_EOF;
        if (errno != EINTR) return AVERROR(errno);
    }
}

int64_t seekInput(void* opaque, int64_t offset, int whence)
{
    const auto* input = static_cast<const VideoDecoder::Input*>(opaque);
    if (whence & AVSEEK_SIZE) return input->bytes;
    const off_t at = ::lseek(input->fd, (off_t)offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : (int64_t)at;
}

} // namespace

struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    // A descriptor's reader (openDescriptor), which the format does not free.
    AVIOContext* io = nullptr;
    Input input;
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // What the scaler writes (never the caller's buffer: see ScalerPicture).
    std::unique_ptr<ScalerPicture> picture;
    int stream = -1;
    bool draining = false;
    // What the file may still have decoded (kFreePixels, kPixelsPerByte).
    int64_t pixelsLeft = 0;

    ~State()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
        if (format) avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

int64_t VideoDecoder::maxFramePixels(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return (int64_t)kMaxSide * kMaxSide;
    // The decoder's buffers are wider than the picture by their alignment (64 at most), and
    // FFmpeg counts them.
    return (int64_t)(width + 64) * (height + 64);
}

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& source, std::string& error, const std::string& httpHeaders,
                        const std::atomic<bool>* cancelled)
{
    // FFmpeg talks at info level (versions, guesses); only its errors are worth a line.
    av_log_set_level(AV_LOG_ERROR);
    m_failure = Failure::Unplayable;
    auto state = std::make_unique<State>();
    if (cancelled) {
        state->format = avformat_alloc_context();
        if (!state->format) {
            error = "out of memory";
            return false;
        }
        state->format->interrupt_callback.callback
            = [](void* flag) -> int { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; };
        state->format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancelled);
    }
    AVDictionary* options = nullptr;
    // A file opens files only, an address the network only.
    const bool address = source.find("://") != std::string::npos;
    av_dict_set(&options, "protocol_whitelist", address ? "http,https,tcp,tls" : "file", 0);
    if (!httpHeaders.empty()) av_dict_set(&options, "headers", httpHeaders.c_str(), 0);
    return openWith(std::move(state), source, options, error);
}

bool VideoDecoder::openDescriptor(int fd, int64_t bytes, std::string& error)
{
    av_log_set_level(AV_LOG_ERROR);
    m_failure = Failure::Unplayable;
    auto state = std::make_unique<State>();
    struct stat info = {};
    if (fstat(fd, &info) != 0) {
        error = "cannot read the video";
        return false;
    }
    const bool seekable = S_ISREG(info.st_mode);
    state->input = {fd, seekable ? (int64_t)info.st_size : bytes, seekable};
    constexpr int kBufferBytes = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    state->format = avformat_alloc_context();
    state->io = buffer
        ? avio_alloc_context(buffer, kBufferBytes, 0, &state->input, readInput, nullptr, seekable ? seekInput : nullptr)
        : nullptr;
    if (!state->io) av_free(buffer);
    if (!state->format || !state->io) {
        error = "out of memory";
        return false;
    }
    state->io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
    state->format->pb = state->io;
    // The bytes come through state->io alone: no protocol may open anything.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "", 0);
    return openWith(std::move(state), "", options, error);
}

bool VideoDecoder::openWith(std::unique_ptr<State> state, const std::string& url, AVDictionary* options,
                            std::string& error)
{
    // Recordings and the service's videos are WebM, read by that demuxer alone: another
    // container or a playlist behind the name could have the decoder open other files or
    // addresses.
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    // Also for the decoders the probing opens on every stream (sound, subtitles).
    av_dict_set(&options, "codec_whitelist", kDecoderName, 0);
    const AVInputFormat* webm = av_find_input_format("matroska");
    int opened = webm ? avformat_open_input(&state->format, url.c_str(), webm, &options) : -1;
    av_dict_free(&options);
    if (opened < 0) {
        m_failure = failureOfOpening(opened);
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(opened, reason, sizeof reason);
        error = std::string("cannot open the video: ") + reason;
        return false;
    }
    // Probing decodes a frame or two: no larger than their stream says.
    std::vector<AVDictionary*> probing(state->format->nb_streams, nullptr);
    for (unsigned i = 0; i < state->format->nb_streams; ++i)
        av_dict_set_int(&probing[i], "max_pixels", maxPixelsOf(state->format->streams[i]->codecpar), 0);
    int probed = avformat_find_stream_info(state->format, probing.empty() ? nullptr : probing.data());
    for (AVDictionary*& d : probing) av_dict_free(&d);
    if (probed < 0) {
        error = "no stream information";
        return false;
    }
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (state->stream < 0) {
        error = "no video stream";
        return false;
    }
    AVStream* stream = state->format->streams[state->stream];
    const AVCodec* decoder = avcodec_find_decoder_by_name(kDecoderName);
    if (stream->codecpar->codec_id != AV_CODEC_ID_VP8 || !decoder) {
        error = "the video is not VP8";
        return false;
    }
    state->context = avcodec_alloc_context3(decoder);
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    AVDictionary* decoding = nullptr;
    av_dict_set(&decoding, "codec_whitelist", kDecoderName, 0);
    av_dict_set_int(&decoding, "max_pixels", maxPixelsOf(stream->codecpar), 0);
    av_dict_set_int(&decoding, "threads", 1, 0);
    const bool decoderOpen = state->context && state->frame && state->packet
        && avcodec_parameters_to_context(state->context, stream->codecpar) >= 0
        && avcodec_open2(state->context, decoder, &decoding) >= 0;
    av_dict_free(&decoding);
    if (!decoderOpen) {
        error = "cannot open the decoder";
        return false;
    }
    int w = state->context->width, h = state->context->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "bad frame size";
        return false;
    }
    m_width = w;
    m_height = h;
    state->picture = std::make_unique<ScalerPicture>(w, h, 4);
    // A stream of unknown length (a live address) has no budget but its frames' size.
    const int64_t bytes = state->format->pb ? avio_size(state->format->pb) : -1;
    state->pixelsLeft = bytes >= 0 ? kFreePixels + kPixelsPerByte * std::min<int64_t>(bytes, INT32_MAX)
                                   : std::numeric_limits<int64_t>::max();
    AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
    m_frameRate = rate.den ? av_q2d(rate) : 0.0;
    m_state = std::move(state);
    m_failure = Failure::None;
    return true;
}

bool VideoDecoder::receive(std::vector<uint8_t>& rgba, double& seconds)
{
    State& s = *m_state;
    int received = avcodec_receive_frame(s.context, s.frame);
    if (received < 0) {
        if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) m_failed = true;
        return false;
    }
    if (s.frame->width != m_width || s.frame->height != m_height || s.frame->format != AV_PIX_FMT_YUV420P) {
        // A size or format change mid-stream is not something our recordings do.
        av_frame_unref(s.frame);
        m_failed = true;
        return false;
    }
    s.pixelsLeft -= (int64_t)m_width * m_height;
    if (s.pixelsLeft < 0) {
        av_frame_unref(s.frame);
        m_failed = true;
        m_overBudget = true;
        return false;
    }
    s.scaler = sws_getCachedContext(s.scaler, m_width, m_height, (AVPixelFormat)s.frame->format, m_width, m_height,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler) {
        av_frame_unref(s.frame);
        m_failed = true;
        return false;
    }
    sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, m_height, s.picture->planes(), s.picture->strides());
    s.picture->copyTo(rgba);
    AVRational base = s.format->streams[s.stream]->time_base;
    int64_t pts = s.frame->best_effort_timestamp;
    seconds = pts == AV_NOPTS_VALUE ? 0.0 : pts * av_q2d(base);
    av_frame_unref(s.frame);
    return true;
}

bool VideoDecoder::keyFrameFits(const AVPacket* packet) const
{
    // A VP8 key frame: bit 0 clear, the start code 9d 01 2a, then 14 bits of width and of
    // height (and two of scaling each).
    const uint8_t* d = packet->data;
    if (m_state->context->codec_id != AV_CODEC_ID_VP8 || packet->size < 10 || (d[0] & 1) || d[3] != 0x9d || d[4] != 0x01
        || d[5] != 0x2a) {
        return true;
    }
    const int width = (d[6] | d[7] << 8) & 0x3fff, height = (d[8] | d[9] << 8) & 0x3fff;
    return width == m_width && height == m_height;
}

bool VideoDecoder::next(std::vector<uint8_t>& rgba, double& seconds)
{
    if (!m_state) return false;
    State& s = *m_state;
    for (;;) {
        if (receive(rgba, seconds)) return true;
        if (s.draining || m_overBudget) return false;
        int r = av_read_frame(s.format, s.packet);
        if (r < 0) {
            if (r != AVERROR_EOF) m_failed = true;
            s.draining = true;
            avcodec_send_packet(s.context, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.stream && !keyFrameFits(s.packet)) {
            av_packet_unref(s.packet);
            m_failed = true;
            m_badFrameSize = true;
            return false;
        }
        if (s.packet->stream_index == s.stream && avcodec_send_packet(s.context, s.packet) < 0) m_failed = true;
        av_packet_unref(s.packet);
    }
}

} // namespace kitchen
