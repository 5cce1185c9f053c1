// Main-thread cost of gameplay-video recording, headless at 1280x720: a scene of moving
// coloured layers is drawn every frame while the desktop recorder records it (30 frames a
// second at half size, VP8 on its worker thread). The capture itself (the read-back after
// the frame is drawn and the hand-over to the worker) is what the game's thread pays; the
// recorder times it. The whole frame's time with and without recording is printed beside
// it. Frames are paced at 60 a second of real time, as in a window, so the encoder runs at
// the pace it has in the game. Goal: at most 1.5 ms per frame.
//
// Usage: video_record_bench [--frames N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchTiming.h"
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

int main(int argc, char** argv)
{
#if !KITCHEN_HAVE_FFMPEG
    std::puts("video_record_bench: built without FFmpeg; nothing to measure");
    return 0;
#else
    int frames = 600;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--frames") frames = std::max(60, std::atoi(argv[i + 1]));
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
    kitchen::FfmpegVideoClient client(runner.loop(), options);
    Quiet events;
    client.start(&events);

    auto plain = bench::measureFrames(frames, 0.0, [&] {
        move();
        runner.runFrames(1);
    });

    CCEGLView* view = CCEGLView::sharedEGLView();
    client.startRecording();
    auto next = std::chrono::steady_clock::now();
    auto recording = bench::measureFrames(frames, 0.0, [&] {
        next += std::chrono::microseconds(16667);
        move();
        runner.runFrames(1);
        std::this_thread::sleep_until(next);
    });
    int captured = client.capturedFrames();
    double captureSeconds = client.captureSeconds();
    int dropped = 0;
    client.stopRecording();
    for (int i = 0; i < 6000 && !events.stopped; ++i) runner.runFrames(1);
    dropped = client.droppedFrames();

    std::printf("video_record_bench: 1280x720 headless, %d frames, GL back-end %s\n", frames, view->getBackendName());
    std::printf("  capture on the main thread: %.3f ms per frame (goal <= 1.5), %.3f ms per captured frame (%d)\n",
                1000.0 * captureSeconds / frames, captured ? 1000.0 * captureSeconds / captured : 0.0, captured);
    std::printf("  whole frame: %.2f ms plain (unpaced), %.2f ms CPU all threads; recording (paced to 60 fps): "
                "%.2f ms CPU all threads\n",
                plain.wallMs, plain.cpuMs, recording.cpuMs);
    std::printf("  frames dropped by the recorder: %d; file: %s\n", dropped, client.lastRecording().c_str());
    std::filesystem::remove_all(documents);
    return 0;
#endif
}
