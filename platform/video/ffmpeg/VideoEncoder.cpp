/*
 * Turns captured screen frames into a VP8 WebM file through FFmpeg. A buffer goes from m_free to
 * m_acquired, through m_queue to the worker, and back to m_free once a later frame has been
 * handled. m_mutex guards that traffic, while the codec and the options are left to the worker
 * without a lock once open() has started it. finish() just raises a flag: the worker then drains
 * the queue, closes the file, writes the thumbnail and reports.
 */
#include "platform/video/ffmpeg/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/CCImage.h"
#include "platform/video/ffmpeg/ScalerPicture.h"

namespace kitchen {

namespace {
constexpr const char* kEncoderName = "libvpx"; // VP8

// Shared by the encoding scaler and the thumbnail's, so that both read the bytes in the same
// order.
AVPixelFormat sourceFormat(const VideoEncoder::Options& options)
{
    return options.sourceBgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA;
}
} // namespace

// Owns what FFmpeg allocates for one recording, so an early return from open() frees whatever was
// made so far. The stream belongs to the format context and goes with it.
struct VideoEncoder::Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Frames the encoder accepted, which is the count handed to done.
    int frames = 0;
    bool headerWritten = false;

    ~Codec()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
        if (format) {
            // avformat_free_context does not close the file, so this comes first. After
            // flushAndClose pb is null and the file is not closed twice.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

VideoEncoder::VideoEncoder() = default;

// Without a finish() before it, this still has the worker encode what is queued and close the
// file, but there is no done to call. The join must come before the members the worker uses are
// destroyed.
VideoEncoder::~VideoEncoder()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_all();
    m_freed.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

// Looked up by name, since the private options set in open() are libvpx's own.
bool VideoEncoder::isAvailable() { return avcodec_find_encoder_by_name(kEncoderName) != nullptr; }

bool VideoEncoder::open(const Options& options, std::string& error)
{
    // FFmpeg talks at info level (versions, guesses); only its errors are worth a line.
    av_log_set_level(AV_LOG_ERROR);
    m_options = options;
    // YUV 4:2:0 stores colour at half the width and height, so an odd video size such as 641x360
    // is refused. The source size may be odd.
    if (options.width <= 0 || options.height <= 0 || options.width % 2 || options.height % 2 || options.sourceWidth <= 0
        || options.sourceHeight <= 0) {
        error = "bad frame size";
        return false;
    }
    auto codec = std::make_unique<Codec>();
    const AVCodec* encoder = avcodec_find_encoder_by_name(kEncoderName);
    if (!encoder) {
        error = "no VP8 encoder in this libavcodec";
        return false;
    }
    if (avformat_alloc_output_context2(&codec->format, nullptr, "webm", options.path.c_str()) < 0 || !codec->format) {
        error = "no WebM muxer";
        return false;
    }
    codec->stream = avformat_new_stream(codec->format, nullptr);
    codec->context = avcodec_alloc_context3(encoder);
    codec->frame = av_frame_alloc();
    codec->packet = av_packet_alloc();
    if (!codec->stream || !codec->context || !codec->frame || !codec->packet) {
        error = "out of memory";
        return false;
    }
    AVCodecContext* c = codec->context;
    c->width = options.width;
    c->height = options.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so at 30 fps a pts of 45 stands for 1.5 seconds.
    c->time_base = AVRational {1, options.fps};
    c->framerate = AVRational {options.fps, 1};
    c->bit_rate = options.bitRate;
    // A key frame at least every two seconds (60 frames at 30 fps), which bounds how far a seek
    // has to decode.
    c->gop_size = options.fps * 2;
    c->thread_count = 2;
    // Such a muxer wants the codec's headers in the file header, and the encoder must know that
    // before it is opened.
    if (codec->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Real-time settings: the worker must keep up with the game.
    av_opt_set(c->priv_data, "deadline", "realtime", 0);
    av_opt_set_int(c->priv_data, "cpu-used", 8, 0);
    // No look-ahead: the encoder does not hold frames back to study later ones.
    av_opt_set_int(c->priv_data, "lag-in-frames", 0, 0);
    if (avcodec_open2(c, encoder, nullptr) < 0) {
        error = "cannot open the VP8 encoder";
        return false;
    }
    avcodec_parameters_from_context(codec->stream->codecpar, c);
    // A request, not a promise: avformat_write_header may pick another time base, which is why
    // packets are rescaled before writing.
    codec->stream->time_base = c->time_base;
    // Declared, not guessed from the first frames: a game slowed by a busy machine hands over
    // frames at gaps of the grid, and a reader would take their pace for the video's.
    codec->stream->avg_frame_rate = c->framerate;
    codec->frame->format = c->pix_fmt;
    codec->frame->width = c->width;
    codec->frame->height = c->height;
    if (av_frame_get_buffer(codec->frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    codec->scaler = sws_getContext(options.sourceWidth, options.sourceHeight, sourceFormat(options), c->width,
                                   c->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!codec->scaler) {
        error = "no scaler for this size";
        return false;
    }
    // Opened after the encoder and the scaler, so that their failures leave no file behind.
    if (avio_open(&codec->format->pb, options.path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + options.path;
        return false;
    }
    if (avformat_write_header(codec->format, nullptr) < 0) {
        error = "cannot write the WebM header";
        return false;
    }
    codec->headerWritten = true;
    m_codec = std::move(codec);

    size_t bytes = (size_t)options.sourceWidth * options.sourceHeight * 4;
    // The queue, the one the main thread fills and the one the worker keeps for the thumbnail.
    int count = std::max(1, options.queueCapacity) + 2;
    // A queueCapacity of 4 makes 6 buffers, and 0 or less still makes 3.
    for (int i = 0; i < count; ++i) {
        // swscale reads past the last row, which its rows run bottom-up from.
        m_buffers.push_back(std::make_unique<std::vector<uint8_t>>(bytes + ScalerPicture::kPadding));
        m_free.push_back(m_buffers.back().get());
    }
    // Started last, because run() uses the codec and the options without a lock.
    m_worker = std::thread([this] { run(); });
    return true;
}

// One buffer may be out at a time: a second call before submit() or release() gets null, and that
// is not counted as a drop.
uint8_t* VideoEncoder::acquire(bool wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_finishing || m_acquired) return nullptr;
    if (wait) m_freed.wait(lock, [this] { return !m_free.empty() || m_finishing; });
    // The wait also ends when finishing starts, perhaps with a buffer free, so the flag is looked
    // at again.
    if (m_finishing) return nullptr;
    if (m_free.empty()) {
        ++m_dropped;
        return nullptr;
    }
    m_acquired = m_free.back();
    m_free.pop_back();
    return m_acquired->data();
}

// The pts may skip values where frames were dropped, but must rise from frame to frame, as libvpx
// demands. After finish() nothing is acquired and the call does nothing.
void VideoEncoder::submit(int64_t pts)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_acquired) return;
        m_queue.push_back({m_acquired, pts});
        m_acquired = nullptr;
    }
    m_wake.notify_one();
}

void VideoEncoder::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_acquired) m_free.push_back(m_acquired);
    m_acquired = nullptr;
}

