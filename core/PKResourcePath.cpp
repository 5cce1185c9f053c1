/*
 * Creates one shared instance on first use and passes lookups to the engine's file utilities;
 * pointers kept across purge dangle, and the next getInstance builds anew.
 */
#include "core/PKResourcePath.h"

#include "platform/CCFileUtils.h"

namespace {

PKResourcePath* g_resourcePath = nullptr;

} // namespace

PKResourcePath* PKResourcePath::getInstance()
{
    if (!g_resourcePath) g_resourcePath = new PKResourcePath();
    return g_resourcePath;
}

void PKResourcePath::purge()
{
    delete g_resourcePath;
    g_resourcePath = nullptr;
}

std::string PKResourcePath::fullPath(const std::string& fileName) const
{
    return cocos2d::CCFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
}
