/*
 * Applies a text field's own options, between the common and the colour options that WidgetReader
 * sets. Keys checked with hasKey leave the field's current value alone when absent, while the
 * limit and password switches and the text are set on each read.
 */
#include "cocostudio/reader/TextFieldReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/TextField.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
TextFieldReader* s_textFieldReader = nullptr;
using J = CocoJsonHelper;
} // namespace

TextFieldReader* TextFieldReader::getInstance()
{
    if (!s_textFieldReader) s_textFieldReader = new TextFieldReader();
    return s_textFieldReader;
}

void TextFieldReader::purge() { CC_SAFE_RELEASE_NULL(s_textFieldReader); }

CCObject* TextFieldReader::createInstance() { return getInstance(); }

void TextFieldReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* field = dynamic_cast<TextField*>(widget);
    if (!field) return;
    if (const char* ph = J::getString(options, "placeHolder")) field->setPlaceHolder(ph);
    if (J::hasKey(options, "fontSize")) field->setFontSize(J::getInt(options, "fontSize"));
    if (J::hasKey(options, "fontName")) field->setFontName(J::getString(options, "fontName", ""));
    // A size needs both of its keys; with one alone the field keeps the size it has. The text area
    // below follows the same rule.
    if (J::hasKey(options, "touchSizeWidth") && J::hasKey(options, "touchSizeHeight"))
        field->setTouchSize(CCSize(J::getFloat(options, "touchSizeWidth"), J::getFloat(options, "touchSizeHeight")));
    if (J::hasKey(options, "areaWidth") && J::hasKey(options, "areaHeight"))
        field->setTextAreaSize(CCSize(J::getFloat(options, "areaWidth"), J::getFloat(options, "areaHeight")));
    // Clamping keeps the cast within the three alignments: 5 becomes 2 and -1 becomes 0, without a
    // log entry.
    if (J::hasKey(options, "hAlignment"))
        field->setTextHorizontalAlignment((CCTextAlignment)std::clamp(J::getInt(options, "hAlignment"), 0, 2));
    if (J::hasKey(options, "vAlignment"))
        field->setTextVerticalAlignment((CCVerticalTextAlignment)std::clamp(J::getInt(options, "vAlignment"), 0, 2));
    const bool maxLength = J::getBool(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLength);
    // The limit is read only when enabled.
    if (maxLength) field->setMaxLength(J::getInt(options, "maxLength"));
    const bool password = J::getBool(options, "passwordEnable");
    field->setPasswordEnabled(password);
    if (password) field->setPasswordStyleText(J::getString(options, "passwordStyleText", "*"));
    // Set last, so the length limit and the password style are already in place when the text
    // arrives. A missing key clears the text.
    field->setText(J::getString(options, "text", ""));
}

} // namespace cocos2d::extension
