// World-map scrolling, headless at 1280x720: the game is launched into the main map, "play"
// is pressed on the title panel over it, and the map is scrolled from its top to its bottom
// at a steady speed, one step per frame. Reported: frame time (p50, p95, max; each frame
// waits for the GPU, and for what the loader threads were given, as every headless frame
// does) and CPU time (every thread, llvmpipe's included, and the main thread's own), the
// parts built on the way and how fast, the frames that built a part (a part came into the
// map's window) against the others, and how they compare: the building frames' mean and the
// longest frame as multiples of the other frames' mean. Then the parts the map had made
// ahead against those it made when they came, and peak memory.
//
//   map_bench [--step POINTS] [--resources DIR] [--culling on|clip|off] [--overdraw] [--compare]
//             [--title] [--switch-book]
// --switch-book: afterwards, the switches to the Christmas map, the Festora map and back (as a
//   player's: the clouds close, the map changes behind them, they open; timed until they have
//   gone) and the level book's first and second opening, each against the ordinary scrolling
//   frame: the longest frame of each and its main-thread CPU, and the most main-thread CPU any
//   of its frames took (what a busy machine does not blur); for a switch also the frames the
//   clouds stayed closed, from the new map's arrival to their opening.
// --title: the title panel stays up over the map (as at every start), which hides the map.
// --culling: on leaves out quads off screen and quads hidden under later opaque ones; clip
//   only those off screen (the path before hidden quads were left out); off draws everything.
// --overdraw: screens of area drawn per frame (mean, max).
// --opaque-rgb off: opaque pictures kept with their alpha channel (RGBA8888), for comparison;
//   565: stored as RGB565 instead of RGB888.
// --compare: every scroll step is drawn twice, with culling on and with clip only, one after
//   the other; the CPU per frame of each and their ratio come from the same run.
#include <GLES2/gl2.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchHeadlessGame.h"
#include "BenchResources.h"
#include "BenchTiming.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/PKMallocSettings.h"
#include "base/CCString.h"
#include "cocostudio/armature/CCArmature.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "director/CCDirectorRenderer.h"
#include "loop/HeadlessRunner.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCTexture2D.h"
#include "ui/PKMapActiveFlag.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKFadeCloudLayer.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;
using SteadyClock = std::chrono::steady_clock;

namespace {

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (size_t)(p * (double)(v.size() - 1) + 0.5))];
}

double mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / (double)v.size();
}

// The level book (start dialog) on the map scene, or null.
CCNode* findBook(PKMapScene* scene)
{
    CCArray* children = scene->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* node = static_cast<CCNode*>(children->objectAtIndex(i));
        if (dynamic_cast<PKStartDialog*>(node)) return node;
    }
    return nullptr;
}

double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec * 1e-6;
}

} // namespace

