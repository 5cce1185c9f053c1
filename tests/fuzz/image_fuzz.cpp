// Image files (PNG, JPEG, WebP): decoded within the size limit or refused, never more.
#include "FuzzSupport.h"
#include "platform/CCImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::CCImage image;
    if (image.initWithImageData(const_cast<uint8_t*>(data), (int)size))
        fuzz::check(image.getWidth() > 0 && image.getWidth() <= 4096 && image.getHeight() > 0
                    && image.getHeight() <= 4096);
    return 0;
}
