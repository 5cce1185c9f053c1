#pragma once

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>

#include "base/CCGeometry.h"
#include "base/CCObject.h"

namespace cocos2d::extension {

class Widget;

// Builds widget trees from UI-editor layout files (.json / .ExportJson).
//
// The file's "version" ("a.b.c.d" -> a*1000 + b*100 + c*10 + d; shorter strings count as
// 0) picks the rules: below 250 (or no version) the oldest format with flat file-name
// keys, otherwise the format with { path, resourceType } image references, percent sizes
// and positions and layout parameters. The sprite sheets listed under "textures" are added
// to the sprite-frame cache; image files are found next to the layout file first, then
// through the search paths. The design size is kept per file. The "animation" block is
// handed to the UI action manager so its actions can be played by (file, action name).
//
// Bad input never stops a read: a missing or malformed file gives null, a missing widget
// tree gives null, unknown classes become plain widgets (with their children), wrong key
// types and missing images are logged with the file, widget and key. A file is parsed
// once; reading it again builds a fresh tree from the kept document until purge().
class GUIReader : public CCObject {
public:
    static GUIReader* shareReader();
    static void purge();
    static void purgeGUIReader() { purge(); }

    // An autoreleased widget tree, or null.
    Widget* widgetFromJsonFile(const char* fileName);

    int getVersionInteger(const char* str);
    void storeFileDesignSize(const char* fileName, const CCSize& size);
    // Zero size for files not read.
    const CCSize getFileDesignSize(const char* fileName) const;

    // Reading state for the widget readers (valid during widgetFromJsonFile).
    // Directory of the file being read, ending with '/'.
    const std::string& getFilePath() const { return m_strFilePath; }
    const std::string& getFileName() const { return m_strFileName; }
    bool isFlatKeyFormat() const { return m_bFlatKeys; }
    int getFileVersion() const { return m_nFileVersion; }
    // Full path of an image or sheet named in the file being read, or "" when none exists:
    // next to the layout file, then the layout's folder as named through the search
    // paths, then the name itself through the search paths.
    std::string resolveResourcePath(const std::string& path) const;

protected:
    GUIReader() = default;
    ~GUIReader() override = default;
    // The parsed document, from the cache or read now; null when unreadable.
    std::shared_ptr<rapidjson::Document> document(const std::string& fileName, std::string& fullPath);

    std::string m_strFilePath;
    std::string m_strRelativeDir;
    std::string m_strFileName;
    bool m_bFlatKeys = false;
    int m_nFileVersion = 0;
    std::map<std::string, CCSize> m_fileDesignSizes;
    std::map<std::string, std::shared_ptr<rapidjson::Document>> m_documents;

    friend class WidgetPropertiesReader;
};

typedef GUIReader CCSGUIReader;

} // namespace cocos2d::extension
