// A long headless run of the game, as `kitchen --headless --frames N` makes it: the launch,
// the hand-over to the world map, then the map on screen until frame N. Prints the wall time
// of the frames drawn while the map is on screen (median and 95th percentile; everything the
// frame does: update, drawing, swap) and the process's memory: resident size at a few frames
// and the peak, and what the texture cache holds at the same frames (the largest share of the
// heap; the rest is mostly the GL driver's own). A run whose memory keeps growing with the
// frame count shows here.
//
//   headless_bench [--frames 4000] [--resources DIR] [--map-rounds R]
//
// --map-rounds R then switches the map R times round the three maps (Christmas, Festora,
// main, 120 frames on each) and prints the resident size and the cached textures after
// each round: memory that comes back shows as rounds that end where the first visit did.
//
// The process is fresh, so its peak resident size is the run's. GL work runs on llvmpipe's
// threads: a frame's time is what the main thread waited for, so the mean shows the
// throughput when most frames only queue their drawing; the CPU figure is the process's CPU
// time per map frame, every thread included.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchHeadlessGame.h"
#include "BenchResources.h"
#include "BenchTiming.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/PKMallocSettings.h"
#include "data/PKDataManager.h"
#include "loop/HeadlessRunner.h"
#include "loop/MainLoop.h"
#include "renderer/CCTextureCache.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;
using SteadyClock = std::chrono::steady_clock;

namespace {

// "VmRSS" or "VmHWM" of this process in MB.
double statusMb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::atof(line.c_str() + len + 1) / 1024.0;
    }
    return 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (size_t)(p * (double)(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    PKMallocSettings::apply(); // as the game's own main does
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    unsigned long frames = 4000;
    int mapRounds = 0;
    std::string resources = bench::defaultResources(argv[0]);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = (unsigned long)std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--resources") == 0) resources = argv[i + 1];
        if (std::strcmp(argv[i], "--map-rounds") == 0) mapRounds = std::max(0, std::atoi(argv[i + 1]));
    }
    std::vector<double> mapFrameMs;
    std::vector<std::pair<unsigned long, double>> rss;
    std::vector<std::pair<unsigned long, double>> textureMb; // what the texture cache holds
    unsigned long firstMapFrame = 0;
    double mapCpuMs = 0;
    int code = 0;
    double peakMb = 0;
    auto texturesMb = [] { return CCTextureCache::sharedTextureCache()->totalTextureBytes() / 1048576.0; };
    std::vector<std::pair<double, double>> roundsMb; // resident, textures: before the rounds, after each
    const char* roundsError = nullptr;
    {
        bench::HeadlessGame game("headless-bench");
        if (!game.start(resources)) return 1;
        HeadlessRunner& runner = game.runner();
        AppDelegate& app = game.app();

        SteadyClock::time_point last = SteadyClock::now();
        double mapCpuStart = 0;
        runner.loop().onFrameDrawn = [&](unsigned long frame) {
            SteadyClock::time_point now = SteadyClock::now();
            if (PKMapScene::getRunningMap()) {
                if (!firstMapFrame) {
                    firstMapFrame = frame;
                    mapCpuStart = bench::processCpuSeconds();
                } else
                    mapFrameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            }
            if (frame == 250 || frame == 500 || frame % 1000 == 0 || frame == frames) {
                rss.emplace_back(frame, statusMb("VmRSS"));
                textureMb.emplace_back(frame, CCTextureCache::sharedTextureCache()->totalTextureBytes() / 1048576.0);
            }
            if (frame == frames && firstMapFrame) mapCpuMs = 1000 * (bench::processCpuSeconds() - mapCpuStart);
            last = now;
        };
        code = runner.run(app, frames);
        peakMb = statusMb("VmHWM");
        runner.loop().onFrameDrawn = nullptr;
        // A run too short for the map: the rounds start once it is up.
        for (int i = 0; mapRounds > 0 && !PKMapScene::getRunningMap() && i < 200 && !runner.loop().hasQuit(); ++i)
            runner.runFrames(5);
        PKMapScene* map = PKMapScene::getRunningMap();
        if (mapRounds > 0 && !map) roundsError = "the map never came on screen";
        if (mapRounds > 0 && map) {
            roundsMb.emplace_back(statusMb("VmRSS"), texturesMb());
            for (int round = 0; round < mapRounds; ++round) {
                for (int type : {PKDataManager::kMapChristmas, PKDataManager::kMapFestora, PKDataManager::kMapMain}) {
                    map->switchMap(type);
                    runner.runFrames(120);
                }
                roundsMb.emplace_back(statusMb("VmRSS"), texturesMb());
            }
        }
        app.shutdown();
    }

    std::printf("headless run, 1280x720, %lu frames\n", frames);
    if (firstMapFrame) {
        double total = 0;
        for (double ms : mapFrameMs) total += ms;
        const double n = mapFrameMs.empty() ? 1.0 : (double)mapFrameMs.size();
        std::printf(
            "  map scene from frame %lu: frame p50 %.2f ms, p95 %.2f ms, mean %.2f ms, CPU %.2f ms (%zu frames)\n",
            firstMapFrame, percentile(mapFrameMs, 0.5), percentile(mapFrameMs, 0.95), total / n, mapCpuMs / n,
            mapFrameMs.size());
    } else {
        std::printf("  the map scene never came on screen\n");
    }
    std::printf("  resident MB:");
    for (auto& [frame, mb] : rss) std::printf(" %.0f at %lu,", mb, frame);
    std::printf(" peak %.0f\n", peakMb);
    std::printf("  cached textures MB:");
    for (size_t i = 0; i < textureMb.size(); ++i)
        std::printf("%s %.1f at %lu", i ? "," : "", textureMb[i].second, textureMb[i].first);
    std::printf("\n");
    if (!roundsMb.empty()) {
        std::printf("  rounds of the three maps (resident MB / cached textures MB): before %.0f / %.1f",
                    roundsMb[0].first, roundsMb[0].second);
        for (size_t i = 1; i < roundsMb.size(); ++i)
            std::printf(", round %zu %.0f / %.1f", i, roundsMb[i].first, roundsMb[i].second);
        // The first round is the first visit of the other two maps: later rounds should end
        // where it did.
        std::printf("; after the last %+.1f MB against before, %+.1f MB against round 1\n",
                    roundsMb.back().first - roundsMb[0].first, roundsMb.back().first - roundsMb[1].first);
    } else if (roundsError) {
        std::printf("  rounds of the three maps not run: %s\n", roundsError);
    }
    return code;
}
