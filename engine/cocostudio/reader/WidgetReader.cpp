/*
 * Reads the options shared by widgets and resolves image references for the readers derived from
 * it. setPropsFromJsonDictionary runs the common, class and colour steps in that order, and a
 * derived reader normally overrides only the middle one. Whether keys are read in the flat or the
 * nested form is asked of GUIReader on each call, so the readers keep no state about the file.
 * Each reader class has one shared instance, made on first use and released by purge.
 */
#include "cocostudio/reader/WidgetReader.h"

#include <algorithm>

#include "cocostudio/reader/CocoJsonHelper.h"
#include "cocostudio/reader/GUIReader.h"
#include "sprites/CCSpriteFrameCache.h"

namespace cocos2d::extension {

namespace {
WidgetReader* s_widgetReader = nullptr;
using J = CocoJsonHelper;
} // namespace

WidgetReader* WidgetReader::getInstance()
{
    if (!s_widgetReader) s_widgetReader = new WidgetReader();
    return s_widgetReader;
}

void WidgetReader::purge() { CC_SAFE_RELEASE_NULL(s_widgetReader); }

CCObject* WidgetReader::createInstance() { return getInstance(); }

void WidgetReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    // Past this point the steps use the widget without checking it again.
    if (!widget) return;
    setCommonPropsFromJsonDictionary(widget, options);
    setClassPropsFromJsonDictionary(widget, options);
    // Comes last, so the file's colour, anchor and flips override whatever the class step set.
    setColorPropsFromJsonDictionary(widget, options);
}

void WidgetReader::setCommonPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    const bool flat = GUIReader::shareReader()->isFlatKeyFormat();
    // An absent key keeps the setting of the widget's class. The same goes for scale, rotation and
    // visibility below, whereas size, tag, position and z-order are written on each read.
    if (J::hasKey(options, "ignoreSize")) widget->ignoreContentAdaptWithSize(J::getBool(options, "ignoreSize"));
    if (!flat) {
        // The clamp keeps the cast within the two enumerators: 3 becomes 1 and -1 becomes 0. The
        // flat format has neither the types nor the percent values, so they are left untouched
        // there.
        widget->setSizeType((SizeType)std::clamp(J::getInt(options, "sizeType"), 0, 1));
        widget->setPositionType((PositionType)std::clamp(J::getInt(options, "positionType"), 0, 1));
        widget->setSizePercent(CCPoint(J::getFloat(options, "sizePercentX"), J::getFloat(options, "sizePercentY")));
        widget->setPositionPercent(
            CCPoint(J::getFloat(options, "positionPercentX"), J::getFloat(options, "positionPercentY")));
    }
    widget->setSize(CCSize(J::getFloat(options, "width"), J::getFloat(options, "height")));
    widget->setTag(J::getInt(options, "tag"));
    widget->setActionTag(J::getInt(options, "actiontag"));
    widget->setTouchEnabled(J::getBool(options, "touchAble"));
    widget->setName(J::getString(options, "name", "default"));
    widget->setPosition(CCPoint(J::getFloat(options, "x"), J::getFloat(options, "y")));
    if (J::hasKey(options, "scaleX")) widget->setScaleX(J::getFloat(options, "scaleX", 1.f));
    if (J::hasKey(options, "scaleY")) widget->setScaleY(J::getFloat(options, "scaleY", 1.f));
    if (J::hasKey(options, "rotation")) widget->setRotation(J::getFloat(options, "rotation"));
    if (J::hasKey(options, "visible")) widget->setVisible(J::getBool(options, "visible", true));
    widget->setZOrder(J::getInt(options, "ZOrder"));

    if (flat) return;
    const rapidjson::Value& lp = J::getObject(options, "layoutParameter");
    if (!lp.IsObject()) return;
    LayoutParameter* parameter = nullptr;
    switch (J::getInt(lp, "type")) {
    // Type 0 means no layout parameter, so the widget keeps what it has and nothing is logged.
    case 0: break;
    case 1: {
        auto* linear = LinearLayoutParameter::create();
        int gravity = J::getInt(lp, "gravity");
        // The cast needs a known gravity; a number outside the range is logged and becomes none,
        // and the margin is still applied. The alignment of relative parameters is treated alike.
        if (gravity < LINEAR_GRAVITY_NONE || gravity > LINEAR_GRAVITY_CENTER_HORIZONTAL) {
            J::log("layoutParameter: unknown gravity " + std::to_string(gravity) + "; using none");
            gravity = LINEAR_GRAVITY_NONE;
        }
        linear->setGravity((LinearGravity)gravity);
        parameter = linear;
        break;
    }
    case 2: {
        auto* relative = RelativeLayoutParameter::create();
        // This is the name siblings can refer to, and the next line names the widget this one is
        // placed against. Both are empty when the file gives none.
        relative->setRelativeName(J::getString(lp, "relativeName", ""));
        relative->setRelativeToWidgetName(J::getString(lp, "relativeToName", ""));
        int align = J::getInt(lp, "align");
        if (align < RELATIVE_ALIGN_NONE || align > RELATIVE_LOCATION_BELOW_RIGHTALIGN) {
            J::log("layoutParameter: unknown align " + std::to_string(align) + "; using none");
            align = RELATIVE_ALIGN_NONE;
        }
        relative->setAlign((RelativeAlign)align);
        parameter = relative;
        break;
    }
    default: J::log("layoutParameter: unknown type " + std::to_string(J::getInt(lp, "type")) + "; ignored"); break;
    }
    // Null for type 0 and for unknown types. Both known types share the margin, whose bottom value
    // is stored under "marginDown".
    if (parameter) {
        parameter->setMargin(Margin(J::getFloat(lp, "marginLeft"), J::getFloat(lp, "marginTop"),
                                    J::getFloat(lp, "marginRight"), J::getFloat(lp, "marginDown")));
        widget->setLayoutParameter(parameter);
    }
}

