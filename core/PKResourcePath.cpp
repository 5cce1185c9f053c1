#include "core/PKResourcePath.h"

#include "platform/CCFileUtils.h"

namespace {

PKResourcePath* g_instance = nullptr;

} // namespace

PKResourcePath* PKResourcePath::getInstance()
{
    if (!g_instance) g_instance = new PKResourcePath();
    return g_instance;
}

void PKResourcePath::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

std::string PKResourcePath::fullPath(const std::string& fileName) const
{
    return cocos2d::CCFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
}
