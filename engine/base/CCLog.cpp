/*
 * Formats printf-style messages and hands them to SDL's log; the four public functions differ only
 * in the priority they pass to logAt().
 */
#include "base/ccMacros.h"
#include "base/CCLogPriority.h"

#include <SDL_log.h>

#include <cstdarg>
#include <cstdio>

namespace cocos2d {

namespace {

void logAt(SDL_LogPriority priority, const char* format, va_list args)
{
    // SDL drops the line itself when its priority is below the category's (no formatting).
    if (SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION) > priority) return;
    char buffer[4096];
    // vsnprintf cuts longer messages to 4095 characters plus the terminator.
    vsnprintf(buffer, sizeof(buffer), format, args);
    // The text goes in as an argument, so percent signs in it are not interpreted a second time.
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%s", buffer);
}

} // namespace

// A macro because va_start must run inside the variadic function itself; it relies on a parameter
// named format.
#define KITCHEN_LOG_AT(priority)           \
    do {                                   \
        va_list args;                      \
        va_start(args, format);            \
        logAt((priority), format, args);   \
        va_end(args);                      \
    } while (0)

void CCLog(const char* format, ...) { KITCHEN_LOG_AT(SDL_LOG_PRIORITY_WARN); }
void CCLogError(const char* format, ...) { KITCHEN_LOG_AT(SDL_LOG_PRIORITY_ERROR); }
void CCLogInfo(const char* format, ...) { KITCHEN_LOG_AT(SDL_LOG_PRIORITY_INFO); }
void CCLogDebug(const char* format, ...) { KITCHEN_LOG_AT(SDL_LOG_PRIORITY_DEBUG); }

} // namespace cocos2d
