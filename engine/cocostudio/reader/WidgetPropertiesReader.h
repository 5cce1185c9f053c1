#pragma once

#include <rapidjson/document.h>

#include <string>

#include "base/CCObject.h"

namespace cocos2d::extension {

class Widget;

// Turns a parsed layout document into a widget tree. The two kinds differ in the rules
// the file's version selects: 0250 reads the oldest format (flat file-name keys, no
// percent layout, no layout parameters); 0300 reads the { path, resourceType } format
// (editor 0.3 to 1.x) and lays out panels after their children are added.
class WidgetPropertiesReader : public CCObject {
public:
    // An autoreleased root widget, or null when the document has no usable widget tree.
    virtual Widget* createWidget(const rapidjson::Value& dic, const char* fullPath, const char* fileName);
    virtual Widget* widgetFromJsonDictionary(const rapidjson::Value& data);

protected:
    virtual bool flatKeys() const = 0;
    Widget* widgetFromJsonDictionary(const rapidjson::Value& data, int depth);
    std::string m_strFilePath;
};

class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
protected:
    bool flatKeys() const override { return true; }
};

class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
protected:
    bool flatKeys() const override { return false; }
};

} // namespace cocos2d::extension
