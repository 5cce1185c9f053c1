#include "base/ccMacros.h"

#include <cstdarg>
#include <cstdio>

namespace cocos2d {

void CCLog(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    fprintf(stderr, "%s\n", buffer);
}

} // namespace cocos2d
