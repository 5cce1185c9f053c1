// UserDefault.xml as the game finds it in the documents folder.
#include "FuzzSupport.h"
#include "platform/CCFileUtils.h"
#include "platform/CCUserDefault.h"

// Points the writable path at the scratch folder, writes the input there, then reads three typed
// values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(fuzz::scratchDir());
    fuzz::writeScratch("UserDefault.xml", data, size);
    cocos2d::CCUserDefault* defaults = cocos2d::CCUserDefault::sharedUserDefault();
    defaults->getStringForKey("language");
    defaults->getIntegerForKey("coins");
    defaults->getDoubleForKey("last_sync");
    // The shared instance would outlive this run; dropping it lets the next input be loaded.
    cocos2d::CCUserDefault::purgeSharedUserDefault();
    return 0;
}
