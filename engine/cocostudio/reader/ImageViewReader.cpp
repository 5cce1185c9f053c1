/*
 * Applies an ImageView's options in order: Scale9 mode, then the image, then the Scale9 size and
 * cap insets. The reader is a singleton made on first use, and purge drops it.
 */
#include "cocostudio/reader/ImageViewReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/ImageView.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
ImageViewReader* s_imageViewReader = nullptr;
using J = CocoJsonHelper;
} // namespace

ImageViewReader* ImageViewReader::getInstance()
{
    if (!s_imageViewReader) s_imageViewReader = new ImageViewReader();
    return s_imageViewReader;
}

// The macro also nulls the pointer, so a later getInstance makes a new reader.
void ImageViewReader::purge() { CC_SAFE_RELEASE_NULL(s_imageViewReader); }

CCObject* ImageViewReader::createInstance() { return getInstance(); }

void ImageViewReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* image = dynamic_cast<ImageView*>(widget);
    if (!image) return;
    const bool scale9 = J::getBool(options, "scale9Enable");
    image->setScale9Enabled(scale9);
    Resource res;
    if (readResource(options, "fileNameData", "fileName", res)) image->loadTexture(res.path.c_str(), res.type);
    if (scale9) {
        // Both keys are needed: a width without a height leaves the size as it was.
        if (J::hasKey(options, "scale9Width") && J::hasKey(options, "scale9Height"))
            image->setSize(CCSize(J::getFloat(options, "scale9Width"), J::getFloat(options, "scale9Height")));
        image->setCapInsets(readCapInsets(options));
    }
}

} // namespace cocos2d::extension
