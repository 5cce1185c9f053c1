#pragma once

#include <string>

#include "base/CCGeometry.h"
#include "base/CCObject.h"
#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/WidgetReaderProtocol.h"

namespace cocos2d::extension {

// Reads the options every widget class shares (name, tag, action tag, size and position,
// percent forms, scale, rotation, visibility, z-order, touch, layout parameter, then
// opacity, colour, anchor and flips) and is the base of the per-class readers, which add
// their own keys in between. The readers are singletons; the game purges them at exit.
//
// Image references are read in the form of the file being read (a { path, resourceType }
// object, or a flat file-name key plus "useMergedTexture" in the oldest format) and
// checked before use: a missing file or sprite frame is logged with the file, the widget
// and the key, and the image is left out.
class WidgetReader : public CCObject, public WidgetReaderProtocol {
public:
    static WidgetReader* getInstance();
    static void purge();
    static CCObject* createInstance();

    // Common options, the class's own options, then the colour options.
    void setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override;
    void setCommonPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options);
    void setColorPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options);

protected:
    // The options only this reader's class has.
    virtual void setClassPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {}

    struct Resource {
        std::string path; // full path for files, frame name for sprite frames
        TextureResType type = UI_TEX_TYPE_LOCAL;
    };
    // False when the reference is absent, empty or cannot be found (the last logged).
    // fileOnly: sprite frames are refused (logged) for this key.
    static bool readResource(const rapidjson::Value& options, const char* dataKey, const char* flatKey, Resource& out,
                             bool fileOnly = false);
    static CCRect readCapInsets(const rapidjson::Value& options);
};

} // namespace cocos2d::extension
