#include "server/checker/CheckRun.h"

#include <sys/resource.h>

#include <cstdio>

namespace kitchen {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void limit(int resource, rlim_t value)
{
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
