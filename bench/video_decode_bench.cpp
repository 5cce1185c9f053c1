// What decoding a replay in a process of its own costs (DecoderProcess, kitchen_video_decode)
// against decoding it in the game's process (VideoDecoder), on a recording as the game makes
// them: 640x360 VP8 at 30 frames a second, 300 frames (ten seconds) of moving coloured bands.
//   frames/s        frames decoded and handed over a second of real time (a replay needs 30)
//   first_frame_ms  from the opening to the first frame (starting the process included)
//   memory_mb       what decoding adds to memory: the decoding process's peak resident memory
//                   (its libraries included); in-process, how far the game's own resident
//                   memory grows while it decodes
#if KITCHEN_HAVE_FFMPEG

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/video/ffmpeg/DecoderProcess.h"
#include "platform/video/ffmpeg/VideoDecoder.h"
#include "platform/video/ffmpeg/VideoEncoder.h"

namespace {

constexpr int kWidth = 640, kHeight = 360, kFrames = 300;

// The recording, made once.
const std::string& recording()
{
    static const std::string path = [] {
        std::string file = (std::filesystem::temp_directory_path()
                            / ("kitchen-decode-bench-" + std::to_string(::getpid()) + ".webm"))
                               .string();
        kitchen::VideoEncoder encoder;
        kitchen::VideoEncoder::Options o;
        o.path = file;
        o.sourceWidth = kWidth;
        o.sourceHeight = kHeight;
        o.width = kWidth;
        o.height = kHeight;
        o.fps = 30;
        std::string error;
        if (!encoder.open(o, error)) {
            std::fprintf(stderr, "video_decode_bench: %s\n", error.c_str());
            return std::string();
        }
        for (int i = 0; i < kFrames; ++i) {
            uint8_t* rgba = encoder.acquire(true);
            if (!rgba) break;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* p = rgba + ((size_t)y * kWidth + x) * 4;
                    p[0] = (uint8_t)(x + 3 * i), p[1] = (uint8_t)(y * 2 + i), p[2] = (uint8_t)((x ^ y) + i), p[3] = 255;
                }
            encoder.submit(i);
        }
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        encoder.finish([&](bool, int) {
            std::lock_guard<std::mutex> lock(m);
            done = true;
            cv.notify_all();
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return done; });
        std::atexit([] { std::filesystem::remove(recording()); });
        return file;
    }();
    return path;
}

// This process's resident memory now, in kilobytes.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

template <typename Source>
void decodeAll(benchmark::State& state)
{
    if (recording().empty()) {
        state.SkipWithError("no recording");
        return;
    }
    int frames = 0;
    double firstFrame = 0, memoryKilobytes = 0;
    for (auto _ : state) {
        const long before = residentKilobytes();
        Source source;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        if (!source.open(recording(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<uint8_t> rgba;
        double seconds = 0;
        int decoded = 0;
        while (source.next(rgba, seconds)) {
            if (decoded++ == 0) {
                const auto now = std::chrono::steady_clock::now();
                firstFrame += std::chrono::duration<double, std::milli>(now - start).count();
            }
            if (decoded % 30 != 1) continue;
            double used = 0;
            if constexpr (std::is_same_v<Source, kitchen::DecoderProcess>)
                used = (double)source.peakKilobytes();
            else
                used = (double)(residentKilobytes() - before);
            memoryKilobytes = std::max(memoryKilobytes, used);
        }
        frames += decoded;
    }
    state.counters["frames/s"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
    state.counters["first_frame_ms"] = firstFrame / (double)state.iterations();
    state.counters["memory_mb"] = memoryKilobytes / 1024.0;
}

void InProcess(benchmark::State& state) { decodeAll<kitchen::VideoDecoder>(state); }
void DecodingProcess(benchmark::State& state) { decodeAll<kitchen::DecoderProcess>(state); }

} // namespace

BENCHMARK(InProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(DecodingProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
#ifdef KITCHEN_VIDEO_DECODE_PROGRAM
    kitchen::DecoderProcess::setProgram(KITCHEN_VIDEO_DECODE_PROGRAM);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else
int main() { return 0; }
#endif
