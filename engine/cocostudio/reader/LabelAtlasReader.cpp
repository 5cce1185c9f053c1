/*
 * Sets up a LabelAtlas in one setProperty call from its text, character image, cell size and first
 * character. The options are checked before anything is applied, so a label with a missing key or
 * image is left as it was.
 */
#include "cocostudio/reader/LabelAtlasReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/LabelAtlas.h"
#include "cocostudio/reader/CocoJsonHelper.h"
#include "cocostudio/reader/GUIReader.h"

namespace cocos2d::extension {

namespace {
LabelAtlasReader* s_labelAtlasReader = nullptr;
using J = CocoJsonHelper;
} // namespace

LabelAtlasReader* LabelAtlasReader::getInstance()
{
    if (!s_labelAtlasReader) s_labelAtlasReader = new LabelAtlasReader();
    return s_labelAtlasReader;
}

void LabelAtlasReader::purge() { CC_SAFE_RELEASE_NULL(s_labelAtlasReader); }

CCObject* LabelAtlasReader::createInstance() { return getInstance(); }

void LabelAtlasReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* atlas = dynamic_cast<LabelAtlas*>(widget);
    if (!atlas) return;
    const char* keys[] = {"stringValue", "charMapFile", "itemWidth", "itemHeight", "startCharMap"};
    // Stops at the first missing key: without itemWidth and itemHeight, just itemWidth is logged.
    for (const char* key : keys) {
        if (!J::hasKey(options, key)) {
            // Both charMapFile and charMapFileData must be written, as the editor runtime expects.
            J::log(std::string("LabelAtlas needs key '") + key + "'; the label stays empty");
            return;
        }
    }
    Resource res;
    // The file format decides which key is offered for the image, the flat name or the data
    // object; nullptr stands in for the other.
    bool found = GUIReader::shareReader()->isFlatKeyFormat()
        ? readResource(options, nullptr, "charMapFile", res, true)
        : readResource(options, "charMapFileData", nullptr, res, true);
    // Without an image the text is not applied either, since setProperty takes both together.
    if (!found) return;
    atlas->setProperty(J::getString(options, "stringValue", ""), res.path, J::getInt(options, "itemWidth"),
                       J::getInt(options, "itemHeight"), J::getString(options, "startCharMap", ""));
}

} // namespace cocos2d::extension
