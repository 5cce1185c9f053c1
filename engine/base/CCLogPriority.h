#pragma once

// Log lines at a priority other than CCLog's. Every line goes through SDL_Log (application
// category), so the program's priority setting (--verbose, --quiet, KITCHEN_LOG) decides
// what shows: CCLog is a warning (something missing or wrong), CCLogError an error (a
// feature cannot work), CCLogInfo what a maintainer may want to follow, CCLogDebug the
// per-item detail (a texture or sheet loaded or dropped).
namespace cocos2d {
void CCLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CCLogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CCLogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace cocos2d
