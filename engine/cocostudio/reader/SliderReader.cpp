/*
 * Applies a slider's own options, between the common and the colour options that WidgetReader
 * sets. Each image goes through readResource, and a reference that cannot be resolved leaves that
 * part of the slider without a load call.
 */
#include "cocostudio/reader/SliderReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/Slider.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
SliderReader* s_sliderReader = nullptr;
using J = CocoJsonHelper;
} // namespace

SliderReader* SliderReader::getInstance()
{
    if (!s_sliderReader) s_sliderReader = new SliderReader();
    return s_sliderReader;
}

void SliderReader::purge() { CC_SAFE_RELEASE_NULL(s_sliderReader); }

CCObject* SliderReader::createInstance() { return getInstance(); }

void SliderReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* slider = dynamic_cast<Slider*>(widget);
    if (!slider) return;
    const bool scale9 = J::getBool(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    Resource res;
    // The bar is read from barFileNameData alone (the editor runtime also wanted the flat key).
    if (readResource(options, "barFileNameData", "barFileName", res)) {
        slider->loadBarTexture(res.path.c_str(), res.type);
        // Only the width comes from the file; the height is the one the slider reports once its
        // bar is loaded. With "length" 200 and a height of 14 the size becomes 200 x 14. Without a
        // usable bar image the length is not applied.
        if (scale9 && J::hasKey(options, "length"))
            slider->setSize(CCSize(J::getFloat(options, "length"), slider->getSize().height));
    }
    Resource normal, pressed, disabled;
    if (readResource(options, "ballNormalData", "ballNormal", normal))
        slider->loadSlidBallTextureNormal(normal.path.c_str(), normal.type);
    if (readResource(options, "ballPressedData", "ballPressed", pressed))
        slider->loadSlidBallTexturePressed(pressed.path.c_str(), pressed.type);
    if (readResource(options, "ballDisabledData", "ballDisabled", disabled))
        slider->loadSlidBallTextureDisabled(disabled.path.c_str(), disabled.type);
    // Reusing res is fine: readResource fills it only on success, and after a failure the bar's
    // old path is not loaded.
    if (readResource(options, "progressBarData", "progressBarFileName", res))
        slider->loadProgressBarTexture(res.path.c_str(), res.type);
    slider->setPercent(J::getInt(options, "percent"));
}

} // namespace cocos2d::extension
