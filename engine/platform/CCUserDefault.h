#pragma once

#include <map>
#include <string>

namespace cocos2d {

// Small persistent key/value settings in UserDefault.xml (root element userDefaultRoot) in
// the writable path. Every set writes the file through (atomically), so a value survives
// even when flush() is never called. A corrupt file is logged and the store starts empty;
// the first write moves the corrupt file aside ("UserDefault.xml.damaged") instead of
// overwriting it. The shared instance follows the writable path: asked for after the path
// changed, it writes out what it holds and reads the file of the new path.
class CCUserDefault {
public:
    ~CCUserDefault();

    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);
    float getFloatForKey(const char* pKey);
    float getFloatForKey(const char* pKey, float defaultValue);
    double getDoubleForKey(const char* pKey);
    double getDoubleForKey(const char* pKey, double defaultValue);
    std::string getStringForKey(const char* pKey);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue);

    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setFloatForKey(const char* pKey, float value);
    void setDoubleForKey(const char* pKey, double value);
    void setStringForKey(const char* pKey, const std::string& value);

    // Writes the file if anything changed since the last successful write.
    void flush();

    static CCUserDefault* sharedUserDefault();
    static void purgeSharedUserDefault();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

private:
    CCUserDefault();
    bool lookup(const char* key, std::string& value) const;
    void setValue(const char* key, const std::string& value);
    void load();
    bool save();

    std::string m_filePath;
    std::map<std::string, std::string> m_values;
    bool m_dirty = false;
    bool m_fileDamaged = false;

    static CCUserDefault* s_sharedUserDefault;
};

} // namespace cocos2d
