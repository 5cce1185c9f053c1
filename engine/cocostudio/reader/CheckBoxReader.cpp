/*
 * Copies a check box's JSON options onto a CheckBox widget through one shared reader object. Five
 * images are looked up independently, so an absent one leaves that part of the widget untouched.
 */
#include "cocostudio/reader/CheckBoxReader.h"

#include <algorithm>
#include <string>

#include "cocostudio/gui/CheckBox.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {
CheckBoxReader* s_checkBoxReader = nullptr;
using J = CocoJsonHelper;
} // namespace

CheckBoxReader* CheckBoxReader::getInstance()
{
    if (!s_checkBoxReader) s_checkBoxReader = new CheckBoxReader();
    return s_checkBoxReader;
}

// Gives up the shared reference; the next getInstance() builds a new reader.
void CheckBoxReader::purge() { CC_SAFE_RELEASE_NULL(s_checkBoxReader); }

// Returns the shared reader without adding a reference for the caller.
CCObject* CheckBoxReader::createInstance() { return getInstance(); }

void CheckBoxReader::setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* box = dynamic_cast<CheckBox*>(widget);
    // A widget of another type is left unchanged.
    if (!box) return;
    // One Resource is reused for all five lookups, so its content may be used only right after a
    // readResource call that returned true.
    Resource res;
    if (readResource(options, "backGroundBoxData", "backGroundBox", res))
        box->loadTextureBackGround(res.path.c_str(), res.type);
    if (readResource(options, "backGroundBoxSelectedData", "backGroundBoxSelected", res))
        box->loadTextureBackGroundSelected(res.path.c_str(), res.type);
    if (readResource(options, "frontCrossData", "frontCross", res))
        box->loadTextureFrontCross(res.path.c_str(), res.type);
    if (readResource(options, "backGroundBoxDisabledData", "backGroundBoxDisabled", res))
        box->loadTextureBackGroundDisabled(res.path.c_str(), res.type);
    // Read from its own object (the editor runtime took the path from the previous one).
    if (readResource(options, "frontCrossDisabledData", "frontCrossDisabled", res))
        box->loadTextureFrontCrossDisabled(res.path.c_str(), res.type);
}

} // namespace cocos2d::extension
