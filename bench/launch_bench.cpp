// Start-up timing, headless: from process start to the first drawn frame of the start-up
// loading screen, and to the loader's 100 % report (the hand-over). Each run is a fresh
// process (this program started again with --child), timed by the parent from before the
// exec, so loading, dynamic linking and GL start-up count.
//
//   launch_bench [--runs N] [--resources DIR]
//
// The loader waits for worker-thread decoding in real time while headless frames take no
// time, so the child keeps stepping frames until the report arrives.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchResources.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "director/CCDirector.h"
#include "loop/HeadlessRunner.h"
#include "loop/MainLoop.h"
#include "nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "ui/PKAsyncLoadingLayer.h"
#include "ui/PKLoadingAppScene.h"

extern char** environ;

using namespace cocos2d;
using SteadyClock = std::chrono::steady_clock;

namespace {

// One launch; writes "first" after the first drawn frame and "hundred" at the 100 % report.
int child(const std::string& resources, const std::string& documents)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    files->setDefaultResourceRootPath(resources);
    files->setWritablePath(documents);
    setSoundBasePathFromResources(resources);

    HeadlessRunner::Options options;
    HeadlessRunner runner(options);
    if (!runner.init()) return 1;
    AppController::installSoundKit(true);
    AppDelegate app;
    AppController controller(app);
    controller.attach(runner.loop());
    controller.willRunApplication();

    bool hundred = false;
    runner.loop().onFrameDrawn = [&](unsigned long frame) {
        if (frame == 1) {
            std::puts("first");
            std::fflush(stdout);
        }
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        auto* loading
            = running ? dynamic_cast<PKLoadingAppScene*>(running->getChildByTag(PKLoadingAppScene::kTag)) : nullptr;
        PKAsyncLoadingLayer* map = loading ? loading->getPreparedLayer() : nullptr;
        if (!hundred && map && map->isDone()) {
            hundred = true;
            std::puts("hundred");
            std::fflush(stdout);
            runner.loop().quit();
        }
        // Decoding runs on worker threads in real time: let it.
        if (!hundred) std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    int code = runner.run(app, 100000);
    app.shutdown();
    return hundred ? code : 1;
}

struct Times {
    double firstMs = 0, hundredMs = 0;
};

bool timeOneRun(const char* self, const std::string& resources, Times& out)
{
    std::string documents = std::filesystem::temp_directory_path().string() + "/kitchen-launch-bench-XXXXXX";
    if (!::mkdtemp(documents.data())) return false;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string res = resources, doc = documents + "/";
    std::vector<char*> args = {const_cast<char*>(self), const_cast<char*>("--child"), res.data(), doc.data(), nullptr};
    pid_t pid = 0;
    SteadyClock::time_point start = SteadyClock::now();
    int rc = posix_spawn(&pid, self, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    std::string buffer;
    char chunk[256];
    ssize_t n;
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) {
        double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        buffer.append(chunk, (size_t)n);
        if (out.firstMs == 0 && buffer.find("first\n") != std::string::npos) out.firstMs = ms;
        if (out.hundredMs == 0 && buffer.find("hundred\n") != std::string::npos) out.hundredMs = ms;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(documents, ec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.firstMs > 0 && out.hundredMs > 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return child(argv[2], argv[3]);

    int runs = 7;
    std::string resources = bench::defaultResources(argv[0]);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--resources") == 0) resources = argv[i + 1];
    }
    std::vector<double> first, hundred;
    for (int i = 0; i < runs; ++i) {
        Times t;
        if (!timeOneRun("/proc/self/exe", resources, t)) {
            std::fprintf(stderr, "launch_bench: run %d failed (resources %s)\n", i + 1, resources.c_str());
            return 1;
        }
        first.push_back(t.firstMs);
        hundred.push_back(t.hundredMs);
    }
    std::printf("launch, headless 1280x720, %d runs (process start to ...)\n", runs);
    std::printf("  first loading frame: median %.1f ms, best %.1f ms\n", median(first),
                *std::min_element(first.begin(), first.end()));
    std::printf("  100 %% loaded:        median %.1f ms, best %.1f ms\n", median(hundred),
                *std::min_element(hundred.begin(), hundred.end()));
    return 0;
}