// Returns at once, and a second call is ignored together with its callback. A buffer still
// acquired goes back to the pool unencoded.
void VideoEncoder::finish(Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_finishing) return;
        m_finishing = true;
        m_done = std::move(done);
        if (m_acquired) m_free.push_back(m_acquired);
        m_acquired = nullptr;
    }
    m_wake.notify_all();
    m_freed.notify_all();
}

int VideoEncoder::droppedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void VideoEncoder::run()
{
    std::vector<uint8_t>* kept = nullptr; // the last encoded frame, for the thumbnail
    bool ok = true;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_finishing || !m_queue.empty(); });
            // An empty queue here means finishing, so frames submitted before finish() are still
            // encoded.
            if (m_queue.empty()) break;
            job = m_queue.front();
            m_queue.pop_front();
        }
        if (m_options.beforeEncoding) m_options.beforeEncoding();
        // After a failure the loop goes on taking frames without encoding them, so that buffers
        // keep returning and a waiting acquire() is not stuck.
        if (ok) ok = encode(*job.buffer, job.pts);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The previous frame is freed only now that a newer one replaces it, which keeps the
            // last picture for the thumbnail without a copy.
            if (kept) m_free.push_back(kept);
            kept = job.buffer;
        }
        m_freed.notify_all();
    }
    // Called before ok is tested, so the file is closed even after a failed frame.
    ok = flushAndClose() && ok;
    if (ok && kept && !m_options.thumbnailPath.empty()) writeThumbnail(*kept);
    Done done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        done = std::move(m_done);
    }
    // Called outside the lock, so done may ask for droppedFrames(). It must not destroy the
    // encoder, whose destructor joins this very thread.
    if (done) done(ok, m_codec ? m_codec->frames : 0);
}

