#pragma once

#include <rapidjson/document.h>

#include <string>

namespace cocos2d::extension {

// Typed reads of the editor's JSON with defaults, shared by the layout and scene readers.
// A missing key (or a null value) gives the default silently; a key of the wrong type is
// logged with the current reading context (set by the readers: file and node) and also
// gives the default, so a bad file never stops a read. Main thread only.
class CocoJsonHelper {
public:
    // Reads and parses a file found through CCFileUtils. False (with a log line naming the
    // file and the position of a syntax error) when the file is missing or malformed.
    // fullPath receives the path the file was found at.
    static bool parseFile(const std::string& fileName, rapidjson::Document& doc, std::string* fullPath = nullptr);
    static bool parseText(const char* text, size_t length, rapidjson::Document& doc, const std::string& nameForLog);

    // "GUIReader: ui/a.json: widget 'ok' (Button)" and the like; prefixed to type errors.
    static void setContext(const std::string& context);
    static const std::string& getContext();
    // Restores the previous context when it goes out of scope.
    class ContextScope {
    public:
        explicit ContextScope(const std::string& context);
        ~ContextScope();
        ContextScope(const ContextScope&) = delete;
        ContextScope& operator=(const ContextScope&) = delete;

    private:
        std::string m_previous;
    };

    static bool hasKey(const rapidjson::Value& value, const char* key);
    static int getInt(const rapidjson::Value& value, const char* key, int def = 0);
    static float getFloat(const rapidjson::Value& value, const char* key, float def = 0.f);
    // Numbers count as booleans (non-zero is true).
    static bool getBool(const rapidjson::Value& value, const char* key, bool def = false);
    // Null when absent or not a string; the pointer lives as long as the document.
    static const char* getString(const rapidjson::Value& value, const char* key, const char* def = nullptr);
    // The object under key, or a null value when absent or not an object.
    static const rapidjson::Value& getObject(const rapidjson::Value& value, const char* key);
    // The array under key, or a null value when absent or not an array.
    static const rapidjson::Value& getArray(const rapidjson::Value& value, const char* key);
    static int getArraySize(const rapidjson::Value& value, const char* key);
    // Element idx of the array under key (null value when out of range).
    static const rapidjson::Value& getArrayElement(const rapidjson::Value& value, const char* key, int idx);
    static const rapidjson::Value& nullValue();

    // Logs "<context>: <message>".
    static void log(const std::string& message);
};

} // namespace cocos2d::extension
