/*
 * Loads a layout file and builds its widget tree with the properties reader that fits the file's
 * version. widgetFromJsonFile gets the parsed document from a cache, sets the current file,
 * folders and version in members, and lets the chosen reader create the widgets.
 * resolveResourcePath depends on those folder members, so its result changes with the layout being
 * read. They are saved and restored around each read, which lets one layout be read in the middle
 * of another.
 */
#include "cocostudio/reader/GUIReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/CocoJsonHelper.h"
#include "cocostudio/reader/WidgetPropertiesReader.h"
#include "platform/CCFileUtils.h"

namespace cocos2d::extension {

namespace {

GUIReader* s_reader = nullptr;
using J = CocoJsonHelper;

// Layouts newer than this use rules the readers do not know; they are still read with
// the newest rules known.
constexpr int kNewestKnownVersion = 1999;

} // namespace

GUIReader* GUIReader::shareReader()
{
    if (!s_reader) s_reader = new GUIReader();
    return s_reader;
}

void GUIReader::purge() { CC_SAFE_RELEASE_NULL(s_reader); }

int GUIReader::getVersionInteger(const char* str)
{
    if (!str) return 0;
    std::string text = str;
    if (text.size() < 7) return 0;
    // "a.b.c.d" -> a*1000 + b*100 + c*10 + d; missing or non-numeric parts count as 0.
    const int weights[4] = {1000, 100, 10, 1};
    int version = 0;
    size_t pos = 0;
    for (int part = 0; part < 4 && pos <= text.size(); ++part) {
        size_t dot = text.find('.', pos);
        std::string field = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        version += std::atoi(field.c_str()) * weights[part];
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return version;
}

// Storing a name again replaces its size; a null name is ignored.
void GUIReader::storeFileDesignSize(const char* fileName, const CCSize& size)
{
    if (fileName) m_fileDesignSizes[fileName] = size;
}

const CCSize GUIReader::getFileDesignSize(const char* fileName) const
{
    if (!fileName) return CCSizeZero;
    auto it = m_fileDesignSizes.find(fileName);
    // A file that was never stored gives a zero size, the same as a null name.
    return it == m_fileDesignSizes.end() ? CCSizeZero : it->second;
}

// Returns the first existing match, or an empty string. With the layout folder "ui/" and the path
// "b.png" it tries the folder the layout was found in, then "ui/b.png" through the search paths,
// then "b.png" through them.
std::string GUIReader::resolveResourcePath(const std::string& path) const
{
    if (path.empty()) return "";
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    // An absolute path is taken as it stands or refused; it is never searched for elsewhere.
    if (fu->isAbsolutePath(path)) return fu->isFileExist(path) ? path : "";
    if (!m_strFilePath.empty()) {
        std::string beside = m_strFilePath + path;
        if (fu->isFileExist(beside)) return beside;
    }
    if (!m_strRelativeDir.empty()) {
        std::string viaFolder = fu->fullPathForFilename(m_strRelativeDir + path);
        if (fu->isFileExist(viaFolder)) return viaFolder;
    }
    std::string viaSearch = fu->fullPathForFilename(path);
    if (fu->isFileExist(viaSearch)) return viaSearch;
    return "";
}

// Documents are cached by full path, so two names that resolve to the same file share one
// document. A failed parse is not stored, so the next request tries the file again.
std::shared_ptr<rapidjson::Document> GUIReader::document(const std::string& fileName, std::string& fullPath)
{
    fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
    auto it = m_documents.find(fullPath);
    if (it != m_documents.end()) return it->second;
    auto doc = std::make_shared<rapidjson::Document>();
    if (!J::parseFile(fileName, *doc, &fullPath)) return nullptr;
    m_documents[fullPath] = doc;
    return doc;
}

Widget* GUIReader::widgetFromJsonFile(const char* fileName)
{
    if (!fileName || !*fileName) {
        CCLOG("GUIReader: no file name given");
        return nullptr;
    }
    std::string fullPath;
    std::shared_ptr<rapidjson::Document> doc = document(fileName, fullPath);
    if (!doc) return nullptr;
    if (!doc->IsObject()) {
        CCLOG("GUIReader: %s: the top level is no JSON object", fileName);
        return nullptr;
    }

    // Keep the document alive and the reading state intact if a reader re-enters.
    const std::string savedPath = m_strFilePath, savedRelative = m_strRelativeDir, savedName = m_strFileName;
    const bool savedFlat = m_bFlatKeys;
    const int savedVersion = m_nFileVersion;

    // From here until the restore below, these members describe the file being read, and
    // resolveResourcePath uses both folders.
    m_strFileName = fileName;
    m_strFilePath = CCFileUtils::directoryOf(fullPath);
    m_strRelativeDir = CCFileUtils::directoryOf(fileName);
    J::ContextScope scope(std::string("GUIReader: ") + fileName);

    // Both readers live on the stack and only one is used, so the pointer chosen below is valid
    // only during this call.
    WidgetPropertiesReader0250 flatReader;
    WidgetPropertiesReader0300 dataReader;
    const rapidjson::Value& versionValue = doc->HasMember("version") ? (*doc)["version"] : J::nullValue();
    if (versionValue.IsString()) {
        m_nFileVersion = getVersionInteger(versionValue.GetString());
        if (m_nFileVersion == 0 && versionValue.GetStringLength() > 0)
            J::log(std::string("version '") + versionValue.GetString()
                   + "' is not of the form a.b.c.d; reading the oldest format");
        else if (m_nFileVersion > kNewestKnownVersion)
            J::log(std::string("version '") + versionValue.GetString()
                   + "' is newer than the formats known; reading it as 1.x");
    } else {
        // A missing or null version is normal for the oldest format and is not logged; a value of
        // another type is.
        if (!versionValue.IsNull()) J::log("key 'version' is no string; reading the oldest format");
        m_nFileVersion = 0;
    }
    m_bFlatKeys = m_nFileVersion < 250;
    WidgetPropertiesReader* reader = m_bFlatKeys ? static_cast<WidgetPropertiesReader*>(&flatReader) : &dataReader;
    Widget* widget = reader->createWidget(*doc, fullPath.c_str(), fileName);

    // Gives an outer read its own folders, name and version back, so its remaining widgets still
    // resolve against the right file.
    m_strFilePath = savedPath;
    m_strRelativeDir = savedRelative;
    m_strFileName = savedName;
    m_bFlatKeys = savedFlat;
    m_nFileVersion = savedVersion;
    return widget;
}

} // namespace cocos2d::extension
