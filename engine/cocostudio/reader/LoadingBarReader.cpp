/*
 * Configures a LoadingBar from its options, using one shared reader. The image comes first, then
 * Scale9 with its insets and size, then the direction, and the percent last.
 */
#include "cocostudio/reader/LoadingBarReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/LoadingBar.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
LoadingBarReader* s_loadingBarReader = nullptr;
using J = CocoJsonHelper;
} // namespace

LoadingBarReader* LoadingBarReader::getInstance()
{
    if (!s_loadingBarReader) s_loadingBarReader = new LoadingBarReader();
    return s_loadingBarReader;
}

void LoadingBarReader::purge() { CC_SAFE_RELEASE_NULL(s_loadingBarReader); }

CCObject* LoadingBarReader::createInstance() { return getInstance(); }

void LoadingBarReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* bar = dynamic_cast<LoadingBar*>(widget);
    if (!bar) return;
    Resource res;
    if (readResource(options, "textureData", "texture", res)) bar->loadTexture(res.path.c_str(), res.type);
    const bool scale9 = J::getBool(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    // Without Scale9 this reader leaves the size alone and ignores the insets.
    if (scale9) {
        bar->setCapInsets(readCapInsets(options));
        bar->setSize(CCSize(J::getFloat(options, "width"), J::getFloat(options, "height")));
    }
    // Just the value 1 means right; a different number, such as 2, falls back to left.
    bar->setDirection(J::getInt(options, "direction") == 1 ? LoadingBarTypeRight : LoadingBarTypeLeft);
    // Applied once the image, size and direction are in place.
    bar->setPercent(J::getInt(options, "percent"));
}

} // namespace cocos2d::extension
