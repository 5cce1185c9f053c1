/*
 * Loads JSON text and reads typed values from it without ever failing the caller. parseFile
 * fetches the bytes and hands them to parseText, which reports a syntax error by line. The getters
 * go through member(), which treats null as missing, and fall back to a default when the type or
 * range does not fit. Messages from the getters carry a process-wide context string, which
 * ContextScope swaps in and puts back.
 */
#include "cocostudio/reader/CocoJsonHelper.h"

#include "support/JsonText.h"

#include <rapidjson/error/en.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"

namespace cocos2d::extension {

namespace {

// A function-local static is built on first use, so the context is ready even for a call made
// during static initialisation.
std::string& context()
{
    static std::string s_context;
    return s_context;
}

const char* typeName(const rapidjson::Value& v)
{
    switch (v.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "a boolean";
    case rapidjson::kObjectType: return "an object";
    case rapidjson::kArrayType: return "an array";
    case rapidjson::kStringType: return "a string";
    case rapidjson::kNumberType: return "a number";
    }
    return "unknown";
}

// The member, or null when the value is no object or lacks the key.
const rapidjson::Value* member(const rapidjson::Value& value, const char* key)
{
    if (!key || !value.IsObject()) return nullptr;
    auto it = value.FindMember(key);
    // A key holding null counts as absent, so hasKey() is false for it and the getters return
    // their default without logging.
    if (it == value.MemberEnd() || it->value.IsNull()) return nullptr;
    return &it->value;
}

void wrongType(const char* key, const rapidjson::Value& v, const char* expected)
{
    CocoJsonHelper::log(std::string("key '") + key + "' is " + typeName(v) + ", expected " + expected
                        + "; using the default");
}

} // namespace

bool CocoJsonHelper::parseText(const char* text, size_t length, rapidjson::Document& doc, const std::string& name)
{
    // Layouts and scenes can come from a side-loaded archive, and their readers recurse
    // along the widget tree: nesting and length are limited as for every outside file.
    constexpr size_t kMaxLayoutBytes = 32u * 1024u * 1024u;
    std::string error;
    if (!JsonText::parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(
            doc, text, length, error, JsonText::kMaxDepth, kMaxLayoutBytes)) {
        // The parser's message carries the position as text. The last occurrence is searched for,
        // as the message itself could contain the same words; without one the message is logged
        // whole.
        size_t at = error.rfind(" at offset ");
        if (at == std::string::npos) {
            CCLOG("%s: JSON error: %s", name.c_str(), error.c_str());
            return false;
        }
        // 11 is the length of " at offset ", so the number starts right behind it.
        size_t offset = std::strtoull(error.c_str() + at + 11, nullptr, 10);
        int line = 1;
        for (size_t i = 0; i < offset && i < length; ++i)
            if (text[i] == '\n') ++line;
        CCLOG("%s: JSON error at line %d (offset %zu): %s", name.c_str(), line, offset, error.substr(0, at).c_str());
        return false;
    }
    return true;
}

bool CocoJsonHelper::parseFile(const std::string& fileName, rapidjson::Document& doc, std::string* fullPath)
{
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    std::string path = fu->fullPathForFilename(fileName);
    // Set before the file is read, so the caller gets the path even when reading or parsing fails.
    if (fullPath) *fullPath = path;
    std::vector<unsigned char> bytes;
    if (fileName.empty() || !fu->getFileBytes(path, bytes)) {
        CCLOG("%s: cannot read the file", fileName.c_str());
        return false;
    }
    if (bytes.empty()) {
        CCLOG("%s: the file is empty", fileName.c_str());
        return false;
    }
    return parseText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), doc, fileName);
}

void CocoJsonHelper::setContext(const std::string& ctx) { context() = ctx; }

const std::string& CocoJsonHelper::getContext() { return context(); }

// The old context is copied before it is overwritten. Nested scopes end in reverse order, so each
// one puts back what the scope around it had set.
CocoJsonHelper::ContextScope::ContextScope(const std::string& ctx) : m_previous(context()) { context() = ctx; }

CocoJsonHelper::ContextScope::~ContextScope() { context() = m_previous; }