bool VideoEncoder::encode(const std::vector<uint8_t>& rgba, int64_t pts)
{
    Codec& codec = *m_codec;
    // The encoder may still hold a reference to the last picture, which must not be overwritten
    // under it.
    if (av_frame_make_writable(codec.frame) < 0) return false;
    // GL rows run bottom-up: start at the last row and walk backwards.
    int stride = m_options.sourceWidth * 4;
    // swscale reads four planes and strides, whatever the format uses.
    const uint8_t* source[4] = {rgba.data() + (size_t)stride * (m_options.sourceHeight - 1)};
    // For a 1280x720 source the stride is 5120: reading starts at byte 3681280 (5120 * 719) and
    // steps back to byte 0, which turns the picture upright.
    int strides[4] = {-stride};
    sws_scale(codec.scaler, source, strides, 0, m_options.sourceHeight, codec.frame->data, codec.frame->linesize);
    codec.frame->pts = pts;
    if (avcodec_send_frame(codec.context, codec.frame) < 0) return false;
    ++codec.frames;
    // A frame may yield no packet or several; EAGAIN means the encoder wants the next frame.
    for (;;) {
        int r = avcodec_receive_packet(codec.context, codec.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // With a stream counting milliseconds, pts 45 at 30 fps becomes 1500.
        av_packet_rescale_ts(codec.packet, codec.context->time_base, codec.stream->time_base);
        codec.packet->stream_index = codec.stream->index;
        if (av_interleaved_write_frame(codec.format, codec.packet) < 0) return false;
    }
}

bool VideoEncoder::flushAndClose()
{
    if (!m_codec) return false;
    Codec& codec = *m_codec;
    // A null frame tells the encoder that no more come; it then hands out what it holds until
    // AVERROR_EOF.
    bool ok = avcodec_send_frame(codec.context, nullptr) >= 0;
    while (ok) {
        int r = avcodec_receive_packet(codec.context, codec.packet);
        if (r == AVERROR_EOF) break;
        if (r < 0) {
            ok = false;
            break;
        }
        av_packet_rescale_ts(codec.packet, codec.context->time_base, codec.stream->time_base);
        codec.packet->stream_index = codec.stream->index;
        ok = av_interleaved_write_frame(codec.format, codec.packet) >= 0;
    }
    // The calls stand left of "&& ok" so that the trailer and the close are tried after an earlier
    // error too.
    if (codec.headerWritten) ok = av_write_trailer(codec.format) >= 0 && ok;
    if (codec.format->pb) ok = avio_closep(&codec.format->pb) >= 0 && ok;
    // A file without a frame counts as failed.
    return ok && codec.frames > 0;
}

// Needs a scaler of its own, as the codec's makes YUV. A failure here leaves the recording's
// result as it is.
void VideoEncoder::writeThumbnail(const std::vector<uint8_t>& rgba)
{
    int w = m_options.width, h = m_options.height;
    SwsContext* scaler = sws_getContext(m_options.sourceWidth, m_options.sourceHeight, sourceFormat(m_options), w, h,
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return;
    int stride = m_options.sourceWidth * 4;
    const uint8_t* source[4] = {rgba.data() + (size_t)stride * (m_options.sourceHeight - 1)};
    int strides[4] = {-stride};
    ScalerPicture picture(w, h, 4);
    sws_scale(scaler, source, strides, 0, m_options.sourceHeight, picture.planes(), picture.strides());
    sws_freeContext(scaler);
    std::vector<uint8_t> small;
    picture.copyTo(small);
    // The screen has no transparency worth keeping.
    for (size_t i = 3; i < small.size(); i += 4) small[i] = 255;
    // Saved under a temporary name and renamed into place.
    cocos2d::CCImage* image = new cocos2d::CCImage();
    if (image->initWithRawData(small.data(), (int)small.size(), w, h))
        image->saveToFile(m_options.thumbnailPath.c_str(), true);
    image->release();
}

} // namespace kitchen
