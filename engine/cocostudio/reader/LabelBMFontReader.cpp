/*
 * Gives a LabelBMFont its text and then its font file, through a singleton reader that is made on
 * first use and dropped by purge.
 */
#include "cocostudio/reader/LabelBMFontReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/LabelBMFont.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
LabelBMFontReader* s_labelBMFontReader = nullptr;
using J = CocoJsonHelper;
} // namespace

LabelBMFontReader* LabelBMFontReader::getInstance()
{
    if (!s_labelBMFontReader) s_labelBMFontReader = new LabelBMFontReader();
    return s_labelBMFontReader;
}

void LabelBMFontReader::purge() { CC_SAFE_RELEASE_NULL(s_labelBMFontReader); }

CCObject* LabelBMFontReader::createInstance() { return getInstance(); }

void LabelBMFontReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* label = dynamic_cast<LabelBMFont*>(widget);
    if (!label) return;
    // Set whether or not a font is found; a missing key gives an empty text.
    label->setText(J::getString(options, "text", ""));
    Resource res;
    // When no font file is resolved, the label keeps the font it has.
    if (readResource(options, "fileNameData", "fileName", res, true)) label->setFntFile(res.path.c_str());
}

} // namespace cocos2d::extension