void CocoJsonHelper::log(const std::string& message)
{
    if (context().empty())
        CCLOG("%s", message.c_str());
    else
        CCLOG("%s: %s", context().c_str(), message.c_str());
}

bool CocoJsonHelper::hasKey(const rapidjson::Value& value, const char* key) { return member(value, key) != nullptr; }

// Accepts whole numbers, fractions and booleans. Fractions are cut towards zero, so 2.9 gives 2
// and -2.9 gives -2; true gives 1. A string is logged as a wrong type even if it holds digits.
int CocoJsonHelper::getInt(const rapidjson::Value& value, const char* key, int def)
{
    const rapidjson::Value* v = member(value, key);
    if (!v) return def;
    if (v->IsInt()) return v->GetInt();
    if (v->IsNumber()) {
        double d = v->GetDouble();
        // Converting a double outside the int range is undefined in C++, so the range is checked
        // first: 3000000000 gives the default.
        if (d >= -2147483648.0 && d <= 2147483647.0) return (int)d;
        log(std::string("key '") + key + "' is out of the integer range; using the default");
        return def;
    }
    if (v->IsBool()) return v->GetBool() ? 1 : 0;
    wrongType(key, *v, "a number");
    return def;
}

// Unlike getInt, a boolean is a wrong type here and gives the default.
float CocoJsonHelper::getFloat(const rapidjson::Value& value, const char* key, float def)
{
    const rapidjson::Value* v = member(value, key);
    if (!v) return def;
    if (v->IsNumber()) {
        double d = v->GetDouble();
        // Checked before the cast, as a double such as 1e300 does not fit into a float.
        if (std::fabs(d) <= FLT_MAX) return (float)d;
        log(std::string("key '") + key + "' is out of the float range; using the default");
        return def;
    }
    wrongType(key, *v, "a number");
    return def;
}

bool CocoJsonHelper::getBool(const rapidjson::Value& value, const char* key, bool def)
{
    const rapidjson::Value* v = member(value, key);
    if (!v) return def;
    if (v->IsBool()) return v->GetBool();
    if (v->IsNumber()) return v->GetDouble() != 0.0;
    wrongType(key, *v, "a boolean");
    return def;
}

// An empty string in the file is returned as it is and does not trigger the default. The default
// is passed through unchanged, so the result is null when the caller gave none.
const char* CocoJsonHelper::getString(const rapidjson::Value& value, const char* key, const char* def)
{
    const rapidjson::Value* v = member(value, key);
    if (!v) return def;
    if (v->IsString()) return v->GetString();
    wrongType(key, *v, "a string");
    return def;
}

// Returns a reference in every case, so calls can be chained: any read from the null value finds
// no member and gives its own default.
const rapidjson::Value& CocoJsonHelper::getObject(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value* v = member(value, key);
    if (!v) return nullValue();
    if (v->IsObject()) return *v;
    wrongType(key, *v, "an object");
    return nullValue();
}

const rapidjson::Value& CocoJsonHelper::getArray(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value* v = member(value, key);
    if (!v) return nullValue();
    if (v->IsArray()) return *v;
    wrongType(key, *v, "an array");
    return nullValue();
}

// A missing key or a wrong type counts as 0 elements, so a loop over the size simply does not run.
int CocoJsonHelper::getArraySize(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& a = getArray(value, key);
    return a.IsArray() ? (int)a.Size() : 0;
}

const rapidjson::Value& CocoJsonHelper::getArrayElement(const rapidjson::Value& value, const char* key, int idx)
{
    const rapidjson::Value& a = getArray(value, key);
    // The negative check comes before the cast, which would turn -1 into a huge unsigned index.
    if (!a.IsArray() || idx < 0 || (rapidjson::SizeType)idx >= a.Size()) return nullValue();
    return a[(rapidjson::SizeType)idx];
}

const rapidjson::Value& CocoJsonHelper::nullValue()
{
    // One constant value shared by all callers; it lives until the program ends, so references to
    // it stay valid.
    static const rapidjson::Value s_null;
    return s_null;
}

} // namespace cocos2d::extension