void WidgetReader::setColorPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    // Clamped before the cast because a GLubyte would wrap: 256 would turn into 0, fully
    // transparent, instead of 255. Without the key the widget's opacity is kept.
    if (J::hasKey(options, "opacity")) widget->setOpacity((GLubyte)std::clamp(J::getInt(options, "opacity"), 0, 255));
    // A missing channel counts as 255, so a file without colour keys gives white, and one with
    // only "colorR" 0 gives cyan.
    auto channel = [&](const char* key) { return (GLubyte)std::clamp(J::getInt(options, key, 255), 0, 255); };
    widget->setColor(ccc3(channel("colorR"), channel("colorG"), channel("colorB")));
    // Containers are anchored at their bottom-left corner unless the file says otherwise.
    const float defaultAnchor = widget->getWidgetType() == WidgetTypeWidget ? 0.5f : 0.f;
    // The default is the centre (0.5, 0.5) for plain widget types and (0, 0) for the others, and
    // each axis falls back on its own.
    widget->setAnchorPoint(CCPoint(J::getFloat(options, "anchorPointX", defaultAnchor),
                                   J::getFloat(options, "anchorPointY", defaultAnchor)));
    widget->setFlipX(J::getBool(options, "flipX"));
    widget->setFlipY(J::getBool(options, "flipY"));
}

// Finds the path and kind of an image in the file's format, then checks that it exists. The output
// is written only just before returning true, so after a failure it still holds what the caller
// had in it.
bool WidgetReader::readResource(const rapidjson::Value& options, const char* dataKey, const char* flatKey,
                                Resource& out, bool fileOnly)
{
    GUIReader* reader = GUIReader::shareReader();
    std::string path;
    int type = 0;
    const char* key = nullptr;
    if (reader->isFlatKeyFormat()) {
        key = flatKey;
        const char* p = flatKey ? J::getString(options, flatKey) : nullptr;
        // An absent or empty reference is normal for an optional image, so it fails without a log
        // entry.
        if (!p || !*p) return false;
        path = p;
        // The flat format has one switch per widget, so all of its images come either from sprite
        // frames or from files.
        type = J::getBool(options, "useMergedTexture") ? 1 : 0;
    } else {
        key = dataKey;
        const rapidjson::Value& data = dataKey ? J::getObject(options, dataKey) : J::nullValue();
        if (!data.IsObject()) return false;
        const char* p = J::getString(data, "path");
        if (!p || !*p) return false;
        path = p;
        type = J::getInt(data, "resourceType");
        // An unknown kind does not lose the image: 2, for example, is logged and the path is then
        // looked up as a file.
        if (type != 0 && type != 1) {
            J::log(std::string("key '") + key + "': unknown resourceType " + std::to_string(type)
                   + "; reading it as a file");
            type = 0;
        }
    }
    // Files written on Windows may use backslashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    // A frame keeps its name as the path, after the slash conversion above, and must already be in
    // the cache. It does not fall back to a file of the same name.
    if (type == 1) {
        if (fileOnly) {
            J::log(std::string("key '") + key + "': '" + path
                   + "' is a sprite frame, but only files are supported here");
            return false;
        }
        if (!CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(path.c_str())) {
            J::log(std::string("key '") + key + "': sprite frame '" + path + "' not found");
            return false;
        }
        out.path = path;
        out.type = UI_TEX_TYPE_PLIST;
        return true;
    }
    std::string full = reader->resolveResourcePath(path);
    if (full.empty()) {
        J::log(std::string("key '") + key + "': file '" + path + "' not found");
        return false;
    }
    // Callers get the resolved path, not the one written in the layout.
    out.path = full;
    out.type = UI_TEX_TYPE_LOCAL;
    return true;
}

CCRect WidgetReader::readCapInsets(const rapidjson::Value& options)
{
    return CCRect(J::getFloat(options, "capInsetsX"), J::getFloat(options, "capInsetsY"),
                  J::getFloat(options, "capInsetsWidth"), J::getFloat(options, "capInsetsHeight"));
}

} // namespace cocos2d::extension
