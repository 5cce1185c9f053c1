/*
 * Applies a panel's options to a Layout: clipping, background colours, background image and, last,
 * the layout type. Numbers from the file are brought into range before they are cast to enums or
 * colour bytes, and an unknown type is logged and replaced by a default.
 */
#include "cocostudio/reader/LayoutReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/ScrollView.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
LayoutReader* s_layoutReader = nullptr;
using J = CocoJsonHelper;
} // namespace

LayoutReader* LayoutReader::getInstance()
{
    if (!s_layoutReader) s_layoutReader = new LayoutReader();
    return s_layoutReader;
}

void LayoutReader::purge() { CC_SAFE_RELEASE_NULL(s_layoutReader); }

CCObject* LayoutReader::createInstance() { return getInstance(); }

void LayoutReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* panel = dynamic_cast<Layout*>(widget);
    if (!panel) return;
    // Scroll views, and classes derived from them, keep their own clipping; clipAble is not read
    // for them.
    if (!dynamic_cast<ScrollView*>(panel)) panel->setClippingEnabled(J::getBool(options, "clipAble"));
    const bool scale9 = J::getBool(options, "backGroundScale9Enable");
    panel->setBackGroundImageScale9Enabled(scale9);
    // Clamps before the cast, as a byte would wrap: 300 becomes 255, not 44, and -5 becomes 0.
    // With the defaults below, missing colour keys give opaque white.
    auto channel = [&](const char* key, int def) { return (GLubyte)std::clamp(J::getInt(options, key, def), 0, 255); };
    int colorType = J::getInt(options, "colorType");
    if (colorType < LAYOUT_COLOR_NONE || colorType > LAYOUT_COLOR_GRADIENT) {
        J::log("unknown colorType " + std::to_string(colorType) + "; using none");
        colorType = LAYOUT_COLOR_NONE;
    }
    // A missing vector keeps the default top-to-bottom gradient.
    if (J::hasKey(options, "vectorX") || J::hasKey(options, "vectorY"))
        panel->setBackGroundColorVector(CCPoint(J::getFloat(options, "vectorX"), J::getFloat(options, "vectorY")));
    panel->setBackGroundColorType((LayoutBackGroundColorType)colorType);
    // Both the gradient pair and the single colour are handed over whatever the colour type is.
    panel->setBackGroundColor(
        ccc3(channel("bgStartColorR", 255), channel("bgStartColorG", 255), channel("bgStartColorB", 255)),
        ccc3(channel("bgEndColorR", 255), channel("bgEndColorG", 255), channel("bgEndColorB", 255)));
    panel->setBackGroundColor(ccc3(channel("bgColorR", 255), channel("bgColorG", 255), channel("bgColorB", 255)));
    panel->setBackGroundColorOpacity(channel("bgColorOpacity", 255));
    Resource res;
    // Insets are read just for Scale9 backgrounds, where they go in ahead of the image.
    if (scale9) panel->setBackGroundImageCapInsets(readCapInsets(options));
    if (readResource(options, "backGroundImageData", "backGroundImage", res))
        panel->setBackGroundImage(res.path.c_str(), res.type);
    int layoutType = J::getInt(options, "layoutType");
    if (layoutType < LAYOUT_ABSOLUTE || layoutType > LAYOUT_RELATIVE) {
        J::log("unknown layoutType " + std::to_string(layoutType) + "; using absolute");
        layoutType = LAYOUT_ABSOLUTE;
    }
    panel->setLayoutType((LayoutType)layoutType);
}

} // namespace cocos2d::extension
