// Side-loaded archives: opened and listed (extraction refuses unsafe names first).
#include "FuzzSupport.h"
#include "support/CCZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::writeScratch("Resources.zip", data, size);
    if (cocos2d::CCZipArchive* zip = cocos2d::CCZipArchive::create(path)) {
        for (const cocos2d::CCZipArchive::Entry& entry : zip->getEntries())
            cocos2d::CCZipArchive::isSafeEntryName(entry.name);
    }
    fuzz::drainAutoreleased();
    return 0;
}
