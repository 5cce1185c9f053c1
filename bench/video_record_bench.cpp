// Main-thread cost of gameplay-video recording, headless at 1280x720: a scene of moving
// coloured layers is drawn every frame while the desktop recorder records it (30 frames a
// second at half size, VP8 on its worker thread). Frames are paced at 60 a second of real
// time, as in a window, so the encoder runs at the pace it has in the game.
//
// The recording alternates between running and paused in blocks of a second, so a changing
// load on the machine weighs on both alike. Printed per frame of the game's thread: the
// capture itself as the recorder times it (the read-back and the hand-over to the worker),
// and the busy time of the whole frame (wall time without the pacing sleep, and the
// thread's CPU time) while recording and while paused; the difference of the busy times is
// what recording adds. Goal: at most 1.5 ms per frame.
//
// Usage: video_record_bench [--frames N] [--direct | --pixel-buffers]
//   --direct, --pixel-buffers: read frames back that way instead of the recorder's choice
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "director/CCDirector.h"
#include "loop/HeadlessRunner.h"
#include "loop/MainLoop.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "platform/CCEGLView.h"

#if KITCHEN_HAVE_FFMPEG
#include "platform/video/VideoClientEvents.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#endif

using namespace cocos2d;

#if KITCHEN_HAVE_FFMPEG
namespace {

class Quiet : public kitchen::VideoClientEvents {
public:
    void onReadyForRecording() override {}
    void onShown() override {}
    void onHidden() override {}
    void onRecordingStarted() override {}
    void onRecordingStopped() override { stopped = true; }
    void onFaceCamStarted() override {}
    void onFaceCamStopped() override {}
    void onFaceCamPermission(bool) override {}
    void onUploadStarted(int) override {}
    void onUploadProgress(int, float) override {}
    void onUploadCompleted(int) override {}
    void onThumbnailReadyAtPath(const std::string&) override {}
    void onThumbnailReadyAtTexture(int, bool) override {}
    bool stopped = false;
};

} // namespace
#endif

#if KITCHEN_HAVE_FFMPEG
namespace {

double threadCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

struct Busy {
    double wall = 0; // seconds, the pacing sleep left out
    double cpu = 0;  // of the game's thread
    int frames = 0;
    double wallMs() const { return frames ? 1000.0 * wall / frames : 0.0; }
    double cpuMs() const { return frames ? 1000.0 * cpu / frames : 0.0; }
};

// Runs frames paced at 60 a second and adds the game thread's share of them to busy.
template <typename Frame>
void pacedFrames(int frames, Busy& busy, Frame&& frame)
{
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    for (int i = 0; i < frames; ++i) {
        next += std::chrono::microseconds(16667);
        auto start = clock::now();
        double cpuStart = threadCpuSeconds();
        frame();
        busy.cpu += threadCpuSeconds() - cpuStart;
        busy.wall += std::chrono::duration<double>(clock::now() - start).count();
        ++busy.frames;
        std::this_thread::sleep_until(next);
    }
}

} // namespace
#endif

int main(int argc, char** argv)
{
#if !KITCHEN_HAVE_FFMPEG
    std::puts("video_record_bench: built without FFmpeg; nothing to measure");
    return 0;
#else
    int frames = 600;
    auto choice = kitchen::FrameReadback::Choice::Automatic;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) frames = std::max(60, std::atoi(argv[++i]));
        else if (arg == "--direct") choice = kitchen::FrameReadback::Choice::Direct;
        else if (arg == "--pixel-buffers") choice = kitchen::FrameReadback::Choice::PixelBuffers;
    }
    HeadlessRunner runner;
    if (!runner.init()) {
        std::fprintf(stderr, "video_record_bench: no GL context\n");
        return 1;
    }
    CCScene* scene = CCScene::create();
    std::vector<CCLayerColor*> layers;
    for (int i = 0; i < 40; ++i) {
        CCLayerColor* layer = CCLayerColor::create(
            ccc4((GLubyte)(40 + i * 5), (GLubyte)(200 - i * 4), (GLubyte)(90 + i * 3), 255), 160, 120);
        scene->addChild(layer);
        layers.push_back(layer);
    }
    CCDirector::sharedDirector()->runWithScene(scene);
    unsigned long frame = 0;
    auto move = [&] {
        ++frame;
        for (size_t i = 0; i < layers.size(); ++i)
            layers[i]->setPosition(ccp((float)((frame * (3 + i) + i * 97) % 1120), (float)((frame * 2 + i * 53) % 600)));
    };

    std::string documents = (std::filesystem::temp_directory_path() / "kitchen-video-bench").string();
    std::filesystem::remove_all(documents);
    kitchen::FfmpegVideoClient::Options options;
    options.documents = documents;
    options.readback = choice;
    kitchen::FfmpegVideoClient client(runner.loop(), options);
    Quiet events;
    client.start(&events);
    auto step = [&] {
        move();
        runner.runFrames(1);
    };

    runner.runFrames(30); // warm: shaders, textures, the first frames
    Busy recording, paused;
    client.startRecording();
    constexpr int kBlock = 60;
    for (int done = 0; done < frames; done += kBlock) {
        client.resumeRecording();
        pacedFrames(kBlock, recording, step);
        client.pauseRecording();
        pacedFrames(kBlock, paused, step);
    }
    int captured = client.capturedFrames();
    double captureSeconds = client.captureSeconds();
    bool pixelBuffers = client.readbackMode() == kitchen::FrameReadback::Mode::PixelBuffers;
    client.stopRecording();
    for (int i = 0; i < 6000 && !events.stopped; ++i) runner.runFrames(1);
    int dropped = client.droppedFrames();

    CCEGLView* view = CCEGLView::sharedEGLView();
    std::printf("video_record_bench: 1280x720 headless, %d frames recording and %d paused at 60 fps, GL back-end "
                "%s, read-back %s\n",
                recording.frames, paused.frames, view->getBackendName(), pixelBuffers ? "through pixel buffers" : "direct");
    std::printf("  capture on the game's thread: %.3f ms per recorded frame, %.3f ms per captured frame (%d captured)\n",
                1000.0 * captureSeconds / recording.frames, captured ? 1000.0 * captureSeconds / captured : 0.0,
                captured);
    std::printf("  game thread busy per frame: %.2f ms paused, %.2f ms recording: recording adds %.2f ms (goal <= 1.5)\n",
                paused.wallMs(), recording.wallMs(), recording.wallMs() - paused.wallMs());
    std::printf("  game thread CPU per frame: %.2f ms paused, %.2f ms recording: recording adds %.2f ms\n",
                paused.cpuMs(), recording.cpuMs(), recording.cpuMs() - paused.cpuMs());
    std::printf("  frames dropped by the recorder: %d; file: %s\n", dropped, client.lastRecording().c_str());
    std::filesystem::remove_all(documents);
    return 0;
#endif
}
