#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class CCObject;
}

// One property-list value with its type kept: integer, real, boolean, string, array or
// dictionary (plus null for "no value"). Player records and their cloud copies hold these.
//
// The engine's plist reader turns every scalar into a string, which would make an integer
// come back as a <string> on the next save and lose the difference between 1 and "1"; the
// record files therefore go through this type, read and written here in the XML form the
// platform serialiser uses (dictionary keys in byte order, tab indentation).
//
// Numbers read through the typed getters follow the platform number conversions: a real
// read as an integer is truncated toward zero, an integer or real read as a boolean is
// true when not zero, a string is read like a C number prefix ("12abc" gives 12).
class PKPlistValue {
public:
    enum class Type { Null, Boolean, Integer, Real, String, Array, Dictionary };
    using Array = std::vector<PKPlistValue>;
    using Dictionary = std::map<std::string, PKPlistValue>;

    PKPlistValue() = default;
    PKPlistValue(const PKPlistValue& other);
    PKPlistValue(PKPlistValue&& other) noexcept;
    PKPlistValue& operator=(const PKPlistValue& other);
    PKPlistValue& operator=(PKPlistValue&& other) noexcept;
    ~PKPlistValue();

    static PKPlistValue boolean(bool value);
    static PKPlistValue integer(int64_t value);
    static PKPlistValue real(double value);
    static PKPlistValue string(std::string value);
    static PKPlistValue array(Array items = {});
    static PKPlistValue dictionary(Dictionary entries = {});

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Real || m_type == Type::Boolean; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isDictionary() const { return m_type == Type::Dictionary; }

    // Conversions; containers and null give the fallback.
    int64_t toInt64(int64_t fallback = 0) const;
    double toDouble(double fallback = 0.0) const;
    bool toBool(bool fallback = false) const;
    // The text of a string; numbers are formatted; other types give "".
    std::string toString() const;
    const std::string& stringValue() const { return m_string; }

    // Array and dictionary access. The mutable forms turn a value of another type into an
    // empty container of the asked type first.
    const Array& items() const;
    Array& items();
    const Dictionary& entries() const;
    Dictionary& entries();
    // Null when this is no dictionary or the key is absent.
    const PKPlistValue* find(const std::string& key) const;
    PKPlistValue* find(const std::string& key);

    // Deep equality; an integer and a real of the same value are equal (the platform's
    // number comparison), a boolean equals only a boolean.
    bool operator==(const PKPlistValue& other) const;
    bool operator!=(const PKPlistValue& other) const { return !(*this == other); }

    // XML property list. Parsing fails (false, with the reason) for malformed XML, a
    // document that is no plist, or a malformed value; `out` is untouched then.
    static bool parseXml(const char* data, size_t length, PKPlistValue& out, std::string* error = nullptr);
    // The whole document, header and DOCTYPE included.
    std::string toXml() const;

    // Engine values. To the engine (autoreleased, null for null and dictionaries): numbers
    // become CCInteger (reals truncated toward zero), strings CCString, arrays CCArray of the
    // converted elements (elements that convert to null are left out; an empty result gives
    // null).
    cocos2d::CCObject* toEngineValue() const;
    // From the engine: CCInteger, CCBool, CCFloat, CCDouble, CCString, CCArray and
    // CCDictionary (string keys). False for null or another object type; inside containers
    // such elements are left out.
    static bool fromEngineValue(const cocos2d::CCObject* object, PKPlistValue& out);

private:
    void copyFrom(const PKPlistValue& other);

    Type m_type = Type::Null;
    bool m_bool = false;
    int64_t m_int = 0;
    double m_real = 0.0;
    std::string m_string;
    std::unique_ptr<Array> m_array;
    std::unique_ptr<Dictionary> m_dict;
};
