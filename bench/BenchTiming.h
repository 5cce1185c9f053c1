#pragma once

// Timing shared by the drawing benchmarks. Each measurement gives the wall time per frame
// and the process's CPU time per frame (every thread, llvmpipe's rasteriser threads
// included). On a busy machine the wall time mostly shows the load; the CPU time stays
// close to the work done. With LP_NUM_THREADS=0 llvmpipe rasterises on the calling thread,
// which makes the CPU figure steadier still.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double processCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

struct FrameCost {
    double wallMs = 0;
    double cpuMs = 0;
};

// Runs frames until both the frame count and the minimum time are reached.
template <typename Frame>
FrameCost measureFrames(int minFrames, double minSeconds, Frame&& frame)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const double cpuStart = processCpuSeconds();
    int frames = 0;
    double elapsed = 0;
    do {
        frame();
        ++frames;
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
    } while (frames < minFrames || elapsed < minSeconds);
    return {1000.0 * elapsed / frames, 1000.0 * (processCpuSeconds() - cpuStart) / frames};
}

// Median wall and CPU time over rounds.
struct Rounds {
    std::vector<double> wall, cpu;
    void add(const FrameCost& c)
    {
        wall.push_back(c.wallMs);
        cpu.push_back(c.cpuMs);
    }
    double wallMs() const { return median(wall); }
    double cpuMs() const { return median(cpu); }
};

} // namespace bench
