/*
 * Caps the process's own processor time and address space, and turns a problem text into the
 * printed answer and exit code.
 */
#include "server/checker/CheckRun.h"

#include <sys/resource.h>

#include <cstdio>

#include "engine/base/SanitizerBuild.h"

namespace kitchen {

namespace {

constexpr bool kSanitized = cocos2d::kSanitizedBuild;

void limit(int resource, rlim_t value)
{
    // Soft and hard limits are equal, so an unprivileged process cannot raise them again.
    rlimit l = {value, value};
    setrlimit(resource, &l);
}

} // namespace

void CheckRun::limitResources()
{
    limit(RLIMIT_CPU, 60);
    if (!kSanitized) limit(RLIMIT_AS, (rlim_t)2 << 30);
}

int CheckRun::verdict(const std::string& problem)
{
    if (problem.empty()) {
        std::puts("ok");
        return 0;
    }
    std::printf("refused: %s\n", problem.c_str());
    return 1;
}

} // namespace kitchen
