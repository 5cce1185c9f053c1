#include "server/checker/RecordingCheck.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/video/ffmpeg/VideoDecoder.h"

namespace kitchen {

namespace {

// Errors FFmpeg reported (the demuxer says so when a container is damaged and reads on).
int g_errors = 0;

// The processor time a check may take: a little for any file, and more in proportion to its
// bytes (the game's recordings check at about 3 s a megabyte); the backend's own time limit
// is longer.
constexpr double kFreeSeconds = 5;
constexpr double kSecondsPerMegabyte = 16;

// Processor time and the budget of a check.
class CheckTime {
public:
    explicit CheckTime(const std::string& path)
    {
        struct stat info = {};
        const double megabytes = stat(path.c_str(), &info) == 0 ? (double)info.st_size / (1024 * 1024) : 0;
        m_budget = kFreeSeconds + kSecondsPerMegabyte * megabytes;
    }
    bool over() const { return (double)(std::clock() - m_start) / CLOCKS_PER_SEC > m_budget; }
    std::string problem() const
    {
        return "its check takes longer than " + std::to_string((int)m_budget) + " s of processor time";
    }

private:
    std::clock_t m_start = std::clock();
    double m_budget = 0;
};

void countErrors(void*, int level, const char*, va_list)
{
    if (level <= AV_LOG_ERROR) ++g_errors;
}

struct Demuxer {
    AVFormatContext* format = nullptr;
    AVPacket* packet = av_packet_alloc();
    ~Demuxer()
    {
        av_packet_free(&packet);
        if (format) avformat_close_input(&format);
    }
};

struct Decoder {
    AVCodecContext* context = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    ~Decoder()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

// What the decoder says of a frame cut or lengthened on purpose is no damage of the file.
struct ErrorsNotCounted {
    int counted = g_errors;
    ~ErrorsNotCounted() { g_errors = counted; }
};

// The picture (its planes, row by row) of one key frame decoded alone by a fresh decoder;
// nothing when it does not decode.
std::optional<std::vector<uint8_t>> pictureOf(const AVCodecParameters* parameters, const uint8_t* data, size_t size)
{
    ErrorsNotCounted quiet;
    Decoder d;
    // The game's decoder, and no other (packetProblem checked the codec).
    const AVCodec* codec = avcodec_find_decoder_by_name(VideoDecoder::kDecoderName);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "codec_whitelist", VideoDecoder::kDecoderName, 0);
    av_dict_set_int(&options, "max_pixels", VideoDecoder::maxFramePixels(parameters->width, parameters->height), 0);
    const bool opened = codec && parameters->codec_id == codec->id && d.packet && d.frame
        && (d.context = avcodec_alloc_context3(codec)) && avcodec_parameters_to_context(d.context, parameters) >= 0
        && avcodec_open2(d.context, codec, &options) >= 0;
    av_dict_free(&options);
    if (!opened || av_new_packet(d.packet, (int)size) < 0) return std::nullopt;
    std::copy(data, data + size, d.packet->data);
    d.packet->flags = AV_PKT_FLAG_KEY;
    if (avcodec_send_packet(d.context, d.packet) < 0 || avcodec_send_packet(d.context, nullptr) < 0
        || avcodec_receive_frame(d.context, d.frame) < 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> picture;
    const AVFrame* f = d.frame;
    for (int plane = 0; plane < 3 && f->data[plane]; ++plane) {
        int rows = plane ? (f->height + 1) / 2 : f->height;
        int width = plane ? (f->width + 1) / 2 : f->width;
        for (int y = 0; y < rows; ++y) {
            const uint8_t* row = f->data[plane] + (ptrdiff_t)y * f->linesize[plane];
            picture.insert(picture.end(), row, row + width);
        }
    }
    return picture;
}

// What is wrong with a key frame: bytes it never reads, or bytes it reads past its end.
std::string keyFrameProblem(const AVCodecParameters* parameters, const AVPacket* packet, int number)
{
    const std::string which = "key frame " + std::to_string(number);
    const size_t size = (size_t)packet->size;
    auto whole = pictureOf(parameters, packet->data, size);
    if (!whole) return which + " does not decode alone";
    // An encoder ends a frame with a few bytes of padding at most (libvpx four): a frame whose
    // picture stays the same without its last 16 bytes carries bytes that are not picture.
    const size_t cut = 16;
    if (size > 2 * cut) {
        auto shorter = pictureOf(parameters, packet->data, size - cut);
        if (shorter && *shorter == *whole) return which + " holds bytes that are not picture";
    }
    // One that reads past its end ends early: the decoder made up the rest.
    std::vector<uint8_t> longer(packet->data, packet->data + size);
    for (int i = 0; i < 64; ++i) longer.push_back((uint8_t)(i * 37 + 11));
    auto extended = pictureOf(parameters, longer.data(), longer.size());
    if (!extended || *extended != *whole) return which + " ends before its picture does";
    return "";
}

// The container and its frames, packet by packet.
std::string packetProblem(const std::string& path, int& packets, const CheckTime& time)
{
    Demuxer demuxer;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // WebM only, and only VP8 decoded while probing the streams (as the game's decoder).
    av_dict_set(&options, "format_whitelist", VideoDecoder::kFormats, 0);
    av_dict_set(&options, "codec_whitelist", VideoDecoder::kDecoderName, 0);
    int opened = avformat_open_input(&demuxer.format, path.c_str(), av_find_input_format("matroska"), &options);
    av_dict_free(&options);
    if (opened < 0 || !demuxer.packet || avformat_find_stream_info(demuxer.format, nullptr) < 0) {
        return "its container cannot be read";
    }
    int stream = av_find_best_stream(demuxer.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return "it has no video";
    const AVCodecParameters* parameters = demuxer.format->streams[stream]->codecpar;
    if (parameters->codec_id != AV_CODEC_ID_VP8) return "its video is not VP8, which the game records";
    // VP8 at its finest on noise takes about 1.5 bytes a pixel; twice that and a little is
    // more than any frame of that size needs.
    const int64_t most = 3 * (int64_t)parameters->width * parameters->height + 1024;
    int keyFrames = 0;
    auto frameProblem = [&](const AVPacket* packet) -> std::string {
        if (packet->stream_index != stream) return "";
        ++packets;
        if (packet->size > most) return "frame " + std::to_string(packets) + " holds more bytes than its picture can";
        if (!(packet->flags & AV_PKT_FLAG_KEY)) return "";
        ++keyFrames;
        return keyFrameProblem(parameters, packet, packets);
    };
    for (int read; (read = av_read_frame(demuxer.format, demuxer.packet)) != AVERROR_EOF;) {
        if (read < 0) return "its container is damaged";
        if (time.over()) return time.problem();
        std::string problem = frameProblem(demuxer.packet);
        av_packet_unref(demuxer.packet);
        if (!problem.empty()) return problem;
    }
    if (keyFrames == 0) return "it has no key frame";
    return "";
}

} // namespace

std::string RecordingCheck::problem(const std::string& path)
{
    g_errors = 0;
    av_log_set_callback(countErrors);
    const CheckTime time(path);
    // The game's decoder first: every frame it reads, as the replay would.
    VideoDecoder decoder;
    std::string error;
    if (!decoder.open(path, error)) return "the game's decoder does not open it (" + error + ")";
    std::vector<uint8_t> rgba;
    double seconds = 0;
    int frames = 0;
    while (decoder.next(rgba, seconds)) {
        ++frames;
        if (time.over()) return time.problem();
    }
    if (decoder.overBudget())
        return "it has more frames than a recording of its size can (" + std::to_string(frames) + " decoded)";
    if (decoder.badFrameSize()) {
        return "a key frame is of another size than its video track's " + std::to_string(decoder.width()) + "x"
            + std::to_string(decoder.height());
    }
    if (decoder.failed()) return "a frame does not decode";
    if (frames == 0) return "it has no frames";
    int packets = 0;
    std::string problem = packetProblem(path, packets, time);
    if (!problem.empty()) return problem;
    if (g_errors > 0) return "its container is damaged";
    return "";
}

} // namespace kitchen
