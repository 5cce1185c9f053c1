/*
 * Copies text options from a layout file to a Label through one shared reader. Font, text area and
 * alignments are optional and keep the label's own values when their keys are missing, while touch
 * scaling and text are set on each read.
 */
#include "cocostudio/reader/LabelReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/Label.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
LabelReader* s_labelReader = nullptr;
using J = CocoJsonHelper;
} // namespace

LabelReader* LabelReader::getInstance()
{
    if (!s_labelReader) s_labelReader = new LabelReader();
    return s_labelReader;
}

void LabelReader::purge() { CC_SAFE_RELEASE_NULL(s_labelReader); }

CCObject* LabelReader::createInstance() { return getInstance(); }

void LabelReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* label = dynamic_cast<Label*>(widget);
    if (!label) return;
    label->setTouchScaleChangeEnabled(J::getBool(options, "touchScaleEnable"));
    if (J::hasKey(options, "fontSize")) label->setFontSize(J::getInt(options, "fontSize"));
    if (J::hasKey(options, "fontName")) label->setFontName(J::getString(options, "fontName", ""));
    // The area needs both keys; one alone is ignored.
    if (J::hasKey(options, "areaWidth") && J::hasKey(options, "areaHeight"))
        label->setTextAreaSize(CCSize(J::getFloat(options, "areaWidth"), J::getFloat(options, "areaHeight")));
    // Clamped so that the cast gives one of the three alignments: -1 becomes 0 and 5 becomes 2.
    if (J::hasKey(options, "hAlignment"))
        label->setTextHorizontalAlignment((CCTextAlignment)std::clamp(J::getInt(options, "hAlignment"), 0, 2));
    if (J::hasKey(options, "vAlignment"))
        label->setTextVerticalAlignment((CCVerticalTextAlignment)std::clamp(J::getInt(options, "vAlignment"), 0, 2));
    label->setText(J::getString(options, "text", ""));
}

} // namespace cocos2d::extension
