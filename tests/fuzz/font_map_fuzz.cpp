// The font map ("fonts/fonts.json"), which a side-loaded archive can replace.
#include "FuzzSupport.h"
#include "label/CCFontRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::writeScratch("fonts.json", data, size);
    cocos2d::CCFontRegistry* registry = cocos2d::CCFontRegistry::sharedRegistry();
    registry->loadMappingFile(path);
    registry->filesForFont("Arial");
    registry->filesForFont("Microsoft YaHei");
    return 0;
}