int main(int argc, char** argv)
{
    PKMallocSettings::apply(); // as the game's own main does
    float step = 24.f;
    std::string resources = bench::defaultResources(argv[0]);
    std::string culling = "on";
    bool overdraw = false, compare = false, keepTitle = false, switchBook = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--overdraw")) overdraw = true;
        if (!std::strcmp(argv[i], "--compare")) compare = true;
        if (!std::strcmp(argv[i], "--title")) keepTitle = true;
        if (!std::strcmp(argv[i], "--switch-book")) switchBook = true;
        if (i + 1 >= argc) continue;
        if (!std::strcmp(argv[i], "--step")) step = std::max(1.f, (float)std::atof(argv[i + 1]));
        if (!std::strcmp(argv[i], "--resources")) resources = argv[i + 1];
        if (!std::strcmp(argv[i], "--culling")) culling = argv[i + 1];
        if (!std::strcmp(argv[i], "--opaque-rgb")) {
            CCTexture2D::setOpaqueImagesWithoutAlpha(std::strcmp(argv[i + 1], "off") != 0);
            CCTexture2D::setOpaqueImagesAs565(std::strcmp(argv[i + 1], "565") == 0);
        }
    }
    if (culling != "on" && culling != "clip" && culling != "off") {
        std::fprintf(stderr, "map_bench: --culling takes on, clip or off\n");
        return 2;
    }
    auto setCulling = [](const std::string& mode) {
        CCQuadBatcher::setCullingEnabled(mode != "off");
        CCQuadBatcher::setOcclusionEnabled(mode == "on");
    };
    setCulling(compare ? "on" : culling);
    CCQuadBatcher::setAreaCounting(overdraw);
    bench::HeadlessGame game("map-bench");
    if (!game.start(resources)) return 1;
    HeadlessRunner& runner = game.runner();
    AppDelegate& app = game.app();
    game.runUntilMap();
    PKMapScene* scene = PKMapScene::getRunningMap();
    PKMap* map = scene ? scene->getMap() : nullptr;
    if (!map) {
        std::fprintf(stderr, "map_bench: the map did not come up\n");
        return 1;
    }
    const bool titleUp = keepTitle || !game.leaveTitlePanel();
    runner.runFrames(30);
    float top = map->lowerLimit() + 200.f; // resting at the top of the map
    map->scrollTo(ccp(0, top));
    runner.runFrames(30);
    // The frames so far may have left drawing queued: the first timed frame must not wait for it.
    glFinish();

    std::vector<double> all, building, plain, draws, cpu, screens, mainBuilding, mainPlain;
    std::vector<double> clipCpu, clipScreens; // --compare: the same steps with clip culling only
    int partsBuilt = 0;
    double buildingMs = 0;
    double longest = 0, longestMain = 0;
    bool longestBuilds = false;
    const int madeAheadBefore = map->getPartsMadeAhead(), madeAtOnceBefore = map->getPartsMadeAtOnce();
    std::vector<bool> built(map->getPartCount() + 1);
    for (unsigned int i = 0; i <= map->getPartCount(); ++i) built[i] = map->isPartBuilt((int)i);
    SteadyClock::time_point start = SteadyClock::now();
    for (float y = top; y <= 0.f; y += step) {
        if (compare) {
            setCulling("clip");
            map->scrollTo(ccp(0, y));
            double c0 = bench::processCpuSeconds();
            CCQuadBatcher::takeDrawnArea();
            runner.runFrames(1);
            glFinish();
            clipCpu.push_back(1000.0 * (bench::processCpuSeconds() - c0));
            clipScreens.push_back(CCQuadBatcher::takeDrawnArea());
            setCulling("on");
        }
        SteadyClock::time_point t0 = SteadyClock::now();
        double c0 = bench::processCpuSeconds();
        double m0 = threadCpuMs();
        CCQuadBatcher::takeDrawnArea();
        map->scrollTo(ccp(0, y));
        runner.runFrames(1);
        glFinish();
        cpu.push_back(1000.0 * (bench::processCpuSeconds() - c0));
        const double mainMs = threadCpuMs() - m0;
        screens.push_back(CCQuadBatcher::takeDrawnArea());
        draws.push_back(CCDirectorRenderer::drawCallsLastFrame());
        double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
        int newParts = 0;
        for (unsigned int i = 0; i <= map->getPartCount(); ++i) {
            bool now = map->isPartBuilt((int)i);
            if (now && !built[i]) ++newParts;
            built[i] = now;
        }
        all.push_back(ms);
        (newParts ? building : plain).push_back(ms);
        (newParts ? mainBuilding : mainPlain).push_back(mainMs);
        if (ms > longest) {
            longest = ms;
            longestMain = mainMs;
            longestBuilds = newParts > 0;
        }
        partsBuilt += newParts;
        if (newParts) buildingMs += ms;
    }
    double totalS = std::chrono::duration<double>(SteadyClock::now() - start).count();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("map_bench: main map, top to bottom, %.0f points per frame, 1280x720 headless\n", step);
    std::printf("  title panel     %s\n", titleUp ? "up over the map" : "left (play pressed)");
    std::printf("  frames          %zu in %.2f s\n", all.size(), totalS);
    std::printf("  frame time      p50 %.2f ms, p95 %.2f ms, max %.2f ms\n", percentile(all, 0.5),
                percentile(all, 0.95), percentile(all, 1.0));
    std::printf("  opaque pictures %s\n",
                CCTexture2D::opaqueImagesAs565()              ? "RGB565"
                    : CCTexture2D::opaqueImagesWithoutAlpha() ? "RGB888"
                                                              : "RGBA8888");
    std::printf("  frame CPU       mean %.2f ms, p50 %.2f ms (every thread)\n", mean(cpu), percentile(cpu, 0.5));
    std::printf("  draw calls      mean %.1f per frame (culling %s)\n", mean(draws), compare ? "on" : culling.c_str());
    if (overdraw)
        std::printf("  overdraw        %.2f screens drawn per frame (max %.2f)\n", mean(screens),
                    percentile(screens, 1.0));
    if (compare) {
        std::printf("  compare         frame CPU culling on %.2f ms, clip only %.2f ms: ratio %.3f (same steps)\n",
                    mean(cpu), mean(clipCpu), mean(clipCpu) > 0 ? mean(cpu) / mean(clipCpu) : 0.0);
        if (overdraw)
            std::printf("  compare         screens drawn per frame culling on %.2f, clip only %.2f\n", mean(screens),
                        mean(clipScreens));
    }
    std::printf("  parts built     %d (%.1f per second of scrolling; %.1f per second of building frames)\n", partsBuilt,
                partsBuilt / totalS, buildingMs > 0 ? partsBuilt / (buildingMs / 1000.0) : 0.0);
    const double ordinary = mean(plain);
    std::printf("  frames building a part: mean %.2f ms (%zu); others: mean %.2f ms (%zu)\n", mean(building),
                building.size(), ordinary, plain.size());
    std::printf("  building / other  %.2f x (mean frame building a part over the mean other frame; goal <= 2)\n",
                ordinary > 0 ? mean(building) / ordinary : 0.0);
    std::printf("  longest frame     %.2f ms = %.2f x the mean other frame (goal <= 3); it %s, main thread %.2f ms\n",
                longest, ordinary > 0 ? longest / ordinary : 0.0, longestBuilds ? "built a part" : "built no part",
                longestMain);
    std::printf("  main thread CPU   mean %.2f ms in frames building a part, %.2f ms in the others\n",
                mean(mainBuilding), mean(mainPlain));
    std::printf("  parts made ahead  %d; made when they came (not ready in time): %d\n",
                map->getPartsMadeAhead() - madeAheadBefore, map->getPartsMadeAtOnce() - madeAtOnceBefore);
    std::printf("  peak memory     %.1f MB (max resident set)\n", usage.ru_maxrss / 1024.0);
    if (switchBook) {
        // Frames from an action until `done` (at most `frames`): the longest (wall) and its
        // main-thread CPU.
        struct Frames {
            double worst = 0, worstMain = 0, mostMain = 0, total = 0;
            int count = 0;
        };
        auto measure = [&](auto&& action, auto&& done, int frames) {
            Frames f;
            glFinish(); // nothing queued before the action counts in its frames
            for (int i = 0; i < frames && !(i > 0 && done()); ++i) {
                SteadyClock::time_point t0 = SteadyClock::now();
                const double m0 = threadCpuMs();
                if (i == 0) action();
                runner.runFrames(1);
                glFinish();
                const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
                const double main = threadCpuMs() - m0;
                f.total += ms;
                ++f.count;
                f.mostMain = std::max(f.mostMain, main);
                if (ms > f.worst) {
                    f.worst = ms;
                    f.worstMain = main;
                }
            }
            return f;
        };
        auto print = [&](const char* what, const Frames& f, const std::string& more) {
            std::printf("  %-15s longest frame %.2f ms = %.2f x the ordinary frame (main thread %.2f ms); %d frames "
                        "%.0f ms; most main-thread CPU in a frame %.2f ms%s\n",
                        what, f.worst, ordinary > 0 ? f.worst / ordinary : 0.0, f.worstMain, f.count, f.total,
                        f.mostMain, more.c_str());
        };
        auto longestOf = [&](const char* what, auto&& action, int frames) {
            print(what,
                  measure(
                      action, [] { return false; }, frames),
                  "");
        };
        // A switch as the player makes it: the clouds close, the map changes under them, they
        // open and go.
        auto switchTo = [&](const char* what, int type) {
            PKMap* before = scene->getMap();
            int arrived = -1, opened = -1, frame = 0;
            auto clouds
                = [&] { return dynamic_cast<PKFadeCloudLayer*>(scene->getChildByTag(PKMapScene::kCloudCoverTag)); };
            auto done = [&] {
                ++frame;
                if (arrived < 0 && scene->getMap() != before) arrived = frame;
                PKFadeCloudLayer* cover = clouds();
                if (opened < 0 && arrived >= 0
                    && (!cover || !cover->getArmature()
                        || cover->getArmature()->getAnimation()->getCurrentMovementID() == "b"))
                    opened = frame;
                return cover == nullptr;
            };
            const Frames f = measure([&] { scene->onChristmasDialogResult(CCInteger::create(type)); }, done, 600);
            char more[96];
            std::snprintf(more, sizeof more, "; clouds closed over the new map %d frames", opened - arrived);
            print(what, f, more);
        };
        runner.runFrames(30);
        switchTo("to Christmas", PKDataManager::kMapChristmas);
        runner.runFrames(30);
        switchTo("to Festora", PKDataManager::kMapFestora);
        runner.runFrames(30);
        switchTo("back to main", PKDataManager::kMapMain);
        runner.runFrames(30);
        for (const char* open : {"book, first", "book, again"}) {
            longestOf(
                open, [&] { scene->openLevelStart(); }, 60);
            // Closed as its close button does: the dialog goes with its hide animation.
            if (CCNode* book = findBook(scene)) book->removeFromParent();
            runner.runFrames(30);
        }
    }
    app.shutdown();
    return 0;
}
