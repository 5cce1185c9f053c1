/*
 * Copies a button's JSON options onto a Button widget through one shared reader object. Images are
 * loaded only where readResource finds one, and the size and most title settings are applied only
 * when their keys are present. The title colour is the exception and is set on every read.
 */
#include "cocostudio/reader/ButtonReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/Button.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
ButtonReader* s_buttonReader = nullptr;
using J = CocoJsonHelper;
} // namespace

ButtonReader* ButtonReader::getInstance()
{
    if (!s_buttonReader) s_buttonReader = new ButtonReader();
    return s_buttonReader;
}

// Gives up the shared reference; the next getInstance() builds a new reader.
void ButtonReader::purge() { CC_SAFE_RELEASE_NULL(s_buttonReader); }

// Hands out the shared reader, not a new object, and adds no reference for the caller.
CCObject* ButtonReader::createInstance() { return getInstance(); }

void ButtonReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* button = dynamic_cast<Button*>(widget);
    if (!button) return;
    const bool scale9 = J::getBool(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    Resource res;
    if (readResource(options, "normalData", "normal", res)) button->loadTextureNormal(res.path.c_str(), res.type);
    if (readResource(options, "pressedData", "pressed", res)) button->loadTexturePressed(res.path.c_str(), res.type);
    if (readResource(options, "disabledData", "disabled", res)) button->loadTextureDisabled(res.path.c_str(), res.type);
    if (scale9) {
        button->setCapInsets(readCapInsets(options));
        // The size is set only when both keys are present; one alone is ignored.
        if (J::hasKey(options, "scale9Width") && J::hasKey(options, "scale9Height"))
            button->setSize(CCSize(J::getFloat(options, "scale9Width"), J::getFloat(options, "scale9Height")));
    }
    if (J::hasKey(options, "text")) button->setTitleText(J::getString(options, "text", ""));
    // Limits a channel to 0..255 before the narrowing cast, so 300 gives 255. A missing channel
    // also gives 255, which makes the title white when no colour is given.
    auto channel = [&](const char* key) { return (GLubyte)std::clamp(J::getInt(options, key, 255), 0, 255); };
    button->setTitleColor(ccc3(channel("textColorR"), channel("textColorG"), channel("textColorB")));
    if (J::hasKey(options, "fontSize")) button->setTitleFontSize((float)J::getInt(options, "fontSize"));
    if (J::hasKey(options, "fontName")) button->setTitleFontName(J::getString(options, "fontName", ""));
}

} // namespace cocos2d::extension
